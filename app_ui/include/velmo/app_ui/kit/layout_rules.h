#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

// Sizes and fits of the kit's layouts: page insets and gutters, centred
// columns, the day strip's cell count, settings cards and the logo.

namespace velmo::kit {

struct PageInsets {
  double horizontal = 0;
  double vertical = 0;
  friend bool operator==(const PageInsets&, const PageInsets&) = default;
};

inline constexpr double kPageMaxContentWidth = 1152;

// Chosen by the window's width.
PageInsets pageInsetsFor(double windowWidth);

// The empty side gutter of a page W wide: the insets plus what the 1152
// column leaves.
double pageGutterWidth(double pageWidth, PageInsets insets);

// The extra side space of a centred column (`maxWidth`) inside padding.
double centredColumnExtra(double width, double paddingLeft, double paddingRight, double maxWidth);

// How many day cells fit from `start` going forward (or from the end going
// back) in `width`: 40 per cell, a gap of 12 before a week start and 4
// otherwise; at least 7, at most the days available.
std::size_t dayStripCellsForward(std::size_t dayCount, std::size_t start, double width);
std::size_t dayStripCellsBackward(std::size_t dayCount, double width);

struct DayStripRange {
  std::size_t first = 0;
  std::size_t count = 0;
  friend bool operator==(const DayStripRange&, const DayStripRange&) = default;
};
// Forward: from the start, or from today when today would lie too far right.
DayStripRange dayStripForwardRange(std::size_t dayCount, std::optional<std::size_t> today, double width);
DayStripRange dayStripBackwardRange(std::size_t dayCount, double width);
// The gap before a shown cell at list position `position` (0 for the first shown).
double dayStripGapBefore(std::size_t position, bool firstShown);

// A settings card stacks its control under the texts when asked or when the
// space inside it is below 560.
bool settingsCardStacks(double innerWidth, bool stacked);

// The logo image for a drawn size.
std::string_view logoImageFor(double size);

// A smooth wheel step: where the scroll view should go for a pointer scroll
// of `delta`, given the running animation's pending target.
struct ScrollStep {
  enum class Kind { jump, animate, none } kind = Kind::none;
  double target = 0;
};
ScrollStep smoothScrollStep(double delta, double offset, double minExtent, double maxExtent,
                            std::optional<double> pendingTarget, bool animating);

}  // namespace velmo::kit
