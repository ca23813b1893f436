/*
 * Keeps the editable list of a task's direct tag names with a case-folded name-to-id map, and
 * reconciles user edits with saves and incoming stored tags. apply and removeLast change the
 * names, mark the list as changed by the user and notify. beginSave hands out an increasing
 * generation; acknowledgeSave and failSave act only for the latest one, so an answer to an older
 * save is ignored. syncIfChanged takes new stored tags only when they differ, no save is pending
 * and the user has not edited since.
 */
#include "velmo/pickers/direct_tags_editor.h"

#include <algorithm>

#include "velmo/pickers/tags_field_context.h"
#include "velmo/tasks/domain/lower_case.h"

namespace velmo {

DirectTagsEditor::DirectTagsEditor(const std::vector<Tag>& storedTags) {
  for (const Tag& tag : storedTags) {
    tagIdsByKey_[caseFolded(tag.name)] = tag.id;
    names_.push_back(tag.name);
  }
}

bool DirectTagsEditor::apply(const Tag& tag) {
  // Duplicates are found by case-folded name, so "Work" and "work" count as one tag and the second
  // is refused.
  if (std::ranges::any_of(names_, [&](const std::string& name) { return sameTagName(name, tag.name); })) return false;
  tagIdsByKey_[caseFolded(tag.name)] = tag.id;
  names_.push_back(tag.name);
  changedByUser_ = true;
  notify();
  return true;
}

bool DirectTagsEditor::removeLast() {
  if (names_.empty()) return false;
  // Only the name is dropped; its id can stay in tagIdsByKey_, but resolvedTagIds no longer
  // reaches it.
  names_.pop_back();
  changedByUser_ = true;
  notify();
  return true;
}

std::vector<std::string> DirectTagsEditor::resolvedTagIds() const {
  std::vector<std::string> ids;
  for (const std::string& name : names_) {
    const auto found = tagIdsByKey_.find(caseFolded(name));
    // Names without an id in the map are skipped, so the result can be shorter than names_.
    if (found != tagIdsByKey_.end()) ids.push_back(found->second);
  }
  return ids;
}

DirectTagsEditor::Generation DirectTagsEditor::beginSave() { return ++saveGeneration_; }

void DirectTagsEditor::acknowledgeSave(Generation generation) {
  if (generation != saveGeneration_) return;
  acknowledgedGeneration_ = generation;
  changedByUser_ = false;
}

void DirectTagsEditor::failSave(Generation generation, const std::vector<Tag>& storedTags) {
  if (generation != saveGeneration_) return;
  // On failure the list falls back to the stored tags, which also clears changedByUser_ and
  // notifies.
  syncFrom(storedTags);
  acknowledgedGeneration_ = generation;
}

bool DirectTagsEditor::syncIfChanged(const std::vector<Tag>& newTags, const std::vector<Tag>& oldTags) {
  if (sameTags(newTags, oldTags) || savePending() || changedByUser_) return false;
  syncFrom(newTags);
  return true;
}

void DirectTagsEditor::syncFrom(const std::vector<Tag>& storedTags) {
  tagIdsByKey_.clear();
  names_.clear();
  for (const Tag& tag : storedTags) {
    tagIdsByKey_[caseFolded(tag.name)] = tag.id;
    names_.push_back(tag.name);
  }
  changedByUser_ = false;
  notify();
}

bool DirectTagsEditor::sameTags(const std::vector<Tag>& left, const std::vector<Tag>& right) {
  // Equality needs the same length and the same order; the same tags in another order count as
  // different.
  return std::ranges::equal(left, right,
                            [](const Tag& a, const Tag& b) { return a.id == b.id && a.name == b.name; });
}

}  // namespace velmo
