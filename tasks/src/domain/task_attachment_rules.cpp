/*
 * Cleans and shortens attachment filenames and classifies attachments by extension or MIME type.
 * normalizeTaskAttachmentFilename runs the name through cleanFilename, a single UTF-8 pass that
 * replaces malformed bytes, control characters and slashes and folds white space, then substitutes
 * a fallback name when nothing is left. It then hands the result to
 * truncateTaskAttachmentFilename, which counts grapheme clusters rather than bytes and keeps the
 * extension whenever it fits. The extension checks lower-case ASCII letters only and compare
 * against two fixed lists. An item's isImage tries the MIME type first and then the part after the
 * last dot.
 */
#include "velmo/tasks/domain/task_attachment_rules.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <vector>

#include "text/grapheme_clusters.h"
#include "velmo/base/errors.h"
#include "velmo/tasks/domain/white_space.h"

namespace velmo {
namespace {

using namespace std::string_view_literals;

// The ellipsis is a single cluster, so it uses exactly one unit of the truncation limit.
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kFallbackFilename = "attachment";

constexpr std::array kImageExtensions = {"jpg"sv, "jpeg"sv, "png"sv, "webp"sv, "gif"sv, "heic"sv, "heif"sv};
constexpr std::array kOtherAcceptedExtensions = {"pdf"sv, "txt"sv,  "log"sv, "md"sv,   "markdown"sv, "rtf"sv,
                                                 "csv"sv, "json"sv, "doc"sv, "docx"sv, "xls"sv,      "xlsx"sv,
                                                 "ppt"sv, "pptx"sv, "odt"sv, "ods"sv,  "odp"sv};

UChar32 cleanedCodePoint(UChar32 c) {
  // U8_NEXT reports a malformed sequence as a negative value; mapping it to U+FFFD keeps the
  // output valid UTF-8.
  if (c < 0) return 0xFFFD;  // malformed UTF-8
  // A control character becomes a blank, so it then folds into the surrounding white space run in
  // cleanFilename.
  if (c < 32 || c == 127) return ' ';
  // Both path separators become underscores, so the result never contains a directory separator.
  if (c == '\\' || c == '/') return '_';
  return c;
}

void appendUtf8(std::string& out, UChar32 c) {
  char bytes[U8_MAX_LENGTH];
  std::int32_t length = 0;
  // The buffer holds U8_MAX_LENGTH bytes, enough for the longest encoding of one code point, and
  // length reports how many of them were written.
  U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(bytes), length, static_cast<std::uint32_t>(c));
  out.append(bytes, static_cast<std::size_t>(length));
}

// One pass: clean each code point, fold white space runs into one blank and
// drop them at both ends.
std::string cleanFilename(std::string_view name) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  const auto length = static_cast<std::int32_t>(name.size());
  std::string cleaned;
  bool blankPending = false;
  for (std::int32_t at = 0; at < length;) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    c = cleanedCodePoint(c);
    if (isWhiteSpace(static_cast<char32_t>(c))) {
      blankPending = true;
      continue;
    }
    // A pending blank is written only before the next non-blank and only when something already
    // precedes it, so runs at both ends vanish: "  a \t b  " becomes "a b".
    if (blankPending && !cleaned.empty()) cleaned += ' ';
    blankPending = false;
    appendUtf8(cleaned, c);
  }
  return cleaned;
}

std::string joined(std::span<const std::string> clusters) {
  std::string text;
  for (const auto& cluster : clusters) text += cluster;
  return text;
}

std::string asciiLowerCase(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool contains(std::span<const std::string_view> set, std::string_view value) {
  return std::ranges::find(set, value) != set.end();
}

}  // namespace

std::string normalizeTaskAttachmentFilename(std::string_view name) {
  std::string cleaned = cleanFilename(name);
  // A name made only of blanks or control characters cleans to empty and becomes the fallback
  // name.
  if (cleaned.empty()) cleaned = kFallbackFilename;
  return truncateTaskAttachmentFilename(cleaned, kTaskAttachmentFilenameLimit);
}

