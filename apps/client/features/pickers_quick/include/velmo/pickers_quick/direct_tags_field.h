#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

#include "velmo/pickers/direct_tags_editor.h"

namespace velmo {

// The own tags of a project or an area in its page's title area: a
// DirectTagsEditor over the stored tags PickerData follows. Each change asks
// its page to save the complete list (`saveRequested`); the page writes it,
// as one undo step, and answers with `saveFinished`. Stored tags arriving
// meanwhile replace the names only when no change of the user's is pending.
class DirectTagsField : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "project" or "area".
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY ownerChanged)
  Q_PROPERTY(QString ownerId READ ownerId WRITE setOwnerId NOTIFY ownerChanged)
  Q_PROPERTY(QStringList names READ names NOTIFY namesChanged)
  // The names the owner inherits from the areas above it.
  Q_PROPERTY(QStringList inheritedNames READ inheritedNames NOTIFY namesChanged)
  Q_PROPERTY(bool savePending READ savePending NOTIFY namesChanged)

 public:
  explicit DirectTagsField(QObject* parent = nullptr);

  QString kind() const { return kind_; }
  void setKind(const QString& kind);
  QString ownerId() const { return ownerId_; }
  void setOwnerId(const QString& id);
  QStringList names() const;
  QStringList inheritedNames() const;
  bool savePending() const { return editor_->savePending(); }

  // A tag chosen in the tags picker; false when the owner has it already.
  Q_INVOKABLE bool addTag(const QString& tagId);
  Q_INVOKABLE bool removeLast();
  Q_INVOKABLE void saveFinished(int generation, bool saved);

 Q_SIGNALS:
  void ownerChanged();
  void namesChanged();
  void saveRequested(const QStringList& tagIds, int generation);

 private:
  void restart();
  void storedChanged();
  void save();

  QString kind_ = QStringLiteral("project");
  QString ownerId_;
  std::vector<Tag> stored_;
  std::unique_ptr<DirectTagsEditor> editor_ = std::make_unique<DirectTagsEditor>(std::vector<Tag>{});
};

}  // namespace velmo
