/*
 * Checks filename rules for task attachments. normalizeTaskAttachmentFilename cleans a name, then
 * shortens it. truncateTaskAttachmentFilename cuts a name to a limit counted in grapheme clusters,
 * not bytes, and keeps the extension when there is room. The file also checks the image and
 * accepted extension lists, and how TaskAttachmentItem decides whether it is an image and whether
 * a local file exists.
 */
#include "velmo/tasks/domain/task_attachment_rules.h"

#include <gtest/gtest.h>

#include "text/grapheme_clusters.h"
#include "velmo/base/errors.h"

namespace velmo {
namespace {

std::string repeated(std::string_view unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

// The marker put where text is cut out. It counts as one character toward the limit.
constexpr std::string_view kEllipsis = "\u2026";
// e followed by a combining acute accent: one character, three bytes.
constexpr std::string_view kDecomposedE = "e\u0301";

TEST(NormalizeTaskAttachmentFilenameTest, CleansSeparatorsControlsAndWhiteSpace) {
  struct Case {
    std::string name;
    std::string expected;
  };
  // Slashes of either kind become underscores. A name that is empty or holds only controls and
  // blanks becomes "attachment". A run of blanks shrinks to one space, and a lone control becomes
  // a space. Unicode spaces turn into plain ones, ends are trimmed, and the byte order mark is
  // dropped. Accents and emoji pass unchanged.
  const Case cases[] = {
      {"a/b\\c.pdf", "a_b_c.pdf"},
      {"  \t\x01\x7f \n", "attachment"},
      {"", "attachment"},
      {"two\t \t words.txt", "two words.txt"},
      {"bell\x07ring.txt", "bell ring.txt"},
      {"\u00a0wide\u3000gap\u2003.md\ufeff", "wide gap .md"},
      {"caf\u00e9 \U0001F600.png", "caf\u00e9 \U0001F600.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalizeTaskAttachmentFilename(c.name), c.expected) << c.name;
}

TEST(NormalizeTaskAttachmentFilenameTest, ShortensToTheLimitAfterCleaning) {
  // After cleaning, the name has 305 characters: 150 a, one space, 150 b and ".pdf". The limit
  // leaves 251 for the stem: 125 on each side of the ellipsis, and the space falls in the cut
  // middle.
  const std::string name = repeated("a", 150) + "   " + repeated("b", 150) + ".pdf";
  const std::string normalized = normalizeTaskAttachmentFilename(name);
  EXPECT_EQ(graphemeCount(normalized), 255u);
  EXPECT_EQ(normalized, repeated("a", 125) + std::string(kEllipsis) + repeated("b", 125) + ".pdf");
}

TEST(TruncateTaskAttachmentFilenameTest, CutsTheMiddleByUserPerceivedCharacters) {
  // 296 accented letters and ".pdf": 300 characters but 892 bytes.
  const std::string name = repeated(kDecomposedE, 296) + ".pdf";
  // 296 + 4 = 300 characters. 255 - 4 = 251 leaves 125 on each side of the ellipsis, however many
  // bytes each letter takes.
  const std::string truncated = truncateTaskAttachmentFilename(name, 255);
  EXPECT_EQ(truncated, repeated(kDecomposedE, 125) + std::string(kEllipsis) + repeated(kDecomposedE, 125) + ".pdf");
  EXPECT_EQ(graphemeCount(truncated), 255u);
}

TEST(TruncateTaskAttachmentFilenameTest, CutsTheEndWithoutAnExtensionOrWithoutRoom) {
  struct Case {
    std::string name;
    std::size_t limit;
    std::string expected;
  };
  const Case cases[] = {
      {repeated("x", 300), 255, repeated("x", 254) + std::string(kEllipsis)},
      // A leading dot is a hidden file's name, not an extension.
      {"." + repeated("x", 299), 255, "." + repeated("x", 253) + std::string(kEllipsis)},
      // room = 10 - 8 = 2, too little for a middle cut.
      {"abcdefgh.longext", 10, "abcdefgh." + std::string(kEllipsis)},
      // room = 3: one character, the ellipsis, one character.
      {"abcdefgh.longex", 10, "a" + std::string(kEllipsis) + "h.longex"},
      {"short.pdf", 9, "short.pdf"},
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467 family", 6,
       "\U0001F468\u200D\U0001F469\u200D\U0001F467 fam" + std::string(kEllipsis)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(truncateTaskAttachmentFilename(c.name, c.limit), c.expected) << c.name;
  }
  // A limit of zero throws ArgumentError.
  EXPECT_THROW(truncateTaskAttachmentFilename("abc", 0), ArgumentError);
}

TEST(TaskAttachmentRulesTest, ImageAndAcceptedExtensions) {
  // Case and a leading dot are ignored in extension checks.
  EXPECT_TRUE(TaskAttachmentRules::isImageExtension(".PNG"));
  EXPECT_TRUE(TaskAttachmentRules::isImageExtension("heif"));
  EXPECT_FALSE(TaskAttachmentRules::isImageExtension("tiff"));
  EXPECT_FALSE(TaskAttachmentRules::isImageExtension("pdf"));
  EXPECT_TRUE(TaskAttachmentRules::isAcceptedExtension("PDF"));
  EXPECT_TRUE(TaskAttachmentRules::isAcceptedExtension("jpeg"));
  EXPECT_FALSE(TaskAttachmentRules::isAcceptedExtension("zip"));
}

TEST(TaskAttachmentItemTest, IsImageByMimeTypeThenByName) {
  struct Case {
    std::string filename;
    std::string mimeType;
    bool isImage;
  };
  const Case cases[] = {
      {"photo.HEIC", "application/octet-stream", true},
      {"README", "text/plain", false},
      {"scan", "image/png", true},
      {"trailing.", "application/octet-stream", false},
      {"notes.jpg.txt", "text/plain", false},
  };
  for (const auto& c : cases) {
    TaskAttachmentItem item;
    item.attachment.filename = c.filename;
    item.attachment.mimeType = c.mimeType;
    EXPECT_EQ(item.isImage(), c.isImage) << c.filename;
  }
}

TEST(TaskAttachmentItemTest, HasALocalFileOnlyWhileTheDeviceHoldsIt) {
  using enum TaskAttachmentDeviceState;
  for (const auto state : allValues<TaskAttachmentDeviceState>()) {
    TaskAttachmentItem item;
    item.deviceState = state;
    // A local file exists in the three upload states and in local, and in no other state.
    const bool expected = state == pendingUpload || state == uploading || state == uploadFailed || state == local;
    EXPECT_EQ(item.hasLocalFile(), expected) << toString(state);
  }
}

}  // namespace
}  // namespace velmo
