/*
 * Maps an attachment's device state and transfer error code to a held-transfer issue and its
 * texts. of yields an issue only for uploadFailed or downloadFailed. reasonForErrorCode folds the
 * many error codes into the reasons. title, label and offersRetry then read only the reason and
 * the upload flag.
 */
#include "velmo/attachments_model/attachment_transfer_issue.h"

namespace velmo {

using Reason = AttachmentTransferReason;
using Code = TaskAttachmentTransferErrorCode;

std::optional<AttachmentTransferIssue> AttachmentTransferIssue::of(TaskAttachmentDeviceState state,
                                                                   std::optional<Code> code) {
  if (state != TaskAttachmentDeviceState::uploadFailed && state != TaskAttachmentDeviceState::downloadFailed) {
    return std::nullopt;
  }
  return AttachmentTransferIssue{reasonForErrorCode(code), state == TaskAttachmentDeviceState::uploadFailed};
}

Reason AttachmentTransferIssue::reasonForErrorCode(std::optional<Code> code) {
  // A failure without a code counts as a server problem.
  if (!code) return Reason::server;
  switch (*code) {
    case Code::network: return Reason::network;
    case Code::server:
    case Code::ticketExpired:
    case Code::uploadFailed:
    case Code::downloadFailed: return Reason::server;
    case Code::rateLimited: return Reason::rateLimited;
    case Code::notAuthorized: return Reason::session;
    case Code::notAvailable:
    case Code::fileMissing: return Reason::notAvailable;
    case Code::malformed:
    case Code::conflict:
    case Code::checksumMismatch: return Reason::refused;
    case Code::unclaimed: return Reason::unclaimed;
  }
  // Reached only for a value outside the listed enumerators.
  return Reason::server;
}

std::string AttachmentTransferIssue::title() const {
  if (reason == Reason::notAvailable) return "File not available";
  // An unclaimed issue reads the same for an upload or a download.
  if (reason == Reason::unclaimed) return "Waiting";
  return upload ? "Upload paused" : "Download paused";
}

std::string AttachmentTransferIssue::label() const {
  const auto detail = [this]() -> std::string {
    switch (reason) {
      case Reason::network: return "No connection";
      case Reason::server: return "Server problem";
      case Reason::rateLimited: return "Too many requests";
      case Reason::session: return "Session expired";
      case Reason::refused: return upload ? "Server refused the file" : "File didn't download correctly";
      case Reason::unclaimed: return "Uploads after you claim this account";
      case Reason::notAvailable: return "";
    }
    return "";
  }();
  // notAvailable has no detail, so its label is the bare title, with no trailing separator.
  if (reason == Reason::notAvailable) return title();
  // For example, a refused download reads "Download paused · File didn't download correctly".
  return title() + " \u00b7 " + detail;
}

bool AttachmentTransferIssue::offersRetry() const {
  // Retrying cannot help a missing file or an unclaimed account, so these two are the only reasons
  // that offer no Retry.
  return reason != Reason::notAvailable && reason != Reason::unclaimed;
}

}  // namespace velmo
