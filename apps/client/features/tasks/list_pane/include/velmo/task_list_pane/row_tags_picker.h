#pragma once

#include <functional>
#include <string>
#include <vector>

#include "velmo/tasks/models/task.h"
#include "velmo/tasks/requests/task_update_requests.h"

namespace velmo {

// The row tags picker's side without a view: the tags of one task or of a
// selection, and what a toggle or a clear writes. Every change starts from
// the targets' tags as the list shows them at that moment, not from a copy
// taken when the picker opened, so a tag that sync added meanwhile stays.
// Tag names compare case-folded, as the repository does.
class RowTagsPicker {
 public:
  // Reads the targets as the list shows them now (a target gone is left out).
  using ReadTargets = std::function<std::vector<Task>()>;

  explicit RowTagsPicker(ReadTargets targets);

  // Every target carries the name (true with no targets).
  bool isApplied(const std::string& tagName) const;
  // Some target carries it, not every one.
  bool isPartlyApplied(const std::string& tagName) const;
  // One target: its names; several: the first one's names every target carries.
  std::vector<std::string> selectedTagNames() const;
  // Some target has a tag of its own.
  bool canClear() const;

  // Takes the tag off every target when all carry it (in any letter case),
  // else adds it to those without it. One request per target, with its
  // whole list of names, every target reported.
  std::vector<TaskTagsUpdateRequest> toggle(const std::string& tagName) const;
  std::vector<TaskTagsUpdateRequest> clear() const;

 private:
  ReadTargets targets_;
};

}  // namespace velmo
