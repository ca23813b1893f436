#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "velmo/pickers/when_picker_state.h"
#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

// The When picker's state for its view: set `when`, `today` and
// `enabledSlots`, then forward the search text, keys, hovers and clicks. A
// choice leaves through `chosen` (a When map, see picker_values.h) or
// `cleared`; nothing here writes.
class WhenPickerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap when READ when WRITE setWhen NOTIFY inputsChanged)
  Q_PROPERTY(QString today READ todayText WRITE setTodayText NOTIFY inputsChanged)
  Q_PROPERTY(QStringList enabledSlots READ enabledSlots WRITE setEnabledSlots NOTIFY inputsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY rowsChanged)
  // {id, kind: "option" | "today" | "date", label, icon, selected, trailingLabel}
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(QVariantList submenuItems READ submenuItems NOTIFY rowsChanged)
  Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY rowsChanged)
  Q_PROPERTY(bool submenuOpen READ submenuOpen NOTIFY rowsChanged)
  Q_PROPERTY(bool calendarExpanded READ calendarExpanded NOTIFY rowsChanged)
  Q_PROPERTY(QString calendarSelected READ calendarSelectedText NOTIFY inputsChanged)
  Q_PROPERTY(QString calendarLast READ calendarLastText NOTIFY inputsChanged)

 public:
  explicit WhenPickerModel(QObject* parent = nullptr);
  ~WhenPickerModel() override;

  QVariantMap when() const { return when_; }
  void setWhen(const QVariantMap& when);
  QDate today() const { return today_; }
  void setToday(const QDate& today);
  QString todayText() const { return isoDay(today()); }
  void setTodayText(const QString& text) { setToday(dayFromIso(text)); }
  QStringList enabledSlots() const { return enabledSlots_; }
  void setEnabledSlots(const QStringList& slots);
  QString query() const { return query_; }
  void setQuery(const QString& query);

  QVariantList rows() const;
  QVariantList submenuItems() const;
  int highlightedIndex() const;
  bool submenuOpen() const { return state_->submenuOpen(); }
  bool calendarExpanded() const { return state_->calendarExpanded(); }
  QDate calendarSelected() const;
  QDate calendarLast() const { return today_.addYears(10); }
  QString calendarSelectedText() const { return isoDay(calendarSelected()); }
  QString calendarLastText() const { return isoDay(calendarLast()); }

  Q_INVOKABLE void moveHighlight(int step);
  // The pointer on a row; leaving the Today row for another closes its
  // submenu 250 ms later unless the pointer reaches the submenu (`keepSubmenu`).
  Q_INVOKABLE void hover(int index);
  Q_INVOKABLE void keepSubmenu();
  // The forward arrow and Escape: true when taken.
  Q_INVOKABLE bool openSubmenu();
  Q_INVOKABLE bool closeSubmenu();
  Q_INVOKABLE void toggleSubmenu();
  Q_INVOKABLE void activateHighlighted();
  Q_INVOKABLE void activateRow(int index);
  Q_INVOKABLE void activateSubmenuItem(const QString& id);
  Q_INVOKABLE void pickDay(const QString& day);

 Q_SIGNALS:
  void inputsChanged();
  void rowsChanged();
  void chosen(const QVariantMap& when);
  void cleared();

 private:
  void restart();
  void hand(const WhenActivation& activation);

  QVariantMap when_;
  QDate today_;
  QStringList enabledSlots_{QStringLiteral("morning"), QStringLiteral("afternoon"), QStringLiteral("evening")};
  QString query_;
  std::unique_ptr<WhenPickerState> state_;
  QTimer submenuCloser_;
};

}  // namespace velmo
