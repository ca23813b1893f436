/*
 * Holds the keyboard focus rules for menus and grids of controls. A menu row takes focus when it
 * is enabled and is not a separator; initial focus prefers a selected row, and stepping skips
 * unfocusable rows without wrapping. Vertical moves between controls find the nearest visual row
 * beyond the current control, then pick the control in that row whose centre is closest
 * horizontally.
 */
#include "velmo/app_ui/kit/focus_navigation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmo::kit {
namespace {

bool focusable(const MenuRowState& row) { return row.enabled && !row.isSeparator; }

}  // namespace

std::optional<std::size_t> initialMenuFocusIndex(std::span<const MenuRowState> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (focusable(rows[i]) && rows[i].selected) return i;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (focusable(rows[i])) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> nextMenuFocusIndex(std::span<const MenuRowState> rows, std::size_t current, bool down) {
  if (down) {
    for (std::size_t i = current + 1; i < rows.size(); ++i) {
      if (focusable(rows[i])) return i;
    }
  } else {
    // With the post-decrement test the loop stops after index 0; a current past the end starts
    // from the last row.
    for (std::size_t i = std::min(current, rows.size()); i-- > 0;) {
      if (focusable(rows[i])) return i;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> adjacentRowControl(std::span<const KitRect> controls, std::size_t current, bool down) {
  if (current >= controls.size()) return std::nullopt;
  const KitRect r = controls[current];
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (i == current) continue;
    // The 0.5 tolerance lets touching or slightly overlapping rectangles still count as the next
    // row.
    const bool beyond = down ? controls[i].top() >= r.bottom() - 0.5 : controls[i].bottom() <= r.top() + 0.5;
    if (beyond) candidates.push_back(i);
  }
  if (candidates.empty()) return std::nullopt;
  auto edge = [&](std::size_t i) { return down ? controls[i].top() : controls[i].bottom(); };
  const auto rowEdgeIt = down ? std::min_element(candidates.begin(), candidates.end(),
                                                 [&](auto a, auto b) { return edge(a) < edge(b); })
                              : std::max_element(candidates.begin(), candidates.end(),
                                                 [&](auto a, auto b) { return edge(a) < edge(b); });
  const double rowEdge = edge(*rowEdgeIt);
  const double centre = r.x + r.width / 2;
  std::optional<std::size_t> best;
  double bestDistance = 0;
  for (std::size_t i : candidates) {
    // Controls whose edge lies within 0.5 of the nearest edge form the target row; with the strict
    // less-than, ties go to the lowest index.
    if (std::abs(edge(i) - rowEdge) > 0.5) continue;
    const double distance = std::abs(controls[i].x + controls[i].width / 2 - centre);
    if (!best || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace velmo::kit
