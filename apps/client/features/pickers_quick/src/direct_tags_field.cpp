/*
 * Edits the own tags of one area or project for a field in its view. Setting the kind or the owner
 * id reloads the stored tags from PickerData and starts a fresh DirectTagsEditor, and catalog
 * changes resync that editor. Each add or remove asks the host to write through `saveRequested`
 * with the resolved ids and a generation. The host answers with `saveFinished` and that
 * generation, so the editor can confirm the save or roll it back.
 */
#include "velmo/pickers_quick/direct_tags_field.h"

#include "velmo/pickers_quick/picker_data.h"
#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

DirectTagsField::DirectTagsField(QObject* parent) : QObject(parent) {
  connect(&PickerData::instance(), &PickerData::catalogChanged, this, &DirectTagsField::storedChanged);
}

void DirectTagsField::setKind(const QString& kind) {
  if (kind == kind_) return;
  kind_ = kind;
  restart();
}

void DirectTagsField::setOwnerId(const QString& id) {
  if (id == ownerId_) return;
  ownerId_ = id;
  restart();
}

void DirectTagsField::restart() {
  // An owner that is not found, or not delivered yet, starts the editor with no tags.
  stored_ = PickerData::instance().ownTagsOf(kind_, ownerId_).value_or(std::vector<Tag>{});
  editor_ = std::make_unique<DirectTagsEditor>(stored_);
  Q_EMIT ownerChanged();
  Q_EMIT namesChanged();
}

void DirectTagsField::storedChanged() {
  const auto now = PickerData::instance().ownTagsOf(kind_, ownerId_);
  // If the owner is missing from the new catalog, the stored tags and the editor are left as they
  // were.
  if (!now) return;
  // The previous list lets the editor tell whether the stored tags really moved. Names are only
  // signalled when syncIfChanged reports a change.
  const std::vector<Tag> previous = std::exchange(stored_, *now);
  if (editor_->syncIfChanged(stored_, previous)) Q_EMIT namesChanged();
}

QStringList DirectTagsField::names() const {
  QStringList names;
  for (const std::string& name : editor_->names()) names.append(toQString(name));
  return names;
}

QStringList DirectTagsField::inheritedNames() const {
  const std::string id = toStdString(ownerId_);
  const TaskRelationshipSnapshot& relationships = PickerData::instance().relationships();
  QStringList names;
  // Any kind other than "area" is looked up as a project.
  for (const InheritedTag& inherited : kind_ == QLatin1String("area") ? relationships.inheritedTagsForArea(id)
                                                                       : relationships.inheritedTagsForProject(id)) {
    names.append(toQString(inherited.tag.name));
  }
  return names;
}

bool DirectTagsField::addTag(const QString& tagId) {
  const std::string id = toStdString(tagId);
  const auto& tags = PickerData::instance().orderedTags();
  const auto found = std::ranges::find(tags, id, &Tag::id);
  // An unknown tag id, or an apply the editor refuses, returns false and requests no save.
  if (found == tags.end() || !editor_->apply(*found)) return false;
  save();
  return true;
}

bool DirectTagsField::removeLast() {
  if (!editor_->removeLast()) return false;
  save();
  return true;
}

void DirectTagsField::save() {
  const auto generation = editor_->beginSave();
  QStringList ids;
  for (const std::string& id : editor_->resolvedTagIds()) ids.append(toQString(id));
  // The view gets the new names before the host has answered the save.
  Q_EMIT namesChanged();
  Q_EMIT saveRequested(ids, static_cast<int>(generation));
}

void DirectTagsField::saveFinished(int generation, bool saved) {
  // A negative generation is ignored before it is cast to the editor's generation type.
  if (generation < 0) return;
  const auto which = static_cast<DirectTagsEditor::Generation>(generation);
  if (saved) {
    editor_->acknowledgeSave(which);
  } else {
    // On failure the editor gets the owner's current stored tags, or the last known ones if the
    // owner is gone.
    editor_->failSave(which, PickerData::instance().ownTagsOf(kind_, ownerId_).value_or(stored_));
  }
  Q_EMIT namesChanged();
}

}  // namespace velmo
