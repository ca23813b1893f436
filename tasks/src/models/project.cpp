/*
 * Builds Project and Area values from their field bundles, moving the strings in and collapsing
 * assigned tags so each tag id appears once. Both types derive isAvailable the same way: an
 * inactive status or being trashed forces false, otherwise a given flag wins and an absent one
 * means true.
 */
#include "velmo/tasks/models/project.h"

namespace velmo {
namespace {

// Example: active, not trashed and given nullopt gives true; given false gives false; trashed with
// given true gives false.
bool availability(bool isActive, bool isTrashed, std::optional<bool> given) {
  if (!isActive || isTrashed) return false;
  return given.value_or(true);
}

}  // namespace

Project::Project(Fields f)
    : id(std::move(f.id)),
      title(std::move(f.title)),
      areaId(std::move(f.areaId)),
      notes(std::move(f.notes)),
      when(std::move(f.when)),
      deadline(f.deadline),
      status(f.status),
      completedAt(f.completedAt),
      canceledAt(f.canceledAt),
      createdAt(f.createdAt),
      updatedAt(f.updatedAt),
      tags(canonicalAssignedTags(f.tags)),
      isTrashed(f.isTrashed),
      isAvailable(availability(f.status == ProjectStatus::active, f.isTrashed, f.isAvailable)) {}

std::vector<std::string> Project::tagIds() const {
  std::vector<std::string> ids;
  ids.reserve(tags.size());
  for (const Tag& tag : tags) ids.push_back(tag.id);
  return ids;
}

Area::Area(Fields f)
    : id(std::move(f.id)),
      title(std::move(f.title)),
      parentAreaId(std::move(f.parentAreaId)),
      notes(std::move(f.notes)),
      status(f.status),
      tags(canonicalAssignedTags(f.tags)),
      isTrashed(f.isTrashed),
      isAvailable(availability(f.status == AreaStatus::active, f.isTrashed, f.isAvailable)) {}

}  // namespace velmo
