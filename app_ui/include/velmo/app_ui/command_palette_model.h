#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_ui/kit/command_palette_rules.h"

namespace velmo {

// The command palette's rows for a ListView: headings and items with fixed
// extents, the highlight, the keys and the announcements
// (velmo/app_ui/kit/command_palette_rules.h). Groups come from QML as
// [{id, title, items: [{id, title, subtitle?, highlightStart?, highlightEnd?,
// icon?, trailing?}]}].
class CommandPaletteModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList groups READ groups WRITE setGroups NOTIFY groupsChanged)
  Q_PROPERTY(int highlighted READ highlighted NOTIFY highlightedChanged)
  Q_PROPERTY(int itemCount READ itemCount NOTIFY groupsChanged)
  Q_PROPERTY(qreal contentExtent READ contentExtent NOTIFY groupsChanged)

 public:
  enum Role {
    HeadingRole = Qt::UserRole + 1,
    TitleRole,
    SubtitleRole,
    ItemIndexRole,
    ExtentRole,
    GroupIdRole,
    ItemIdRole,
    HighlightStartRole,
    HighlightEndRole,
    IconRole,
    TrailingRole,
    SemanticLabelRole,
  };

  explicit CommandPaletteModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QVariantList groups() const { return groups_; }
  void setGroups(const QVariantList& groups);
  int highlighted() const { return static_cast<int>(state_.highlighted()); }
  int itemCount() const { return static_cast<int>(state_.itemCount()); }
  qreal contentExtent() const { return state_.contentExtent(); }

  Q_INVOKABLE void queryChanged();
  // True when the key is consumed; `activateRequested` follows Enter.
  Q_INVOKABLE bool handleKey(int key, int modifiers, bool composing);
  // Pointer hover: no reveal, no announcement.
  Q_INVOKABLE void hoverItem(int itemIndex);
  Q_INVOKABLE int entryOfItem(int itemIndex) const;
  Q_INVOKABLE qreal entryStart(int entryIndex) const;
  // -1 when the highlighted row already shows.
  Q_INVOKABLE qreal revealOffset(qreal offset, qreal viewportHeight) const;
  Q_INVOKABLE QVariantMap item(int itemIndex) const;
  Q_INVOKABLE bool highlightRangeValid(int start, int end, int titleLength) const;

 Q_SIGNALS:
  void groupsChanged();
  void highlightedChanged();
  // A screen-reader announcement: the result count, or the highlighted row.
  void announce(const QString& text);
  // The highlight moved by key: scroll it into view.
  void revealRequested();
  void activateRequested(int itemIndex);

 private:
  QVariantMap itemAt(int itemIndex) const;

  kit::CommandPaletteState state_;
  QVariantList groups_;
  std::vector<QVariantMap> items_;  // by item index
};

}  // namespace velmo
