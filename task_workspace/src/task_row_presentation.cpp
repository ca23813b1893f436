/*
 * Builds the display model of a task row. Tags split into the first two shown and the rest hidden.
 * Non-deleted checklist items are counted. Notes are reduced from markup-like text to one plain
 * line of at most 160 code points. The model also drives the inline chip list and the widths left
 * for chips and tags on the first line. Notes are handled as UTF-16 through a chain of regex
 * replacements, then blank collapsing and trimming, and converted back to UTF-8.
 */
#include "velmo/task_workspace/task_row_presentation.h"

#include <algorithm>

#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/regex.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {
namespace {

constexpr std::size_t kVisibleTagCount = 2;
constexpr std::size_t kNotesPreviewCodePoints = 160;
constexpr double kTitleKeeps = 176;
constexpr double kGroupMaxWidth = 240;

const Regex& pattern(const char16_t* source) { return compiledOnce(source, Regex::Case::sensitive); }

// Replaces every match with group `keepGroup` (0: nothing) followed by `with`.
std::u16string replaceAll(std::u16string text, const Regex& regex, std::size_t keepGroup, std::u16string_view with) {
  // All matches come from the unchanged input, and the text between them is copied verbatim.
  const auto matches = searchAll(regex, text);
  if (matches.empty()) return text;
  std::u16string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (const auto& match : matches) {
    out.append(text, copied, match.start() - copied);
    if (keepGroup > 0)
      if (auto kept = match.group(keepGroup)) out.append(*kept);
    out.append(with);
    copied = match.end();
  }
  out.append(text, copied);
  return out;
}

// Every run of blanks becomes one space, in one pass.
std::u16string collapseBlanks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  bool inBlanks = false;
  for (char16_t unit : text) {
    // Each run of blank units emits a single space at its start, so a blank run at either end
    // still leaves one space.
    if (isBlank(unit)) {
      if (!inBlanks) out.push_back(u' ');
      inBlanks = true;
    } else {
      out.push_back(unit);
      inBlanks = false;
    }
  }
  return out;
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The first `count` code points; a surrogate pair is never split.
std::u16string_view firstCodePoints(std::u16string_view text, std::size_t count) {
  std::size_t units = 0;
  for (std::size_t points = 0; points < count && units < text.size(); ++points)
    units += (isHighSurrogate(text[units]) && units + 1 < text.size()) ? 2u : 1u;
  return text.substr(0, units);
}

std::size_t codePointCount(std::u16string_view text) {
  std::size_t points = 0;
  // This counts the same way as `firstCodePoints`, so the two agree on where the limit falls.
  for (std::size_t i = 0; i < text.size(); ++i, ++points)
    if (isHighSurrogate(text[i]) && i + 1 < text.size()) ++i;
  return points;
}

}  // namespace

TaskWorkspaceTaskRowTagsPresentation TaskWorkspaceTaskRowTagsPresentation::fromTags(const std::vector<std::string>& names) {
  // For example, five names give two visible and three hidden, and two or fewer names give no
  // hidden tags.
  const auto split = names.begin() + static_cast<std::ptrdiff_t>(std::min(kVisibleTagCount, names.size()));
  TaskWorkspaceTaskRowTagsPresentation tags{{names.begin(), split}, 0, {split, names.end()}};
  tags.hiddenTagCount = static_cast<int>(tags.hiddenTags.size());
  return tags;
}

std::optional<TaskWorkspaceTaskRowChecklistPresentation> TaskWorkspaceTaskRowChecklistPresentation::fromItems(
    const std::vector<ChecklistItem>& items) {
  std::size_t total = 0, done = 0;
  for (const auto& item : items) {
    // Deleted items are skipped, so an empty list or an all-deleted list shows no checklist.
    if (item.isDeleted) continue;
    ++total;
    if (item.isCompleted) ++done;
  }
  if (total == 0) return std::nullopt;
  return TaskWorkspaceTaskRowChecklistPresentation{
      std::to_string(done) + "/" + std::to_string(total),
      std::to_string(done) + " of " + std::to_string(total) + " Checklist Items completed"};
}

TaskWorkspaceTaskRowPresentation TaskWorkspaceTaskRowPresentation::fromTask(const Task& task) {
  TaskWorkspaceTaskRowPresentation presentation;
  presentation.notesPreview = normalizeTaskRowNotes(task.notes);
  // Notes that reduce to nothing, such as markup only, count as having no notes.
  presentation.hasNotes = presentation.notesPreview.has_value();
  auto tags = TaskWorkspaceTaskRowTagsPresentation::fromTags(task.tags);
  presentation.visibleTags = std::move(tags.visibleTags);
  presentation.hiddenTagCount = tags.hiddenTagCount;
  presentation.hiddenTags = std::move(tags.hiddenTags);
  presentation.title = task.title;
  presentation.isCompleted = task.status == TaskStatus::completed;
  presentation.hasRecurrence = task.hasRecurrence;
  presentation.hasAttachments = !task.attachments.empty();
  presentation.checklist = TaskWorkspaceTaskRowChecklistPresentation::fromItems(task.checklistItems);
  return presentation;
}

