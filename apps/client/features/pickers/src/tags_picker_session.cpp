/*
 * Keeps a tag picker's rows and highlighted index in step with the tags and the typed query, and
 * turns activating the highlighted row into choosing a tag, creating one or clearing. Rows are the
 * matches first, then the create and clear rows at the indices options_ reports.
 */
#include "velmo/pickers/tags_picker_session.h"

#include <algorithm>

namespace velmo {

TagsPickerSession::TagsPickerSession(Config config) : config_(std::move(config)) { rebuild(true); }

void TagsPickerSession::setTags(std::vector<Tag> orderedTags) {
  tags_ = std::move(orderedTags);
  rebuild(false);
}

void TagsPickerSession::setQuery(std::string query) {
  query_ = std::move(query);
  rebuild(true);
}

// A new query resets the highlight to the initial row, while new tags keep the current index. Both
// clamp it, so with 5 rows an index of 7 becomes 4, and with no rows it is 0.
void TagsPickerSession::rebuild(bool resetHighlight) {
  options_ = tagsPickerOptions(tags_, query_, config_.showClear && static_cast<bool>(config_.onClear));
  if (resetHighlight) highlighted_ = options_.initialHighlight;
  const std::size_t count = options_.count();
  highlighted_ = count == 0 ? 0 : std::min(highlighted_, count - 1);
}

void TagsPickerSession::moveHighlight(int step) { highlighted_ = steppedTagsHighlight(highlighted_, step, options_.count()); }

void TagsPickerSession::activate() {
  if (creating_) return;
  if (highlighted_ < options_.matches.size()) {
    choose(options_.matches[highlighted_]);
  } else if (options_.createIndex() == highlighted_) {
    if (!config_.createTag) return;
    // Until createTag answers, activate does nothing; the callback returns without touching the
    // session once its weak copy of alive_ has expired.
    creating_ = true;
    std::weak_ptr<bool> alive = alive_;
    config_.createTag(options_.query, [this, alive](std::optional<Tag> created) {
      if (alive.expired()) return;
      if (created && config_.onSelected) config_.onSelected(*created);
      creating_ = false;
    });
  } else if (options_.clearIndex() == highlighted_ && config_.onClear) {
    config_.onClear();
  }
}

void TagsPickerSession::choose(const Tag& tag) {
  if (reportsTagChoice(config_.context, tag, config_.allowRemovingDirect) && config_.onSelected) {
    config_.onSelected(tag);
  }
}

}  // namespace velmo
