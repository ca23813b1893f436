#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/tasks/models/tag.h"

namespace velmo {

// A project's or an area's own tags as its title area edits them: one tag
// added or removed at a time, each change saved as the complete list, while
// stored tags arriving from elsewhere replace the names only when no change of
// the user's is unsaved or unacknowledged.
class DirectTagsEditor {
 public:
  using Generation = std::uint64_t;

  explicit DirectTagsEditor(const std::vector<Tag>& storedTags);

  const std::vector<std::string>& names() const { return names_; }
  // Every change of the names.
  Observable<std::vector<std::string>> changes() const { return changes_.observable(); }
  bool changedByUser() const { return changedByUser_; }
  bool savePending() const { return saveGeneration_ != acknowledgedGeneration_; }

  // False, changing nothing, when a name already is the tag's name.
  bool apply(const Tag& tag);
  // False on an empty list.
  bool removeLast();
  // The ids of the current names, in order; names of unknown tags are left out.
  std::vector<std::string> resolvedTagIds() const;

  Generation beginSave();
  // The latest save was written; older acknowledgements are ignored.
  void acknowledgeSave(Generation generation);
  // The latest save failed: the stored tags come back, and the editor follows
  // later stored tags again.
  void failSave(Generation generation, const std::vector<Tag>& storedTags);

  // Follows new stored tags unless they are unchanged or a change of the
  // user's is unsaved or unacknowledged; returns whether it followed.
  bool syncIfChanged(const std::vector<Tag>& newTags, const std::vector<Tag>& oldTags);
  void syncFrom(const std::vector<Tag>& storedTags);

  static bool sameTags(const std::vector<Tag>& left, const std::vector<Tag>& right);

 private:
  void notify() const { changes_.emit(names_); }

  std::vector<std::string> names_;
  std::unordered_map<std::string, std::string> tagIdsByKey_;  // folded name to id
  Generation saveGeneration_ = 0;
  Generation acknowledgedGeneration_ = 0;
  bool changedByUser_ = false;
  Subject<std::vector<std::string>> changes_;
};

}  // namespace velmo
