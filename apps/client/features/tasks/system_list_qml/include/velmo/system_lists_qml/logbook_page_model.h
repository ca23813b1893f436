#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "velmo/base/observable.h"

namespace velmo {

// The Logbook page beside its list, for QML: search and status, the result
// count, the look-back map with its paging, the weekly summary and loading
// older months. Reads the open Logbook controller.
class LogbookPageModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool available READ available NOTIFY changed)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
  Q_PROPERTY(int resultCount READ resultCount NOTIFY changed)
  Q_PROPERTY(int status READ status WRITE selectStatus NOTIFY changed)
  Q_PROPERTY(QStringList statusLabels READ statusLabels CONSTANT)
  Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels NOTIFY changed)
  // {date, day, timing, completedCount, canceledCount, projects: [{title, canceled}], selectable}
  Q_PROPERTY(QVariantList mapDays READ mapDays NOTIFY changed)
  Q_PROPERTY(bool canShowLaterWeeks READ canShowLaterWeeks NOTIFY changed)
  // {completedThisWeek, canceledThisWeek, completedLastWeek, busiestTitle, busiestCount}; empty without one
  Q_PROPERTY(QVariantMap summary READ summary NOTIFY changed)
  Q_PROPERTY(bool needsOlderMonth READ needsOlderMonth NOTIFY changed)
  Q_PROPERTY(bool hasOlderHistory READ hasOlderHistory NOTIFY changed)
  Q_PROPERTY(int monthsLoaded READ monthsLoaded NOTIFY changed)

 public:
  explicit LogbookPageModel(QObject* parent = nullptr);

  bool available() const;
  QString searchText() const;
  void setSearchText(const QString& text);
  bool searching() const;
  int resultCount() const;
  int status() const;
  void selectStatus(int status);
  QStringList statusLabels() const;
  QStringList weekdayLabels() const;
  QVariantList mapDays() const;
  bool canShowLaterWeeks() const;
  QVariantMap summary() const;
  bool needsOlderMonth() const;
  bool hasOlderHistory() const;
  int monthsLoaded() const;

  Q_INVOKABLE void showEarlierWeeks();
  Q_INVOKABLE void showLaterWeeks();
  Q_INVOKABLE void showToday();
  // Loads the picked day's month and gives its section id ("logbook-day:…"), or "".
  Q_INVOKABLE QString revealDay(int index);
  Q_INVOKABLE void loadPreviousMonth(int expectedMonthsLoaded);

 Q_SIGNALS:
  void changed();

 private:
  Subscription subscription_;
};

}  // namespace velmo
