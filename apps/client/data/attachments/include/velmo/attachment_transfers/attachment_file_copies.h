#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "velmo/attachment_transfers/managed_files.h"

namespace velmo {

// The extension a MIME type of the attachment table opens under; none for any
// other type, which is never handed to another program.
std::optional<std::string_view> openableExtensionFor(std::string_view mimeType);

// The name a copy is given: the stored name's base name, cleaned again, with
// the extension of its MIME type. ArgumentError for a type that may not open.
std::string previewCopyName(std::string_view filename, std::string_view mimeType);

// Blocking file work for the Files page; run it on the file thread.
class AttachmentFileCopies {
 public:
  AttachmentFileCopies(std::shared_ptr<ManagedAttachmentFiles> files, std::filesystem::path previewRoot)
      : files_(std::move(files)), previewRoot_(std::move(previewRoot)) {}

  // At most `limit` bytes of the managed file; none when missing or unreadable.
  std::optional<std::string> readPrefix(const TaskAttachment& attachment, std::size_t limit) const;

  // The copy another program may open, "<preview root>/<attachment id>/<name>",
  // made again whenever its size or time differs from the managed file's.
  // StateError "This type of file cannot be opened." for a type off the table,
  // "Managed attachment file is missing." without the managed file.
  std::filesystem::path previewCopy(const TaskAttachment& attachment) const;

 private:
  std::shared_ptr<ManagedAttachmentFiles> files_;
  std::filesystem::path previewRoot_;
};

}  // namespace velmo
