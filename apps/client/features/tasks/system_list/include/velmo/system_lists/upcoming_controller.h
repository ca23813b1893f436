#pragma once

#include <functional>
#include <optional>

#include "velmo/system_lists/facade_watch.h"
#include "velmo/system_lists/planned_day_sections.h"
#include "velmo/system_lists/section_flash.h"
#include "velmo/system_lists/upcoming_agenda.h"
#include "velmo/task_list_shared/controllers/task_list_write_intents.h"

namespace velmo {

// The weeks between this week and the map's first week: 0 or more, in steps of two.
class UpcomingWeekMapOffset {
 public:
  int value() const { return weeks_; }
  int next() { return weeks_ += 2; }
  int previous() { return weeks_ = std::max(0, weeks_ - 2); }
  int reset() { return weeks_ = 0; }

 private:
  int weeks_ = 0;
};

// What Upcoming is built from besides its data.
struct UpcomingInputs {
  CalendarDay today;
  std::optional<Instant> finishedSince;
  int firstWeekday = 1;
  UpcomingMode mode = UpcomingMode::byDay;  // by project while the view groups by project
  TaskFilter filter;
  std::string localeName = "en_US";
};

// The Upcoming list: the list's tasks with the open projects and areas,
// narrowed by the view's filter into the agenda and its week map; the map's
// paging, the day last picked on it, and rescheduling dropped tasks.
class UpcomingController {
 public:
  struct Services {
    StorageFacade<LocalDataCore>* storage;
    TaskWriteRecorder* recorder;
    TaskListToasts* toasts;
    Scheduler* ui;  // the header flash's timer
  };

  UpcomingController(Services services, UpcomingInputs inputs);

  const UpcomingAgenda& agenda() const { return agenda_; }
  void setOnChanged(std::function<void()> changed) { changed_ = std::move(changed); }
  void setInputs(UpcomingInputs inputs);

  void retry();
  int showNextWeeks();
  int showPreviousWeeks();
  int showThisWeek();
  int weekMapOffset() const { return offset_.value(); }
  const std::string& localeName() const { return inputs_.localeName; }
  void selectDay(CalendarDay day) { selectedDay_ = day; }
  const std::optional<CalendarDay>& selectedDay() const { return selectedDay_; }
  // By day or by home: the active view's grouping, held here while the
  // list has no saved views.
  void selectMode(UpcomingMode mode);

  // A click on a map day: remembers the day, switches to the by-day layout
  // when needed, then asks the page to scroll to the day's section, which
  // flashes. False for a day that leads nowhere.
  bool openMapDay(const UpcomingMapDay& day);
  // The section the page should bring into view, with a number that grows
  // with every request (so a repeated request for one section is seen).
  struct ScrollRequest {
    std::string sectionId;
    std::uint64_t serial = 0;
  };
  const std::optional<ScrollRequest>& scrollRequest() const { return scrollRequest_; }
  const std::optional<std::string>& flashingSectionId() const { return flash_.current(); }

  // Tasks dropped on a map day go to the day that target was built for.
  void dropOnMapDay(std::vector<std::string> taskIds, const UpcomingMapDay& day, std::function<void(bool)> done);

  // Plans the tasks for the day (whole day) as one step, "Move to Today" or
  // "Set When"; the tasks already planned so are left alone. Answers true
  // only when a task changed. The tasks are read and written in one job.
  void rescheduleTasks(std::vector<std::string> taskIds, CalendarDay day, std::function<void(bool)> done);

  const std::shared_ptr<TaskListWriteIntents>& writes() const { return writes_; }

 private:
  struct Data {
    TaskList tasks;
    std::vector<Project> projects;
    std::vector<Area> areas;
    bool operator==(const Data&) const = default;
  };

  void openStream();
  void build();
  void notifyChanged();

  Services services_;
  UpcomingInputs inputs_;
  std::shared_ptr<CalendarDay> day_;
  UpcomingWeekMapOffset offset_;
  std::optional<CalendarDay> selectedDay_;
  UpcomingAgenda agenda_ = UpcomingAgenda::loading(UpcomingMode::byDay);
  std::function<void()> changed_;
  std::optional<ScrollRequest> scrollRequest_;
  std::uint64_t scrollSerial_ = 0;
  SectionFlash flash_;
  std::shared_ptr<TaskListWriteIntents> writes_;
  FacadeWatch<Data> data_;
};

}  // namespace velmo
