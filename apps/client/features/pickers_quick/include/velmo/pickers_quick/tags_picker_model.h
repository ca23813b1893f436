#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "velmo/pickers/tags_picker_session.h"

namespace velmo {

// The Tags picker's state for its view, over the stored tags of PickerData.
// Choosing a tag (`tagChosen`) or Clear (`clearChosen`) goes to the caller,
// which writes; the picker stays open. Only "New tag" writes, through
// PickerData, and then reports the new tag as chosen.
class TagsPickerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList directNames READ directNames WRITE setDirectNames NOTIFY inputsChanged)
  Q_PROPERTY(QStringList inheritedNames READ inheritedNames WRITE setInheritedNames NOTIFY inputsChanged)
  // Tags some but not all of the selected tasks carry.
  Q_PROPERTY(QStringList partialNames READ partialNames WRITE setPartialNames NOTIFY inputsChanged)
  Q_PROPERTY(bool allowRemovingDirect READ allowRemovingDirect WRITE setAllowRemovingDirect NOTIFY inputsChanged)
  Q_PROPERTY(bool showClear READ showClear WRITE setShowClear NOTIFY inputsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY rowsChanged)
  // {kind: "tag" | "create" | "clear", id, name, label, mark: "none" | "applied" | "partial", inherited}
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY rowsChanged)
  Q_PROPERTY(bool creating READ creating NOTIFY rowsChanged)

 public:
  explicit TagsPickerModel(QObject* parent = nullptr);
  ~TagsPickerModel() override;

  QStringList directNames() const { return direct_; }
  void setDirectNames(const QStringList& names);
  QStringList inheritedNames() const { return inherited_; }
  void setInheritedNames(const QStringList& names);
  QStringList partialNames() const { return partial_; }
  void setPartialNames(const QStringList& names);
  bool allowRemovingDirect() const { return allowRemovingDirect_; }
  void setAllowRemovingDirect(bool allow);
  bool showClear() const { return showClear_; }
  void setShowClear(bool show);
  QString query() const { return query_; }
  void setQuery(const QString& query);

  QVariantList rows() const;
  int highlightedIndex() const;
  bool creating() const { return session_->creating(); }

  Q_INVOKABLE void moveHighlight(int step);
  Q_INVOKABLE void hover(int index);
  Q_INVOKABLE void activateHighlighted();
  Q_INVOKABLE void activateRow(int index);

 Q_SIGNALS:
  void inputsChanged();
  void rowsChanged();
  void tagChosen(const QString& id, const QString& name);
  void clearChosen();

 private:
  void restart();

  QStringList direct_;
  QStringList inherited_;
  QStringList partial_;
  bool allowRemovingDirect_ = true;
  bool showClear_ = false;
  QString query_;
  std::unique_ptr<TagsPickerSession> session_;
};

}  // namespace velmo
