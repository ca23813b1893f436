#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmo/tasks/domain/tag_inheritance.h"

namespace velmo {

// The direct and inherited tag names of one target as a tag control sees them.
// Names are compared under case folding, so "straße" and "STRASSE" agree.
class TagsFieldContext {
 public:
  TagsFieldContext() = default;
  TagsFieldContext(std::vector<std::string> directNames, std::vector<std::string> inheritedNames);
  // From the tags a target inherits, as TaskRelationshipSnapshot lists them.
  TagsFieldContext(std::vector<std::string> directNames, const std::vector<InheritedTag>& inheritedTags);

  const std::vector<std::string>& directNames() const { return directNames_; }
  const std::vector<std::string>& inheritedNames() const { return inheritedNames_; }

  bool isDirect(std::string_view name) const;
  bool isInherited(std::string_view name) const;
  bool isApplied(std::string_view name) const { return isDirect(name) || isInherited(name); }

 private:
  std::vector<std::string> directNames_;
  std::vector<std::string> inheritedNames_;
  std::vector<std::string> foldedDirect_;
  std::vector<std::string> foldedInherited_;
};

// Whether two tag names are the same name.
bool sameTagName(std::string_view left, std::string_view right);

}  // namespace velmo
