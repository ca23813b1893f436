#pragma once

#include <optional>
#include <string>

// Which key does what in the kit's keyboard-driven controls. Keys are named
// here, not by a toolkit's codes, so the rules are testable without a window.

namespace velmo::kit {

enum class KitKey { other, escape, up, down, left, right, enter, space, home, end, tab, letterN, letterP };

struct KitModifiers {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
  bool none() const { return !control && !alt && !shift && !meta; }
  bool controlOnly() const { return control && !alt && !shift && !meta; }
};

// A menu row's keys.
enum class MenuRowAction { unhandled, closeMenu, focusNext, focusPrevious, openSubmenu, closeSubmenuLevel, activate };
MenuRowAction menuRowAction(KitKey key, bool hasSubmenu, bool inSubmenu);

// A select's trigger opens its menu on Enter, Space or Alt+Down; plain Down
// is left alone.
bool selectTriggerOpens(KitKey key, KitModifiers modifiers);

// A segmented control's focused segment: the segment to pick, or none
// (key left to others). At an end the key is consumed and `consumedOnly`.
struct SegmentKeyResult {
  bool handled = false;
  std::optional<std::size_t> pick;
};
SegmentKeyResult segmentKey(KitKey key, std::size_t index, std::size_t count, bool rightToLeft);

// The place of the selection pill: 0 at the leading end, 1 at the trailing.
double segmentPillFraction(std::optional<std::size_t> selectedIndex, std::size_t count);

// An icon picker's grid highlight: arrows move by 1 or by a row of 8.
struct GridMove {
  bool handled = false;
  std::size_t position = 0;
};
GridMove iconGridArrow(KitKey key, std::size_t resultCount, std::optional<std::size_t> highlighted,
                       std::optional<std::size_t> selectedPosition, std::size_t columns = 8);

// Scroll offset that reveals a row of a fixed-height list, or none when it is
// already in view.
std::optional<double> revealRowOffset(double rowTop, double rowBottom, double offset, double viewportHeight);

// "Ctrl + K".
std::string controlShortcutLabel(const std::string& keyText);

}  // namespace velmo::kit
