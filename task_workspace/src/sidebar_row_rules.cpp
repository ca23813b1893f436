/*
 * Pure rules that turn row flags into a sidebar visual state, its transition time, the colours of
 * quick-action buttons and a tooltip string.
 */
#include "velmo/task_workspace/sidebar_row_rules.h"

namespace velmo {

SidebarVisualState sidebarVisualState(bool isDropHighlighted, bool isActive, bool isHovered, bool isDragActive) {
  // A drop highlight outranks the active state, which outranks hover. Hover is ignored while a
  // drag is active.
  if (isDropHighlighted) return SidebarVisualState::dropHighlighted;
  if (isActive) return SidebarVisualState::active;
  if (isHovered && !isDragActive) return SidebarVisualState::hovered;
  return SidebarVisualState::idle;
}

std::chrono::milliseconds sidebarStyleTransition(SidebarVisualState next, bool isDragActive) {
  // Changes snap instantly during drags and into idle or hovered, and take 120 ms into active or
  // drop-highlighted.
  if (isDragActive || next == SidebarVisualState::idle || next == SidebarVisualState::hovered) {
    return std::chrono::milliseconds(0);
  }
  return std::chrono::milliseconds(120);
}

QuickActionBackground quickActionBackground(bool pressed, bool selected, bool hovered) {
  if (pressed) return QuickActionBackground::pressed;
  if (selected) return QuickActionBackground::selected;
  if (hovered) return QuickActionBackground::hovered;
  return QuickActionBackground::transparent;
}

QuickActionForeground quickActionForeground(bool selected, bool hovered, bool pressed, bool focused) {
  if (selected) return QuickActionForeground::secondary;
  if (hovered || pressed || focused) return QuickActionForeground::primary;
  return QuickActionForeground::tertiary;
}

std::string quickActionTooltip(const std::string& label, const std::vector<std::string>& shortcutKeys) {
  if (shortcutKeys.empty()) return label;
  // Keys are appended after "Ctrl+" with no separator, so label "Add" with keys {"Shift", "N"}
  // gives "Add  Ctrl+ShiftN".
  std::string text = label + "  Ctrl+";
  for (const auto& key : shortcutKeys) text += key;
  return text;
}

}  // namespace velmo
