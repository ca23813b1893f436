/*
 * Checks the pure attachments-page model: transfer-issue texts and retry offers per device state
 * and error code, grouping into images and files, which held transfers become issues, the
 * list-entry fields, file glyphs, local date text, card widths, preview kinds and preview text
 * decoding. `item` builds a minimal attachment with a fixed 2048-byte size, so every entry's size
 * text is predictable. Each test calls the model functions directly, with no storage or Qt, except
 * that the date check pins the process time zone through `TimeZoneGuard`.
 */
#include <gtest/gtest.h>

#include "velmo/attachments_model/attachments_page.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo::testing {
namespace {

using State = TaskAttachmentDeviceState;
using Code = TaskAttachmentTransferErrorCode;

// For every failed state and code in the table, the full and compact labels are expected to be the
// same text. Only `fileMissing` and `unclaimed` withhold a retry. A missing code reads like a
// server problem.
TEST(AttachmentTransferIssueTest, TextsAndRetryByStateAndCode) {
  struct Case {
    State state;
    std::optional<Code> code;
    std::string label;
    bool retry;
  };
  const std::vector<Case> cases = {
      {State::downloadFailed, Code::ticketExpired, "Download paused \u00b7 Server problem", true},
      {State::downloadFailed, Code::fileMissing, "File not available", false},
      {State::uploadFailed, Code::checksumMismatch, "Upload paused \u00b7 Server refused the file", true},
      {State::downloadFailed, Code::checksumMismatch, "Download paused \u00b7 File didn't download correctly", true},
      {State::uploadFailed, std::nullopt, "Upload paused \u00b7 Server problem", true},
      {State::uploadFailed, Code::network, "Upload paused \u00b7 No connection", true},
      {State::uploadFailed, Code::notAuthorized, "Upload paused \u00b7 Session expired", true},
      {State::downloadFailed, Code::rateLimited, "Download paused \u00b7 Too many requests", true},
      {State::uploadFailed, Code::unclaimed, "Waiting \u00b7 Uploads after you claim this account", false},
  };
  // The label is streamed into each assertion so a failing row names itself.
  for (const auto& c : cases) {
    const auto issue = AttachmentTransferIssue::of(c.state, c.code);
    ASSERT_TRUE(issue) << c.label;
    EXPECT_EQ(issue->label(), c.label);
    EXPECT_EQ(issue->compactLabel(), c.label);
    EXPECT_EQ(issue->offersRetry(), c.retry) << c.label;
  }
  // None of these states is a failure, so no issue is expected even when a code is given.
  for (State state : {State::local, State::pendingUpload, State::uploading, State::downloading, State::notLocal}) {
    EXPECT_FALSE(AttachmentTransferIssue::of(state, Code::server));
  }
}

// The fixed `byteSize` of 2048 is what makes the size text "2 KB" in the entry checks.
TaskAttachmentItem item(const std::string& id, const std::string& name, const std::string& mime,
                        State state = State::local) {
  TaskAttachmentItem made;
  made.attachment.id = id;
  made.attachment.filename = name;
  made.attachment.mimeType = mime;
  made.attachment.byteSize = 2048;
  made.deviceState = state;
  made.taskTitle = "Trip";
  return made;
}

// "photo.JPG" has a generic MIME type, yet it is expected among the images. Grouping must
// therefore accept an upper-case image extension, and it keeps the input order, since "a" comes
// first.
TEST(AttachmentsPageTest, GroupsImagesAndFilesAndFindsHeldTransfers) {
  const std::vector<TaskAttachmentItem> items = {
      item("a", "photo.JPG", "application/octet-stream", State::pendingUpload),
      item("b", "notes.md", "text/plain", State::downloadFailed),
      item("c", "scan.png", "image/png", State::uploadFailed),
  };
  const auto grouped = groupAttachments(items);
  ASSERT_EQ(grouped.images.size(), 2u);
  EXPECT_EQ(grouped.images[0].attachment.id, "a");
  ASSERT_EQ(grouped.files.size(), 1u);

  // With the account claimed, the pending upload "a" is no issue, so only "b" and "c" are counted.
  // Once the account is unclaimed, "a" becomes the unclaimed-upload issue, which offers no retry.
  auto issues = attachmentTransferIssues(grouped, false);
  EXPECT_EQ(issues.size(), 2u);
  EXPECT_FALSE(issues.contains("a"));
  issues = attachmentTransferIssues(grouped, true);
  EXPECT_EQ(issues.at("a"), AttachmentTransferIssue::unclaimedUpload());
  EXPECT_FALSE(issues.at("a").offersRetry());

  // The only file is "notes.md", which failed to download. So it has no local file, takes the code
  // glyph, and shows "2 KB" from 2048 bytes. Because `uploadFailed` is false, the retry-failure
  // text speaks of a download.
  const auto entries = attachmentEntries(grouped.files, issues);
  EXPECT_EQ(entries[0].sizeText, "2 KB");
  EXPECT_EQ(entries[0].glyph, attachment_glyphs::code);
  EXPECT_FALSE(entries[0].hasLocalFile);
  EXPECT_EQ(entries[0].issue->title(), "Download paused");
  EXPECT_EQ(retryFailureText(entries[0].uploadFailed), "Download failed. Try again.");
}

TEST(AttachmentsPageTest, GlyphsDatesAndCardWidths) {
  EXPECT_EQ(attachmentFileGlyph("REPORT.PDF"), attachment_glyphs::document);
  EXPECT_EQ(attachmentFileGlyph("budget.xlsx"), attachment_glyphs::sheet);
  EXPECT_EQ(attachmentFileGlyph("notes.markdown"), attachment_glyphs::code);
  EXPECT_EQ(attachmentFileGlyph("archive.zip"), attachment_glyphs::file);

  // At UTC−5 with no daylight saving, two hours past UTC midnight is still the previous evening.
  // The expected text shows that local day, with the day written before the month.
  const TimeZoneGuard zone("EST5");  // local time: the UTC day before
  const Instant lateUtc = Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 5}} + std::chrono::hours{2};
  EXPECT_EQ(formatAttachmentDate(lateUtc), "04/03/2026");

  // 200 is expected to clamp to the 140 minimum and 4000 to the 220 maximum, while 594 lands
  // between them at 190.
  EXPECT_EQ(attachmentCardWidth(200), 140);
  EXPECT_EQ(attachmentCardWidth(594), 190);
  EXPECT_EQ(attachmentCardWidth(4000), 220);
}

