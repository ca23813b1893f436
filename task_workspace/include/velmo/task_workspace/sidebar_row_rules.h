#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace velmo {

enum class SidebarVisualState { idle, hovered, active, dropHighlighted };

// A drop highlight beats the active page, which beats hover; no hover look
// during a drag.
SidebarVisualState sidebarVisualState(bool isDropHighlighted, bool isActive, bool isHovered, bool isDragActive);

// Only becoming active (or highlighted) outside a drag animates, over 120 ms.
std::chrono::milliseconds sidebarStyleTransition(SidebarVisualState next, bool isDragActive);

enum class QuickActionBackground { transparent, hovered, selected, pressed };
enum class QuickActionForeground { tertiary, primary, secondary };

QuickActionBackground quickActionBackground(bool pressed, bool selected, bool hovered);
QuickActionForeground quickActionForeground(bool selected, bool hovered, bool pressed, bool focused);

// "Search  Ctrl+F": the label, two spaces and the keys with the primary
// modifier, or the label alone without keys.
std::string quickActionTooltip(const std::string& label, const std::vector<std::string>& shortcutKeys);

}  // namespace velmo
