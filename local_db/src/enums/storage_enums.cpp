/*
 * Parses optional stored text into the error-code enum: no text gives nullopt, and any other text
 * is left to tryParse.
 */
#include "velmo/local_db/enums/storage_enums.h"

namespace velmo {

std::optional<TaskAttachmentTransferErrorCode> parseTaskAttachmentTransferErrorCode(
    const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return tryParse<TaskAttachmentTransferErrorCode>(*text);
}

}  // namespace velmo
