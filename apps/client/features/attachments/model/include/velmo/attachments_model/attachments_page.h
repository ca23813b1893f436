#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/attachments_model/attachment_transfer_issue.h"
#include "velmo/base/instant.h"
#include "velmo/tasks/domain/task_attachment_rules.h"

namespace velmo {

// The page's two sections, each in the order the repository gives (newest first).
struct AttachmentsGroupedData {
  std::vector<TaskAttachmentItem> images;
  std::vector<TaskAttachmentItem> files;
  bool isEmpty() const { return images.empty() && files.empty(); }
};

AttachmentsGroupedData groupAttachments(const std::vector<TaskAttachmentItem>& items);

// The held transfers by attachment id; a pending upload of an unclaimed
// account waits for the claim.
std::map<std::string, AttachmentTransferIssue> attachmentTransferIssues(const AttachmentsGroupedData& data,
                                                                        bool accountUnclaimed);

// Lucide code points of the page's glyphs.
namespace attachment_glyphs {
inline constexpr int document = 0xE0CC;
inline constexpr int sheet = 0xE157;
inline constexpr int code = 0xE0C3;
inline constexpr int file = 0xE0C0;
inline constexpr int image = 0xE0F6;
inline constexpr int preview = 0xE0BA;
inline constexpr int openExternal = 0xE0B9;
inline constexpr int folder = 0xE0D7;
inline constexpr int retry = 0xE077;
inline constexpr int close = 0xE1B2;
inline constexpr int chevron = 0xE06D;
inline constexpr int empty = 0xE324;
}  // namespace attachment_glyphs

// The type glyph of a file row, by the name's ending.
int attachmentFileGlyph(std::string_view fileName);

// Day/month/year in local time, day and month on two digits: "05/03/2026".
std::string formatAttachmentDate(Instant instant);

// (available − 24) ÷ 3, kept within 140…220.
double attachmentCardWidth(double availableWidth);

// What one row or card shows.
struct AttachmentEntry {
  std::string id;
  std::string taskId;
  std::string fileName;
  std::string sizeText;
  std::string taskTitle;
  std::string dateText;
  int glyph = attachment_glyphs::file;
  bool downloading = false;
  bool hasLocalFile = false;
  bool uploadFailed = false;  // a failed retry then says "Upload failed. Try again."
  std::optional<AttachmentTransferIssue> issue;
  bool operator==(const AttachmentEntry&) const = default;
};

std::vector<AttachmentEntry> attachmentEntries(const std::vector<TaskAttachmentItem>& items,
                                               const std::map<std::string, AttachmentTransferIssue>& issues);

// The toast of a failed retry.
std::string retryFailureText(bool uploadFailed);

// What the preview dialog shows for an attachment.
enum class AttachmentPreviewKind { image, markdown, text, card };
AttachmentPreviewKind attachmentPreviewKind(const TaskAttachmentItem& item);

// The most of a text file a preview shows.
inline constexpr std::size_t kPreviewTextLimit = 1024 * 1024;

// UTF-8 for a preview: at most the limit, cut at a character boundary,
// invalid sequences replaced by U+FFFD.
struct PreviewText {
  std::string text;
  bool truncated = false;
};
PreviewText decodePreviewText(std::string_view bytes, std::size_t limit = kPreviewTextLimit);

}  // namespace velmo
