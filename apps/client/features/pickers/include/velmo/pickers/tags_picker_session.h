#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/pickers/tags_picker_options.h"

namespace velmo {

// The tags picker while it is shown: its query, highlight and the one tag it
// may create. Choices go to the caller; only creating a tag from the query
// writes, through `createTag`, and a second Enter while that write runs does
// nothing, so two quick Enters make one tag.
class TagsPickerSession {
 public:
  using TagCreated = std::function<void(std::optional<Tag>)>;
  struct Config {
    TagsFieldContext context;
    bool allowRemovingDirect = false;
    bool showClear = false;
    std::function<void(const Tag&)> onSelected;
    std::function<void()> onClear;
    std::function<void(const std::string& name, TagCreated done)> createTag;
  };

  explicit TagsPickerSession(Config config);

  // The tags in tree order, replaced whenever the stored tags change.
  void setTags(std::vector<Tag> orderedTags);
  void setQuery(std::string query);

  const TagsPickerOptions& options() const { return options_; }
  std::size_t highlighted() const { return highlighted_; }
  bool creating() const { return creating_; }

  void moveHighlight(int step);
  // The pointer on a row.
  void highlight(std::size_t index) {
    if (index < options_.count()) highlighted_ = index;
  }
  void activate();
  void choose(const Tag& tag);

 private:
  void rebuild(bool resetHighlight);

  Config config_;
  std::vector<Tag> tags_;
  std::string query_;
  TagsPickerOptions options_;
  std::size_t highlighted_ = 0;
  bool creating_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