std::string truncateTaskAttachmentFilename(std::string_view name, std::size_t limit) {
  // A truncated result keeps limit - 1 clusters plus the ellipsis, so a zero limit is rejected
  // before any work.
  if (limit == 0) throw ArgumentError("limit: must be positive");
  const auto clusters = graphemeClusters(name);
  // Counting clusters lets a multi-code-point emoji or accented letter count as one unit and never
  // be split.
  if (clusters.size() <= limit) return std::string(name);

  // A leading "." marks a hidden file, not an extension.
  const auto lastDot = std::ranges::find_if(clusters.rbegin(), clusters.rend(),
                                            [](const std::string& cluster) { return cluster.starts_with('.'); });
  // Reverse-iterator arithmetic turns the match into a forward index; a dot found at index 0
  // yields 0, which the code treats the same as having no extension.
  const std::size_t extensionStart =
      lastDot == clusters.rend() ? 0 : static_cast<std::size_t>(clusters.rend() - lastDot - 1);
  const std::span<const std::string> all(clusters);
  const auto extensionLength = extensionStart == 0 ? 0 : clusters.size() - extensionStart;

  // Keeping the extension needs room for the extension, the ellipsis and at least one stem cluster
  // on each side; otherwise the tail is cut, e.g. limit 5 on "abcdefgh" gives "abcd…".
  if (extensionStart == 0 || extensionLength + 3 > limit) {
    return joined(all.first(limit - 1)) + std::string(kEllipsis);
  }
  // With limit 10 and "abcdefghijkl.pdf" (16 clusters): extensionStart 12, extensionLength 4, room
  // 6, head 3, tail 2, giving "abc…kl.pdf", exactly 10 clusters.
  const std::size_t room = limit - extensionLength;
  const std::size_t head = room / 2;
  const std::size_t tail = room - head - 1;
  // The stem is longer than room because the whole name exceeds the limit, so the head and tail
  // slices never overlap.
  const auto stem = all.first(extensionStart);
  return joined(stem.first(head)) + std::string(kEllipsis) + joined(stem.last(tail)) +
         joined(all.subspan(extensionStart));
}

bool TaskAttachmentRules::isImageExtension(std::string_view extension) {
  std::string lower = asciiLowerCase(extension);
  // The first dot is dropped wherever it sits, so ".PNG" matches; isAcceptedExtension drops no dot
  // and expects the bare extension.
  if (const auto dot = lower.find('.'); dot != std::string::npos) lower.erase(dot, 1);
  return contains(kImageExtensions, lower);
}

bool TaskAttachmentRules::isAcceptedExtension(std::string_view extension) {
  const std::string lower = asciiLowerCase(extension);
  // std::tolower works byte by byte, so only ASCII letters change case and non-ASCII extensions
  // are compared unchanged.
  return contains(kImageExtensions, lower) || contains(kOtherAcceptedExtensions, lower);
}

bool TaskAttachmentItem::hasLocalFile() const {
  // The four states that return true all keep a file on the device, either waiting for, in, or
  // after an upload, or as a local copy.
  switch (deviceState) {
    case TaskAttachmentDeviceState::pendingUpload:
    case TaskAttachmentDeviceState::uploading:
    case TaskAttachmentDeviceState::uploadFailed:
    case TaskAttachmentDeviceState::local:
      return true;
    case TaskAttachmentDeviceState::notLocal:
    case TaskAttachmentDeviceState::downloading:
    case TaskAttachmentDeviceState::downloadFailed:
    case TaskAttachmentDeviceState::deleted:
      return false;
  }
  // This is reached only by a state value outside the listed enumerators.
  return false;
}

bool TaskAttachmentItem::isImage() const {
  // The prefix test is case-sensitive, so a MIME type such as "Image/png" falls through to the
  // filename check.
  if (attachment.mimeType.starts_with("image/")) return true;
  const auto& filename = attachment.filename;
  const auto dot = filename.rfind('.');
  // A name without a dot, or one ending in a dot such as "photo.", is not an image;
  // "archive.tar.gz" checks only "gz".
  if (dot == std::string::npos || dot + 1 == filename.size()) return false;
  return TaskAttachmentRules::isImageExtension(std::string_view(filename).substr(dot + 1));
}

}  // namespace velmo
