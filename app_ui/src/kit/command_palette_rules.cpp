/*
 * Keeps the command palette's list state. It flattens groups into headings and items with vertical
 * positions, tracks the highlighted item across result updates, turns keys into highlight moves,
 * and computes scroll offsets that reveal the highlight. queryChanged resets the highlight and
 * forces the next setGroups to announce the result count. Without it, setGroups keeps an item the
 * user moved to by its id, and announces only when the item count changes.
 */
#include "velmo/app_ui/kit/command_palette_rules.h"

#include <algorithm>

namespace velmo::kit {
namespace {

// Padding above the first entry and below the last.
constexpr double kListInset = 6;

}  // namespace

std::string resultCountAnnouncement(std::size_t count) {
  if (count == 0) return "No results";
  if (count == 1) return "1 result";
  return std::to_string(count) + " results";
}

// Treats the range as half-open, start inclusive and end exclusive, and requires it to be
// non-empty and within the title.
bool paletteHighlightRangeValid(long long start, long long end, std::size_t titleLength) {
  return start >= 0 && end > start && end <= static_cast<long long>(titleLength);
}

double paletteFloatingListHeight(double contentExtent, double windowHeight) {
  // Capped at 420 and at 60% of the window; a 500-pixel window gives at most 300.
  return std::min({contentExtent, 420.0, 0.6 * windowHeight});
}

// Headings take 32, items 48 with a subtitle and 36 without, and empty groups get no heading. One
// group of two plain items puts the heading at 6 and the items at 38 and 74, for a content extent
// of 116.
void CommandPaletteState::rebuildEntries() {
  entries_.clear();
  items_.clear();
  itemIds_.clear();
  double start = kListInset;
  auto add = [&](PaletteEntry entry) {
    entry.start = start;
    start += entry.extent;
    entries_.push_back(entry);
  };
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    if (groups_[g].items.empty()) continue;
    add({true, g, 0, 0, 32});
    for (const PaletteItemInfo& item : groups_[g].items) {
      items_.push_back(entries_.size());
      // Points into groups_, so the ids stay valid only until the next setGroups replaces it.
      itemIds_.push_back(&item.id);
      add({false, g, items_.size() - 1, 0, item.hasSubtitle ? 48.0 : 36.0});
    }
  }
}

const std::string& CommandPaletteState::itemId(std::size_t item) const { return *itemIds_.at(item); }

double CommandPaletteState::contentExtent() const {
  if (entries_.empty()) return 0;
  return entries_.back().start + entries_.back().extent + kListInset;
}

std::optional<std::string> CommandPaletteState::setGroups(std::vector<PaletteGroupInfo> groups) {
  std::optional<std::string> keptId;
  // Only a highlight the user moved survives an update; otherwise it returns to the first item.
  if (highlightMoved_ && highlighted_ < items_.size()) keptId = itemId(highlighted_);
  const std::size_t previousCount = items_.size();
  groups_ = std::move(groups);
  rebuildEntries();
  highlighted_ = 0;
  if (keptId) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (itemId(i) == *keptId) {
        highlighted_ = i;
        break;
      }
    }
  }
  std::optional<std::string> announcement;
  if (announcePending_ || items_.size() != previousCount) announcement = resultCountAnnouncement(items_.size());
  announcePending_ = false;
  return announcement;
}

void CommandPaletteState::queryChanged() {
  highlighted_ = 0;
  highlightMoved_ = false;
  announcePending_ = true;
}

bool CommandPaletteState::moveHighlight(long long target) {
  if (items_.empty()) return false;
  const auto count = static_cast<long long>(items_.size());
  // Wraps in both directions; with 5 items a target of -1 gives 4 and a target of 5 gives 0.
  const auto wrapped = static_cast<std::size_t>(((target % count) + count) % count);
  highlightMoved_ = true;
  // Landing on the same item still counts as a move, but reports no change.
  if (wrapped == highlighted_) return false;
  highlighted_ = wrapped;
  return true;
}

// Nothing is handled during input-method composition. The method returns true whenever a key maps
// to an action, even when the list is empty or the highlight stays put.
bool CommandPaletteState::handleKey(KitKey key, KitModifiers modifiers, bool composing, PaletteKeyAction* action) {
  if (action) *action = PaletteKeyAction::none;
  if (composing) return false;
  PaletteKeyAction chosen = PaletteKeyAction::none;
  if (modifiers.none()) {
    switch (key) {
      case KitKey::down: chosen = PaletteKeyAction::moveNext; break;
      case KitKey::up: chosen = PaletteKeyAction::movePrevious; break;
      case KitKey::home: chosen = PaletteKeyAction::moveFirst; break;
      case KitKey::end: chosen = PaletteKeyAction::moveLast; break;
      case KitKey::enter: chosen = PaletteKeyAction::activate; break;
      default: break;
    }
  } else if (modifiers.controlOnly()) {
    if (key == KitKey::letterN) chosen = PaletteKeyAction::moveNext;
    if (key == KitKey::letterP) chosen = PaletteKeyAction::movePrevious;
  }
  if (chosen == PaletteKeyAction::none) return false;
  if (action) *action = chosen;
  const auto current = static_cast<long long>(highlighted_);
  const auto count = static_cast<long long>(items_.size());
  switch (chosen) {
    case PaletteKeyAction::moveNext: moveHighlight(current + 1); break;
    // Adding count before subtracting keeps the target non-negative, so previous from the first
    // item wraps to the last.
    case PaletteKeyAction::movePrevious: moveHighlight(current + count - 1); break;
    case PaletteKeyAction::moveFirst: moveHighlight(0); break;
    case PaletteKeyAction::moveLast: moveHighlight(count - 1); break;
    default: break;
  }
  return true;
}

std::optional<double> CommandPaletteState::revealOffset(double offset, double viewportHeight) const {
  if (items_.empty()) return std::nullopt;
  const std::size_t entry = items_.at(highlighted_);
  double top = entries_[entry].start;
  // An item right after its heading reveals the heading too; the very first heading scrolls to 0
  // so that the top inset shows.
  if (entry > 0 && entries_[entry - 1].heading) {
    top = entry - 1 == 0 ? 0 : entries_[entry - 1].start;
  }
  const double bottom = entries_[entry].start + entries_[entry].extent;
  std::optional<double> target;
  if (top < offset) {
    target = top;
  } else if (bottom > offset + viewportHeight) {
    target = bottom - viewportHeight;
  }
  if (!target) return std::nullopt;
  // The offset is clamped to the scroll range, which is 0 when the content fits.
  return std::clamp(*target, 0.0, std::max(0.0, contentExtent() - viewportHeight));
}

}  // namespace velmo::kit