std::string TaskWorkspaceTaskRowPresentation::tagsSemanticLabel() const {
  std::string names;
  // Visible names are joined with ", ".
  for (const auto& tag : visibleTags) names += (names.empty() ? "" : ", ") + tag;
  if (hiddenTagCount == 0) return "Tags: " + names;
  const std::string more = hiddenTagCount == 1 ? "1 more Tag" : std::to_string(hiddenTagCount) + " more Tags";
  // For example, visible {"a", "b"} with three hidden gives "Tags: a, b, plus 3 more Tags".
  return names.empty() ? "Tags: " + more : "Tags: " + names + ", plus " + more;
}

std::optional<std::string> normalizeTaskRowNotes(const std::optional<std::string>& notes) {
  if (!notes) return std::nullopt;
  std::u16string text = fromUtf8(*notes);
  // Order matters. Fence lines go first, then stray fences. Images go before links so that their
  // "!" is consumed, and both keep only their bracketed text.
  text = replaceAll(std::move(text), pattern(u"```[^\\n]*(?:\\r?\\n|$)"), 0, u"");
  text = replaceAll(std::move(text), pattern(u"```"), 0, u"");
  text = replaceAll(std::move(text), pattern(u"!\\[([^\\]]*)\\]\\([^)]*\\)"), 1, u"");
  text = replaceAll(std::move(text), pattern(u"\\[([^\\]]+)\\]\\([^)]*\\)"), 1, u"");
  text = replaceAll(std::move(text), pattern(u"<[^>]+>"), 0, u" ");
  // Group 1 keeps the whitespace before a heading or list marker, so the neighbouring words stay
  // apart.
  text = replaceAll(std::move(text), pattern(u"(^|\\s)#{1,6}\\s+"), 1, u"");
  text = replaceAll(std::move(text), pattern(u"(^|\\s)[>*+-]\\s+"), 1, u"");
  // Checkboxes become a space rather than vanishing, and emphasis marks are removed after that.
  text = replaceAll(std::move(text), pattern(u"\\[[ xX]\\]"), 0, u" ");
  text = replaceAll(std::move(text), pattern(u"[*_~`]+"), 0, u"");
  text = collapseBlanks(text);
  const std::u16string_view line = trimmed(text);
  if (line.empty()) return std::nullopt;
  if (codePointCount(line) <= kNotesPreviewCodePoints) return toUtf8(line);
  // Longer text keeps 159 code points plus an ellipsis, so the preview is 160 code points.
  return toUtf8(firstCodePoints(line, kNotesPreviewCodePoints - 1)) + "\u2026";
}

std::vector<TaskRowChip> taskRowInlineChips(const TaskWorkspaceTaskRowPresentation& p) {
  std::vector<TaskRowChip> chips;
  if (p.isCanceled) chips.push_back(TaskRowChip::canceled);
  if (p.reminder) chips.push_back(TaskRowChip::reminder);
  if (p.hasAttachments) chips.push_back(TaskRowChip::attachments);
  // Notes show once: as a line under the title when there is one, else as an icon.
  if (p.hasNotes && !p.notesPreview && !p.notesMatch) chips.push_back(TaskRowChip::notes);
  if (p.checklist) chips.push_back(TaskRowChip::checklist);
  if (p.deadline) chips.push_back(TaskRowChip::deadline);
  if (p.hasRecurrence) chips.push_back(TaskRowChip::repeat);
  return chips;
}

double taskRowWhenReserve(const std::optional<TaskWorkspaceTaskRowWhenPresentation>& when) {
  if (!when) return 0;
  // A future date reserves 140 units, and any other kind of date reserves 26.
  return when->kind == TaskWorkspaceTaskRowWhenKind::futureDate ? 140 : 26;
}

TaskRowFirstLineWidths taskRowFirstLineWidths(double contentWidth, const TaskWorkspaceTaskRowPresentation& p) {
  // Chips are sized before tags. For example, width 600 with a future date leaves 600 - 140 - 176
  // = 284, so chips get 240 and tags get 44.
  const double free = contentWidth - taskRowWhenReserve(p.when) - kTitleKeeps;
  TaskRowFirstLineWidths widths;
  if (!taskRowInlineChips(p).empty()) widths.chipsWidth = std::clamp(free, 0.0, kGroupMaxWidth);
  if (p.hasTags()) widths.tagsWidth = std::clamp(free - widths.chipsWidth, 0.0, kGroupMaxWidth);
  return widths;
}

}  // namespace velmo
