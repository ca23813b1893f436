/*
 * Positions floating panels (anchored popups and submenus) inside an overlay and bounds their
 * size. Placement first takes the side implied by the alignment. It flips to the other side only
 * when the preferred side overflows and the other side fits within kOverlayMargin. It then clamps
 * the result into the overlay less the margin. The width and height helpers cap natural sizes to
 * the overlay minus both margins. The scale origin tells which corner a panel grows from.
 */
#include "velmo/app_ui/kit/overlay_geometry.h"

#include <algorithm>

namespace velmo::kit {
namespace {

bool opensBelow(AnchorAlignment alignment) {
  return alignment == AnchorAlignment::bottomStart || alignment == AnchorAlignment::bottomEnd;
}

bool alignsStart(AnchorAlignment alignment) {
  return alignment == AnchorAlignment::bottomStart || alignment == AnchorAlignment::topStart;
}

// std::clamp with a range that may be empty: the low end wins then.
double clampInto(double value, double low, double high) { return std::max(low, std::min(value, high)); }

}  // namespace

KitPoint placeAnchoredPanel(KitRect anchor, KitSize panel, KitSize overlay, AnchorAlignment alignment) {
  const double w = panel.width;
  const double h = panel.height;
  const double aboveY = anchor.top() - h - kOverlayGap;
  const double belowY = anchor.bottom() + kOverlayGap;
  double x = alignsStart(alignment) ? anchor.left() : anchor.right() - w;
  double y = opensBelow(alignment) ? belowY : aboveY;
  // The panel flips up only if below overflows and above fits, and flips down under the mirrored
  // condition. If neither side fits, the preferred side is kept and the clamp pulls the panel in.
  if (y + h > overlay.height - kOverlayMargin && aboveY >= kOverlayMargin) {
    y = aboveY;
  } else if (y < kOverlayMargin && belowY + h <= overlay.height - kOverlayMargin) {
    y = belowY;
  }
  // When the panel is wider than the overlay allows, clampInto lets the low bound win, so the
  // panel sits at the left margin.
  x = clampInto(x, kOverlayMargin, overlay.width - w - kOverlayMargin);
  y = clampInto(y, kOverlayMargin, overlay.height - h - kOverlayMargin);
  return {x, y};
}

KitPoint placeSubmenuPanel(KitRect row, KitSize panel, KitSize overlay) {
  double x = row.right() + kOverlayGap;
  // A submenu opens to the right of its row and moves to the left only when the right side
  // overflows and the left side fits.
  if (x + panel.width > overlay.width - kOverlayMargin && row.left() - panel.width - kOverlayGap >= kOverlayMargin) {
    x = row.left() - panel.width - kOverlayGap;
  }
  const double y = clampInto(row.top(), kOverlayMargin, overlay.height - panel.height - kOverlayMargin);
  x = clampInto(x, kOverlayMargin, overlay.width - panel.width - kOverlayMargin);
  return {x, y};
}

KitSize overlayPanelLimit(KitSize overlay) {
  return {std::max(0.0, overlay.width - 2 * kOverlayMargin), std::max(0.0, overlay.height - 2 * kOverlayMargin)};
}

double menuPanelWidth(double naturalWidth, double overlayWidth) {
  const double limit = overlayPanelLimit({overlayWidth, 0}).width;
  // The natural width is held to 180..320, then capped to the overlay limit, which can take the
  // result below 180.
  return std::min(std::clamp(naturalWidth, 180.0, 320.0), limit);
}

double popoverPanelWidth(double naturalWidth, double contentWidth, double overlayWidth) {
  const double limit = overlayPanelLimit({overlayWidth, 0}).width;
  // Keeping widest at least 160 means the clamp range is never inverted. For example, content 100
  // gives widest 160, so natural 300 becomes 160.
  const double widest = std::max(160.0, contentWidth + 24);
  return std::min(std::clamp(naturalWidth, 160.0, widest), limit);
}

double popoverMaxHeight(double overlayHeight) { return std::max(120.0, overlayHeight - 64); }

double floatingPanelMaxHeight(double windowHeight, double maxHeight) {
  // The height is 80% of the window, at least 240 and at most maxHeight, unless maxHeight is below
  // 240. For example, window 1000 with max 600 gives 600.
  return std::clamp(0.8 * windowHeight, 240.0, std::max(240.0, maxHeight));
}

KitPoint anchoredScaleOrigin(AnchorAlignment alignment) {
  // The result is a 0 or 1 fraction of the panel size. Start-aligned panels grow from the left,
  // and panels opening below grow from the top.
  return {alignsStart(alignment) ? 0.0 : 1.0, opensBelow(alignment) ? 0.0 : 1.0};
}

}  // namespace velmo::kit
