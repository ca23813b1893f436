/*
 * Builds what the Files page shows from attachment items. It splits them into images and files,
 * derives held-transfer issues, turns each item into a row or card, picks a preview kind, and
 * formats dates and card widths. Issues are collected over both sections into a map keyed by
 * attachment id, which attachmentEntries then looks up for each item. Preview text is decoded by
 * walking the bytes with a strict UTF-8 check, copying each valid sequence and replacing each bad
 * byte, until the limit.
 */
#include "velmo/attachments_model/attachments_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "velmo/pickers/task_info_formatter.h"

namespace velmo {
namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  // Casting to unsigned char first keeps bytes at or above 0x80 out of tolower's negative-value
  // range.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool endsWithAny(std::string_view name, std::initializer_list<std::string_view> endings) {
  // Endings are matched against the already lowercased name, so callers pass lowercase endings.
  return std::ranges::any_of(endings, [name](std::string_view ending) { return name.ends_with(ending); });
}

// The length of the valid UTF-8 sequence at the start, 0 when invalid.
std::size_t validSequenceLength(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // The valid range of the second byte, narrowed below for leads whose overlong, surrogate or
  // out-of-range forms must be refused.
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 followed by 80–9F would be an overlong encoding.
    if (lead == 0xE0) low = 0xA0;
    // ED followed by A0–BF would encode a UTF-16 surrogate.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 followed by 80–8F is overlong, and F4 followed by 90 or more would go past U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input counts as invalid, so each of its bytes is
  // replaced.
  if (bytes.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

AttachmentsGroupedData groupAttachments(const std::vector<TaskAttachmentItem>& items) {
  AttachmentsGroupedData data;
  // Items keep their input order within each section.
  for (const auto& item : items) (item.isImage() ? data.images : data.files).push_back(item);
  return data;
}

std::map<std::string, AttachmentTransferIssue> attachmentTransferIssues(const AttachmentsGroupedData& data,
                                                                        bool accountUnclaimed) {
  std::map<std::string, AttachmentTransferIssue> issues;
  for (const auto* list : {&data.images, &data.files}) {
    for (const auto& item : *list) {
      auto issue = AttachmentTransferIssue::of(item.deviceState, item.errorCode);
      // A pending upload has no failure state, so it gets the unclaimed issue only when the
      // account is unclaimed and no failure issue was found.
      if (!issue && accountUnclaimed && item.deviceState == TaskAttachmentDeviceState::pendingUpload) {
        issue = AttachmentTransferIssue::unclaimedUpload();
      }
      // emplace keeps the first issue when two items share an id.
      if (issue) issues.emplace(item.attachment.id, *issue);
    }
  }
  return issues;
}

int attachmentFileGlyph(std::string_view fileName) {
  const std::string name = lowerCase(fileName);
  // The groups are checked in order and the first match wins; for example, "Notes.MD" lowercases
  // to "notes.md" and gets the code glyph.
  if (endsWithAny(name, {".pdf", ".doc", ".docx", ".txt", ".rtf", ".odt"})) return attachment_glyphs::document;
  if (endsWithAny(name, {".csv", ".xls", ".xlsx", ".ods"})) return attachment_glyphs::sheet;
  if (endsWithAny(name, {".json", ".md", ".markdown"})) return attachment_glyphs::code;
  return attachment_glyphs::file;
}

std::string formatAttachmentDate(Instant instant) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::floor<std::chrono::seconds>(instant)));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900.
  std::snprintf(text, sizeof text, "%02d/%02d/%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  return text;
}

// For example, 600 available gives (600 − 24) ÷ 3 = 192; 300 gives 92, which is raised to 140; 900
// gives 292, which is lowered to 220.
double attachmentCardWidth(double availableWidth) { return std::clamp((availableWidth - 24.0) / 3.0, 140.0, 220.0); }

std::vector<AttachmentEntry> attachmentEntries(const std::vector<TaskAttachmentItem>& items,
                                               const std::map<std::string, AttachmentTransferIssue>& issues) {
  std::vector<AttachmentEntry> entries;
  entries.reserve(items.size());
  for (const auto& item : items) {
    // An item with no issue in the map gets no issue on its entry.
    const auto issue = issues.find(item.attachment.id);
    entries.push_back({.id = item.attachment.id,
                       .taskId = item.taskId,
                       .fileName = item.attachment.filename,
                       .sizeText = formatByteSize(item.attachment.byteSize),
                       .taskTitle = item.taskTitle,
                       .dateText = formatAttachmentDate(item.attachment.createdAt),
                       .glyph = attachmentFileGlyph(item.attachment.filename),
                       .downloading = item.deviceState == TaskAttachmentDeviceState::downloading,
                       .hasLocalFile = item.hasLocalFile(),
                       .uploadFailed = item.deviceState == TaskAttachmentDeviceState::uploadFailed,
                       .issue = issue == issues.end() ? std::nullopt : std::optional(issue->second)});
  }
  return entries;
}

std::string retryFailureText(bool uploadFailed) {
  return uploadFailed ? "Upload failed. Try again." : "Download failed. Try again.";
}

AttachmentPreviewKind attachmentPreviewKind(const TaskAttachmentItem& item) {
  if (item.isImage()) return AttachmentPreviewKind::image;
  const std::string name = lowerCase(item.attachment.filename);
  // Markdown is checked before the text endings, so a ".md" file never falls through to plain
  // text.
  if (endsWithAny(name, {".md", ".markdown"})) return AttachmentPreviewKind::markdown;
  const auto& mime = item.attachment.mimeType;
  // Either the name's ending or a text MIME type makes it text; anything else is shown as a card.
  if (endsWithAny(name, {".txt", ".log", ".json", ".csv", ".rtf"}) || mime.starts_with("text/") ||
      mime == "application/json") {
    return AttachmentPreviewKind::text;
  }
  return AttachmentPreviewKind::card;
}

PreviewText decodePreviewText(std::string_view bytes, std::size_t limit) {
  PreviewText preview;
  preview.truncated = bytes.size() > limit;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = validSequenceLength(bytes.substr(at));
    // A character that would cross the limit is left out whole.
    if (at + std::max<std::size_t>(length, 1) > limit) {
      preview.truncated = true;
      break;
    }
    // Each invalid byte is replaced on its own by the UTF-8 bytes of U+FFFD, and the scan resumes
    // at the next byte.
    if (length == 0) {
      preview.text += "\xEF\xBF\xBD";
      at += 1;
    } else {
      preview.text.append(bytes.substr(at, length));
      at += length;
    }
  }
  return preview;
}

}  // namespace velmo
