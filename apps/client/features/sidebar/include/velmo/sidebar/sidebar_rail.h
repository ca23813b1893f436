#pragma once

#include <optional>

namespace velmo {

inline constexpr double kSidebarMinWidth = 260;
inline constexpr double kSidebarMaxWidth = 400;
inline constexpr double kSidebarDrawerWidth = 260;
inline constexpr double kWideLayoutMinWidth = 600;
inline constexpr double kSidebarResizeHandleWidth = 6;

// The wide layout (rail beside the page) from 600 logical pixels on; below,
// the sidebar lives in a drawer.
bool usesWideSidebarLayout(double availableWidth);

// The width being dragged, else the stored one, else 260; always within 260..400.
double sidebarRailWidth(std::optional<double> liveWidth, std::optional<double> storedWidth);

// Which way the handle's edge can still go.
enum class SidebarResizeCursor { rightOnly, leftOnly, both };
SidebarResizeCursor sidebarResizeCursor(double width);

// One resize drag of the handle: the width follows the pointer within the
// bounds, and the width reached is committed once, when the drag ends or is
// cancelled.
class SidebarResizeDrag {
 public:
  void start(double currentWidth);
  // The live width, or none when no drag started.
  std::optional<double> update(double deltaX);
  // The width to commit, or none when no drag started.
  std::optional<double> end();
  bool active() const { return startWidth_.has_value(); }

 private:
  double width() const;
  std::optional<double> startWidth_;
  double distance_ = 0;
};

// How the rail draws at a revealed fraction t (0 hidden, 1 shown).
struct SidebarRevealFrame {
  double widthFactor = 1;  // of the rail's width
  double offsetX = 0;      // the sidebar's shift, logical pixels
  double opacity = 1;
  bool hidden = false;     // not painted, not focusable, not read out
  bool operator==(const SidebarRevealFrame&) const = default;
};
SidebarRevealFrame sidebarRevealFrame(double t);

// The built-in list marked selected: the router's branch only while no
// project, area, smart list or search is what the page shows.
int sidebarSelectedSystemIndex(int branchIndex, bool showsProject, bool showsArea, bool showsSmartList,
                               bool showsSearch);

}  // namespace velmo
