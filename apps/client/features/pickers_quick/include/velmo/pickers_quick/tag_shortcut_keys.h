#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The tag letters of one task list, for its key handler: `handleKey` with a
// key and its modifiers answers whether a binding took it and raises what the
// list does (toggle a tag on the selection, filter by a tag, open the tags
// picker). The list writes: one "Change Tags" step through its write intents
// (`tagToggleRequests` gives the requests). The letters come from the stored
// tags of PickerData; a read-only list binds nothing, a list without tag
// filtering binds no Control+Alt letters.
class TagShortcutKeys : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY changed)
  Q_PROPERTY(bool canFilter READ canFilter WRITE setCanFilter NOTIFY changed)

 public:
  explicit TagShortcutKeys(QObject* parent = nullptr);

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);
  bool canFilter() const { return canFilter_; }
  void setCanFilter(bool canFilter);

  Q_INVOKABLE bool handleKey(int key, int modifiers);

 Q_SIGNALS:
  void changed();
  void toggleTag(const QString& id, const QString& name);
  void filterByTag(const QString& id, const QString& name);
  void openTagsPicker();

 private:
  bool readOnly_ = false;
  bool canFilter_ = false;
};

}  // namespace velmo
