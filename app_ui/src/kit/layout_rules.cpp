/*
 * Computes page insets, centring gutters and the visible range of a horizontal strip of day cells,
 * along with a settings-card rule, a logo choice and a scroll-step chooser. Each day cell is 40
 * wide. A 12-wide gap precedes each position that is a multiple of seven, and a 4-wide gap
 * precedes the others, but the first shown cell has no gap. Forward and backward counting fit as
 * many cells as the width allows, but never fewer than seven unless fewer days remain. The range
 * functions build on these counts, while the other helpers stand alone.
 */
#include "velmo/app_ui/kit/layout_rules.h"

#include <algorithm>
#include <cmath>

namespace velmo::kit {
namespace {

constexpr double kCellWidth = 40;
constexpr std::size_t kMinimumCells = 7;

bool isWeekStart(std::size_t position) { return position % 7 == 0; }

// The count is raised to a week and then capped at the days that exist, so a narrow strip still
// shows seven cells without running past the list.
std::size_t atLeastSeven(std::size_t counted, std::size_t available) {
  return std::min(std::max(counted, kMinimumCells), available);
}

}  // namespace

PageInsets pageInsetsFor(double windowWidth) {
  // Breakpoints are checked widest first, and each result is horizontal then vertical. For
  // example, a window 800 wide gets {32, 32}.
  if (windowWidth >= 1024) return {40, 32};
  if (windowWidth >= 768) return {32, 32};
  if (windowWidth >= 640) return {24, 32};
  return {16, 24};
}

double pageGutterWidth(double pageWidth, PageInsets insets) {
  // Content is the page minus both insets, capped at kPageMaxContentWidth. The gutter is half of
  // what is left, so once the cap applies it grows beyond the inset. For example, page 1000 with
  // inset 40 gives content 920 (under the cap) and gutter 40.
  const double content = std::min(std::max(pageWidth - 2 * insets.horizontal, 0.0), kPageMaxContentWidth);
  return std::max(0.0, (pageWidth - content) / 2);
}

double centredColumnExtra(double width, double paddingLeft, double paddingRight, double maxWidth) {
  const double available = std::max(0.0, width - paddingLeft - paddingRight);
  // This is the space on each side beyond the padding once the column is capped at maxWidth. For
  // example, width 1000, padding 20 and 20, and max 800 give available 960 and extra 80.
  return std::max(0.0, available - std::min(maxWidth, available)) / 2;
}

double dayStripGapBefore(std::size_t position, bool firstShown) {
  if (firstShown) return 0;
  return isWeekStart(position) ? 12 : 4;
}

std::size_t dayStripCellsForward(std::size_t dayCount, std::size_t start, double width) {
  const std::size_t candidates = start < dayCount ? dayCount - start : 0;
  // A non-finite width (infinite or NaN) shows every remaining day.
  if (!std::isfinite(width)) return candidates;
  double total = 0;
  std::size_t counted = 0;
  for (std::size_t position = start; position < dayCount; ++position) {
    // For example, width 100 fits 40, then 40 + 4 + 40 = 84, then 128 breaks. That counts 2, which
    // atLeastSeven then raises.
    total += dayStripGapBefore(position, position == start) + kCellWidth;
    if (total > width) break;
    ++counted;
  }
  return atLeastSeven(counted, candidates);
}

std::size_t dayStripCellsBackward(std::size_t dayCount, double width) {
  // This mirrors the forward count, but it walks from the last day towards the first.
  if (!std::isfinite(width)) return dayCount;
  double total = 0;
  std::size_t counted = 0;
  for (std::size_t i = 0; i < dayCount; ++i) {
    // The gap between cell i (from the end) and the one after it.
    const double gap = i == 0 ? 0 : (isWeekStart(dayCount - i) ? 12 : 4);
    total += gap + kCellWidth;
    if (total > width) break;
    ++counted;
  }
  return atLeastSeven(counted, dayCount);
}

DayStripRange dayStripForwardRange(std::size_t dayCount, std::optional<std::size_t> today, double width) {
  const std::size_t fromStart = dayStripCellsForward(dayCount, 0, width);
  // The strip starts at day 0 when there is no today, today is 0, or the strip from day 0 already
  // reaches a full week past today. For example, today 3 with fromStart 10 keeps start 0, since 10
  // >= 3 + 7.
  if (!today || *today == 0 || fromStart >= *today + 7) return {0, fromStart};
  return {*today, dayStripCellsForward(dayCount, *today, width)};
}

DayStripRange dayStripBackwardRange(std::size_t dayCount, double width) {
  const std::size_t count = dayStripCellsBackward(dayCount, width);
  // The count never exceeds dayCount, so the first index cannot underflow, and the range always
  // ends at the last day.
  return {dayCount - count, count};
}

// A card stacks when the caller asks for it or when the inner width is below 560.
bool settingsCardStacks(double innerWidth, bool stacked) { return stacked || innerWidth < 560; }

std::string_view logoImageFor(double size) {
  return size <= 24 ? "logo_square_small.svg" : "logo_square.svg";
}

ScrollStep smoothScrollStep(double delta, double offset, double minExtent, double maxExtent,
                            std::optional<double> pendingTarget, bool animating) {
  const bool isAnimating = pendingTarget.has_value() && animating;
  // A zero delta always jumps. A delta under 20 jumps when no animation is running, so small wheel
  // steps move at once.
  if (delta == 0 || (!isAnimating && std::abs(delta) < 20)) return {ScrollStep::Kind::jump, std::clamp(offset + delta, minExtent, maxExtent)};
  // While animating, new deltas add to the pending target, so rapid wheel events accumulate
  // instead of restarting from the current offset.
  const double base = isAnimating ? *pendingTarget : offset;
  const double target = std::clamp(base + delta, minExtent, maxExtent);
  // When clamping leaves the target at the current offset, for example already at the end, nothing
  // happens.
  if (target == offset) return {ScrollStep::Kind::none, offset};
  return {ScrollStep::Kind::animate, target};
}

}  // namespace velmo::kit
