#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/task_workspace/workspace_geometry.h"

namespace velmo {

// One section as measured during a drag: its top edge and the middles of its
// laid-out rows that are not dragged, all as window y values.
struct SectionInsertionSlot {
  std::string sectionId;
  double top = 0;
  std::vector<double> itemMidYs;
};

struct SectionInsertionBoundary {
  double y = 0;
  int index = 0;
};

// The section boundaries measured once when a section drag starts.
struct SectionInsertionSnapshot {
  std::vector<SectionInsertionBoundary> boundaries;
  double scrollOffset = 0;
  int trailingIndex = 0;
  int initialIndex = 0;
};

struct ItemMoveOperation {
  std::vector<std::string> itemIds;
  std::string sectionId;
  int insertionIndex = 0;
  friend bool operator==(const ItemMoveOperation&, const ItemMoveOperation&) = default;
};

struct SectionMoveOperation {
  std::string sectionId;
  int insertionIndex = 0;
  friend bool operator==(const SectionMoveOperation&, const SectionMoveOperation&) = default;
};

struct ListInsertionTarget {
  std::string sectionId;
  int index = 0;
  friend bool operator==(const ListInsertionTarget&, const ListInsertionTarget&) = default;
};

// The rows a drag started on `anchorId` carries: the whole selection in list
// order when the anchor is selected, else the anchor alone.
std::vector<std::string> draggedItemIdsForAnchor(const std::string& anchorId, const std::vector<std::string>& itemIds,
                                                 const std::vector<std::string>& selectedIds);

// Position of the first dragged id in the section, or the section's length.
int initialInsertionIndex(const std::vector<std::string>& draggedIds, const std::vector<std::string>& sectionItemIds);

std::optional<ListInsertionTarget> insertionTargetForY(const std::vector<SectionInsertionSlot>& slots, double y);

int sectionInsertionIndexForY(const SectionInsertionSnapshot& snapshot, double scrollOffset, double y);

std::optional<ItemMoveOperation> computeItemReorder(int insertionIndex, const std::string& sectionId,
                                                    const std::vector<std::string>& draggedIds,
                                                    const std::vector<std::string>& itemIds,
                                                    const std::vector<std::string>& sectionItemIds);

std::optional<SectionMoveOperation> computeSectionReorder(int insertionIndex, const std::string& sectionId,
                                                          const std::vector<std::string>& sectionIds);

}  // namespace velmo
