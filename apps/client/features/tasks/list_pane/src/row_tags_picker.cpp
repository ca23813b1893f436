/*
 * Answers tag questions about the rows a picker targets, and builds the tag writes for them. Every
 * query calls targets_ again, so answers follow the current rows. Tag names are compared through
 * caseFolded, while the writes keep each task's own spelling.
 */
#include "velmo/task_list_pane/row_tags_picker.h"

#include <algorithm>

#include "velmo/tasks/domain/lower_case.h"

namespace velmo {

namespace {

bool carries(const Task& task, const std::string& foldedName) {
  return std::ranges::any_of(task.tags, [&](const std::string& name) { return caseFolded(name) == foldedName; });
}

}  // namespace

RowTagsPicker::RowTagsPicker(ReadTargets targets) : targets_(std::move(targets)) {}

bool RowTagsPicker::isApplied(const std::string& tagName) const {
  const auto folded = caseFolded(tagName);
  const auto tasks = targets_();
  // With no targets, all_of is true, so an empty target list counts every tag as applied.
  return std::ranges::all_of(tasks, [&](const Task& task) { return carries(task, folded); });
}

bool RowTagsPicker::isPartlyApplied(const std::string& tagName) const {
  const auto folded = caseFolded(tagName);
  const auto tasks = targets_();
  const auto count = std::ranges::count_if(tasks, [&](const Task& task) { return carries(task, folded); });
  // Partly applied means at least one target but not all. For example, 2 of 3 tasks carrying the
  // tag gives true, and 3 of 3 gives false.
  return count > 0 && static_cast<std::size_t>(count) < tasks.size();
}

std::vector<std::string> RowTagsPicker::selectedTagNames() const {
  const auto tasks = targets_();
  if (tasks.empty()) return {};
  std::vector<std::string> names;
  // Only tags on the first task can be shared by all targets, so they are the candidates, in that
  // task's spelling and order.
  for (const auto& name : tasks.front().tags) {
    const auto folded = caseFolded(name);
    if (std::ranges::all_of(tasks, [&](const Task& task) { return carries(task, folded); })) names.push_back(name);
  }
  return names;
}

bool RowTagsPicker::canClear() const {
  const auto tasks = targets_();
  return std::ranges::any_of(tasks, [](const Task& task) { return !task.tags.empty(); });
}

std::vector<TaskTagsUpdateRequest> RowTagsPicker::toggle(const std::string& tagName) const {
  const auto folded = caseFolded(tagName);
  const auto tasks = targets_();
  // Toggling is all or nothing. If every target carries the tag, it is removed from all of them;
  // otherwise it is added to those lacking it. For example, tasks tagged {Work} and {} toggled
  // with "work" end as {Work} and {work}.
  const bool removing = std::ranges::all_of(tasks, [&](const Task& task) { return carries(task, folded); });
  std::vector<TaskTagsUpdateRequest> requests;
  for (const auto& task : tasks) {
    std::vector<std::string> names;
    for (const auto& name : task.tags) {
      if (!(removing && caseFolded(name) == folded)) names.push_back(name);
    }
    if (!removing && !carries(task, folded)) names.push_back(tagName);
    // Each task gets its own request with its full new tag list, even when that list is unchanged.
    requests.push_back({{task.id}, std::move(names)});
  }
  return requests;
}

std::vector<TaskTagsUpdateRequest> RowTagsPicker::clear() const {
  std::vector<TaskTagsUpdateRequest> requests;
  // Clearing writes an empty list for every target, including targets that already have no tags.
  for (const auto& task : targets_()) requests.push_back({{task.id}, {}});
  return requests;
}

}  // namespace velmo
