#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "velmo/base/observable.h"

namespace velmo {

class UpcomingController;

// The Upcoming page beside its list, for QML: the week map (days, weekday
// letters, title, paging), the layout switch, the scroll and flash a map
// click asks for, and drops on map days. Reads the open Upcoming controller.
class UpcomingPageModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool available READ available NOTIFY changed)
  Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY changed)
  // {date ("yyyy-MM-dd"), day (day of the month), timing ("past", "today",
  // "future"), taskCount, deadlineCount, sectionId ("" when it leads nowhere)}
  Q_PROPERTY(QVariantList days READ days NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool byProject READ byProject NOTIFY changed)
  Q_PROPERTY(bool canShowEarlier READ canShowEarlier NOTIFY changed)
  Q_PROPERTY(QString flashingSectionId READ flashingSectionId NOTIFY changed)
  Q_PROPERTY(QString scrollSectionId READ scrollSectionId NOTIFY changed)
  Q_PROPERTY(int scrollSerial READ scrollSerial NOTIFY changed)

 public:
  explicit UpcomingPageModel(QObject* parent = nullptr);

  bool available() const;
  QStringList weekdays() const;
  QVariantList days() const;
  QString title() const;
  bool byProject() const;
  bool canShowEarlier() const;
  QString flashingSectionId() const;
  QString scrollSectionId() const;
  int scrollSerial() const;

  Q_INVOKABLE bool openDay(int index);
  Q_INVOKABLE void dropOnDay(int index, const QStringList& taskIds);
  Q_INVOKABLE void showNextWeeks();
  Q_INVOKABLE void showPreviousWeeks();
  Q_INVOKABLE void showThisWeek();
  Q_INVOKABLE void setByProject(bool byProject);

 Q_SIGNALS:
  void changed();

 private:
  Subscription subscription_;
};

}  // namespace velmo
