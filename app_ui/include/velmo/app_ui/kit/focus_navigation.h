#pragma once

#include <optional>
#include <span>

#include "velmo/app_ui/kit/overlay_geometry.h"

// Which control takes the focus next in menus and popovers.

namespace velmo::kit {

struct MenuRowState {
  bool enabled = false;
  bool selected = false;
  bool isSeparator = false;
};

// The row focused when a menu list opens: the first enabled selected item,
// else the first enabled item, else none.
std::optional<std::size_t> initialMenuFocusIndex(std::span<const MenuRowState> rows);

// Arrow Up/Down inside one menu level: the next enabled item in list order,
// none at the ends (menus do not wrap).
std::optional<std::size_t> nextMenuFocusIndex(std::span<const MenuRowState> rows, std::size_t current, bool down);

// A popover's Arrow Down/Up: among the focusable controls (their rectangles),
// the nearest one in the next visual row below/above the current one, closest
// by horizontal centre; none when no row lies that way.
std::optional<std::size_t> adjacentRowControl(std::span<const KitRect> controls, std::size_t current, bool down);

}  // namespace velmo::kit
