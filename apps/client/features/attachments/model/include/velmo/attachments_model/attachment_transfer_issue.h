#pragma once

#include <optional>
#include <string>

#include "velmo/local_db/enums/storage_enums.h"

namespace velmo {

enum class AttachmentTransferReason { network, server, rateLimited, session, notAvailable, refused, unclaimed };

// Why an attachment's upload or download is held, with its texts.
struct AttachmentTransferIssue {
  AttachmentTransferReason reason = AttachmentTransferReason::server;
  bool upload = false;

  // An issue only for a failed upload or download.
  static std::optional<AttachmentTransferIssue> of(TaskAttachmentDeviceState state,
                                                   std::optional<TaskAttachmentTransferErrorCode> code);
  static AttachmentTransferReason reasonForErrorCode(std::optional<TaskAttachmentTransferErrorCode> code);
  // The upload of an account not claimed yet waits for the claim.
  static AttachmentTransferIssue unclaimedUpload() { return {AttachmentTransferReason::unclaimed, true}; }

  std::string title() const;
  // "Upload paused · No connection"
  std::string label() const;
  std::string compactLabel() const { return label(); }
  bool offersRetry() const;

  bool operator==(const AttachmentTransferIssue&) const = default;
};

}  // namespace velmo
