/*
 * Turns key presses into tag shortcut signals. For each A–Z press without Meta, it builds a fresh
 * TagShortcutModule from the current ordered tags and the read-only and filter flags. It finds the
 * binding whose keys match and emits toggleTag, filterByTag or openTagsPicker instead of running
 * the module's own callbacks. readOnly_ and canFilter_ are the only state it keeps.
 */
#include "velmo/pickers_quick/tag_shortcut_keys.h"

#include "velmo/pickers/tag_shortcuts.h"
#include "velmo/pickers_quick/picker_data.h"
#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

TagShortcutKeys::TagShortcutKeys(QObject* parent) : QObject(parent) {}

void TagShortcutKeys::setReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  Q_EMIT changed();
}

void TagShortcutKeys::setCanFilter(bool canFilter) {
  if (canFilter == canFilter_) return;
  canFilter_ = canFilter;
  Q_EMIT changed();
}

bool TagShortcutKeys::handleKey(int key, int modifiers) {
  // Non-letter keys return false, leaving them to other handlers.
  if (key < Qt::Key_A || key > Qt::Key_Z) return false;
  const Qt::KeyboardModifiers held = Qt::KeyboardModifiers::fromInt(static_cast<Qt::KeyboardModifiers::Int>(modifiers));
  // Any press holding Meta is left unhandled.
  if (held.testFlag(Qt::MetaModifier)) return false;
  const ShortcutKeys pressed{static_cast<char>('A' + (key - Qt::Key_A)), held.testFlag(Qt::ControlModifier),
                             held.testFlag(Qt::AltModifier), held.testFlag(Qt::ShiftModifier)};
  // The module decides what is bound; its actions are this object's signals.
  std::optional<TagShortcutIntent> matched;
  TagShortcutModule module(TagShortcutModule::Config{
      .target = {},
      .applyTagUpdates = {},
      .tags = PickerData::instance().orderedTags(),
      .readOnly = readOnly_,
      .onFilterByTag = canFilter_ ? std::function<void(const Tag&)>([](const Tag&) {}) : nullptr,
      .onOpenTagsPicker = [] {}});
  for (const TagShortcutBinding& binding : module.bindings()) {
    // There is no break, so when several bindings match, the last one wins.
    if (binding.keys == pressed) matched = binding.intent;
  }
  if (!matched) return false;
  if (const auto* toggle = std::get_if<ToggleTagShortcutIntent>(&*matched)) {
    Q_EMIT toggleTag(toQString(toggle->tag.id), toQString(toggle->tag.name));
  } else if (const auto* filter = std::get_if<FilterTagShortcutIntent>(&*matched)) {
    Q_EMIT filterByTag(toQString(filter->tag.id), toQString(filter->tag.name));
  } else {
    Q_EMIT openTagsPicker();
  }
  return true;
}

}  // namespace velmo
