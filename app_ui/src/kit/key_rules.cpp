/*
 * Maps abstract kit keys to decisions for menus, select triggers, segmented controls and icon
 * grids, and adds a scroll-reveal helper and a shortcut label helper. Each function is pure. It
 * takes the key and the widget's current state and returns an action or a target index, and the
 * caller applies it. Movement past an edge is clamped rather than wrapped. A segmented control at
 * its edge reports the key as handled but gives no new pick.
 */
#include "velmo/app_ui/kit/key_rules.h"

#include <algorithm>

namespace velmo::kit {

MenuRowAction menuRowAction(KitKey key, bool hasSubmenu, bool inSubmenu) {
  switch (key) {
    case KitKey::escape: return MenuRowAction::closeMenu;
    case KitKey::down: return MenuRowAction::focusNext;
    case KitKey::up: return MenuRowAction::focusPrevious;
    // Right opens a submenu only when the row has one. Otherwise the key is left to the caller.
    case KitKey::right: return hasSubmenu ? MenuRowAction::openSubmenu : MenuRowAction::unhandled;
    // Left only closes a level while inside a submenu, so on the top level it stays unhandled.
    case KitKey::left: return inSubmenu ? MenuRowAction::closeSubmenuLevel : MenuRowAction::unhandled;
    case KitKey::enter:
    case KitKey::space: return MenuRowAction::activate;
    default: return MenuRowAction::unhandled;
  }
}

bool selectTriggerOpens(KitKey key, KitModifiers modifiers) {
  return key == KitKey::enter || key == KitKey::space || (key == KitKey::down && modifiers.alt);
}

SegmentKeyResult segmentKey(KitKey key, std::size_t index, std::size_t count, bool rightToLeft) {
  if (key == KitKey::enter || key == KitKey::space) return {true, index};
  if ((key != KitKey::left && key != KitKey::right) || count == 0) return {};
  // In a left-to-right layout, Right moves towards the end. Right-to-left flips the comparison, so
  // there Left moves towards the end.
  const bool towardsEnd = (key == KitKey::right) != rightToLeft;
  // The result is clamped, not wrapped. For example, index 2 of 3 pressing Right towards the end
  // gives min(3, 2) = 2.
  const std::size_t target = towardsEnd ? std::min(index + 1, count - 1) : (index == 0 ? 0 : index - 1);
  // At an edge the key is still consumed, but no pick is returned. This lets the caller tell
  // "stayed put" apart from "reselect".
  if (target == index) return {true, std::nullopt};
  return {true, target};
}

double segmentPillFraction(std::optional<std::size_t> selectedIndex, std::size_t count) {
  if (count <= 1) return 0;
  // A missing selection counts as 0 and an oversized one as the last index. For example, index 2
  // of 5 gives 2 / 4 = 0.5.
  const std::size_t k = std::min(selectedIndex.value_or(0), count - 1);
  return static_cast<double>(k) / static_cast<double>(count - 1);
}

GridMove iconGridArrow(KitKey key, std::size_t resultCount, std::optional<std::size_t> highlighted,
                       std::optional<std::size_t> selectedPosition, std::size_t columns) {
  long long step = 0;
  const auto rowStep = static_cast<long long>(columns);
  switch (key) {
    case KitKey::right: step = 1; break;
    case KitKey::left: step = -1; break;
    case KitKey::down: step = rowStep; break;
    case KitKey::up: step = -rowStep; break;
    default: return {};
  }
  if (resultCount == 0) return {};
  // The highlight takes precedence over the selection. With neither set, the first arrow press
  // lands on index 0.
  const auto current = highlighted ? highlighted : selectedPosition;
  if (!current) return {true, 0};
  const long long last = static_cast<long long>(resultCount) - 1;
  // Moves are clamped to the result range. With 10 results and 4 columns, Down from 8 gives 12,
  // which is clamped to 9.
  const long long moved = std::clamp(static_cast<long long>(*current) + step, 0LL, last);
  return {true, static_cast<std::size_t>(moved)};
}

// Returns the scroll offset that just brings the row into view. It aligns the row's top when the
// row is above the viewport and its bottom when it is below, and returns nullopt when no scroll is
// needed. A row taller than the viewport that starts above it is aligned by its top.
std::optional<double> revealRowOffset(double rowTop, double rowBottom, double offset, double viewportHeight) {
  if (rowTop < offset) return rowTop;
  if (rowBottom > offset + viewportHeight) return rowBottom - viewportHeight;
  return std::nullopt;
}

std::string controlShortcutLabel(const std::string& keyText) { return "Ctrl + " + keyText; }

}  // namespace velmo::kit
