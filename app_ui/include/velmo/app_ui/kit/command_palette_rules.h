#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "velmo/app_ui/kit/key_rules.h"

// The command palette's rows, highlight, keys and announcements. Rows have
// fixed extents (heading 32, item 36, item with subtitle 48), so offsets are
// known without laying anything out.

namespace velmo::kit {

struct PaletteItemInfo {
  std::string id;
  bool hasSubtitle = false;
};

struct PaletteGroupInfo {
  std::string id;
  std::vector<PaletteItemInfo> items;
};

struct PaletteEntry {
  bool heading = false;
  std::size_t groupIndex = 0;
  std::size_t itemIndex = 0;  // among items only; unused for headings
  double start = 0;
  double extent = 0;
};

enum class PaletteKeyAction { none, moveNext, movePrevious, moveFirst, moveLast, activate };

class CommandPaletteState {
 public:
  // New results from the caller. Keeps a highlight the user moved, found by
  // id; answers the announcement to make, if any.
  std::optional<std::string> setGroups(std::vector<PaletteGroupInfo> groups);
  // Every edit of the query: highlight back to the first item; the next
  // results are announced.
  void queryChanged();
  // A key the field saw first. Consumed keys return true (also on an empty
  // list); none is consumed while composed input is pending.
  bool handleKey(KitKey key, KitModifiers modifiers, bool composing, PaletteKeyAction* action = nullptr);
  // Moves the highlight (wrapping); true when it changed.
  bool moveHighlight(long long target);

  std::size_t highlighted() const { return highlighted_; }
  std::size_t itemCount() const { return items_.size(); }
  const std::vector<PaletteEntry>& entries() const { return entries_; }
  double contentExtent() const;
  // The entry index of an item.
  std::size_t entryOfItem(std::size_t item) const { return items_.at(item); }
  const std::string& itemId(std::size_t item) const;
  // Where to jump so the highlighted row (and its group's heading) shows.
  std::optional<double> revealOffset(double offset, double viewportHeight) const;

 private:
  void rebuildEntries();

  std::vector<PaletteGroupInfo> groups_;
  std::vector<PaletteEntry> entries_;
  std::vector<std::size_t> items_;  // entry index of each item
  std::vector<const std::string*> itemIds_;
  std::size_t highlighted_ = 0;
  bool highlightMoved_ = false;
  bool announcePending_ = false;
};

// "No results", "1 result", "3 results".
std::string resultCountAnnouncement(std::size_t count);

// A highlight range of a title is drawn only when well formed.
bool paletteHighlightRangeValid(long long start, long long end, std::size_t titleLength);

// The floating list's height.
double paletteFloatingListHeight(double contentExtent, double windowHeight);

}  // namespace velmo::kit
