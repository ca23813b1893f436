/*
 * Pure helpers for the sidebar rail: whether the window fits the wide layout, which width to show,
 * which resize cursor to use, the reveal animation frame and which system list is selected.
 * SidebarResizeDrag holds one drag. start records the width, update adds deltas and returns the
 * clamped width, and end returns the final width and clears the drag, so later update or end calls
 * return nothing until the next start.
 */
#include "velmo/sidebar/sidebar_rail.h"

#include <algorithm>

namespace velmo {

bool usesWideSidebarLayout(double availableWidth) { return availableWidth >= kWideLayoutMinWidth; }

double sidebarRailWidth(std::optional<double> liveWidth, std::optional<double> storedWidth) {
  // A live width wins over a stored one, and with neither the rail uses the minimum; any choice is
  // then clamped, so a stored width above kSidebarMaxWidth comes back as kSidebarMaxWidth.
  const double width = liveWidth ? *liveWidth : storedWidth ? *storedWidth : kSidebarMinWidth;
  return std::clamp(width, kSidebarMinWidth, kSidebarMaxWidth);
}

SidebarResizeCursor sidebarResizeCursor(double width) {
  if (width <= kSidebarMinWidth) return SidebarResizeCursor::rightOnly;
  if (width >= kSidebarMaxWidth) return SidebarResizeCursor::leftOnly;
  return SidebarResizeCursor::both;
}

void SidebarResizeDrag::start(double currentWidth) {
  startWidth_ = currentWidth;
  distance_ = 0;
}

// Dereferences startWidth_, so this is only valid between start and end; update and end check for
// an active drag before calling it.
double SidebarResizeDrag::width() const { return std::clamp(*startWidth_ + distance_, kSidebarMinWidth, kSidebarMaxWidth); }

std::optional<double> SidebarResizeDrag::update(double deltaX) {
  if (!startWidth_) return std::nullopt;
  distance_ += deltaX;
  return width();
}

std::optional<double> SidebarResizeDrag::end() {
  if (!startWidth_) return std::nullopt;
  const double committed = width();
  startWidth_.reset();
  return committed;
}

SidebarRevealFrame sidebarRevealFrame(double t) {
  // Values within 0.002 of either end snap to exactly 0 or 1, so the last frame is fully settled
  // and the first frame counts as hidden.
  if (t < 0.002) t = 0;
  if (t > 0.998) t = 1;
  // Opacity stays 0 for the first 15% and then rises linearly, so t = 0.575 gives (0.575 - 0.15) /
  // 0.85 = 0.5.
  const double opacity = t <= 0.15 ? 0 : (t - 0.15) / 0.85;
  // The offset runs from -12 at t = 0 to 0 at t = 1, and the last field is true only on the fully
  // collapsed frame.
  return {t, -(1 - t) * 12, opacity, t == 0};
}

int sidebarSelectedSystemIndex(int branchIndex, bool showsProject, bool showsArea, bool showsSmartList,
                               bool showsSearch) {
  // Returns -1 while a project, area, smart list or search is showing, so no system list is marked
  // selected; otherwise the branch index passes through.
  return showsProject || showsArea || showsSmartList || showsSearch ? -1 : branchIndex;
}

}  // namespace velmo
