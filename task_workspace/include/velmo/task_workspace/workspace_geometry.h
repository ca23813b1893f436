#pragma once

namespace velmo {

// A point in logical pixels; drags keep theirs in window coordinates.
struct WorkspacePoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const WorkspacePoint&, const WorkspacePoint&) = default;
};

inline WorkspacePoint operator-(WorkspacePoint a, WorkspacePoint b) { return {a.x - b.x, a.y - b.y}; }
inline WorkspacePoint operator+(WorkspacePoint a, WorkspacePoint b) { return {a.x + b.x, a.y + b.y}; }

// An axis-aligned rectangle in logical pixels. Its left and top edges belong to
// it, its right and bottom edges do not, so two rectangles that touch never
// both contain a point.
struct WorkspaceRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;

  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool contains(WorkspacePoint p) const { return p.x >= left && p.x < right() && p.y >= top && p.y < bottom(); }
  friend bool operator==(const WorkspaceRect&, const WorkspaceRect&) = default;
};

}  // namespace velmo
