#pragma once

// Where overlays (menus, submenus, popovers, floating panels) go inside the
// window's overlay, in logical pixels. Plain arithmetic, no view involved.

namespace velmo::kit {

struct KitRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  friend bool operator==(const KitRect&, const KitRect&) = default;
};

struct KitSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const KitSize&, const KitSize&) = default;
};

struct KitPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const KitPoint&, const KitPoint&) = default;
};

// Shared by menus and popovers: bottom values open below the trigger, top
// values above; start aligns left edges, end aligns right edges.
enum class AnchorAlignment { bottomStart, bottomEnd, topStart, topEnd };

inline constexpr double kOverlayGap = 4;
inline constexpr double kOverlayMargin = 8;

// Places a panel of `panel` size next to `anchor` inside an overlay of
// `overlay` size: flips above/below when the preferred side has no room and
// the other has, then clamps 8 inside the edges.
KitPoint placeAnchoredPanel(KitRect anchor, KitSize panel, KitSize overlay, AnchorAlignment alignment);

// A submenu opens right of its row, or left of it when the right side has no
// room and the left has; top aligned with the row; clamped 8 inside.
KitPoint placeSubmenuPanel(KitRect row, KitSize panel, KitSize overlay);

// The loose limit a panel is laid out in, so the clamp ranges never empty.
KitSize overlayPanelLimit(KitSize overlay);

// Menu panels are as wide as their content, within 180 to 320 (and the limit).
double menuPanelWidth(double naturalWidth, double overlayWidth);

// Popover panels: at least 160, at most the content width + 24; at most
// max(120, H - 64) high.
double popoverPanelWidth(double naturalWidth, double contentWidth, double overlayWidth);
double popoverMaxHeight(double overlayHeight);

// Floating panels: at most clamp(0.8 H, 240, maxHeight) high.
double floatingPanelMaxHeight(double windowHeight, double maxHeight);

// The corner of the panel nearest its trigger, the origin of its scale-in:
// 0 = left/top, 1 = right/bottom.
KitPoint anchoredScaleOrigin(AnchorAlignment alignment);

}  // namespace velmo::kit