// "README.md" is sent as text/plain but is expected to preview as markdown, so the name is tested
// before the MIME type. RTF and JSON count as text, PDF gets a card and WebP an image.
TEST(AttachmentPreviewTest, KindsComeMarkdownFirst) {
  EXPECT_EQ(attachmentPreviewKind(item("1", "README.md", "text/plain")), AttachmentPreviewKind::markdown);
  EXPECT_EQ(attachmentPreviewKind(item("2", "data.json", "application/json")), AttachmentPreviewKind::text);
  EXPECT_EQ(attachmentPreviewKind(item("3", "letter.rtf", "application/rtf")), AttachmentPreviewKind::text);
  EXPECT_EQ(attachmentPreviewKind(item("4", "paper.pdf", "application/pdf")), AttachmentPreviewKind::card);
  EXPECT_EQ(attachmentPreviewKind(item("5", "shot.webp", "image/webp")), AttachmentPreviewKind::image);
}

TEST(AttachmentPreviewTest, TextIsCutAtACharacterAndInvalidBytesAreReplaced) {
  // The lone 0xFF and the lead byte 0xC3, which has no continuation before '(', each become one
  // U+FFFD replacement character. The '(' itself is kept.
  EXPECT_EQ(decodePreviewText("ok \xFF\xC3(").text, "ok \xEF\xBF\xBD\xEF\xBF\xBD(");
  // "ab" takes 2 bytes and "é" takes 2 more, ending at byte 4. With a limit of 3 the whole
  // character is dropped rather than split, and the result is marked truncated. A limit of 4 fits
  // all the bytes exactly.
  const auto cut = decodePreviewText("ab\xC3\xA9", 3);  // "é" would cross the limit
  EXPECT_EQ(cut.text, "ab");
  EXPECT_TRUE(cut.truncated);
  const auto whole = decodePreviewText("ab\xC3\xA9", 4);
  EXPECT_EQ(whole.text, "ab\xC3\xA9");
  EXPECT_FALSE(whole.truncated);
}

}  // namespace
}  // namespace velmo::testing
