/*
 * Fills a SQLite-backed LocalDatabase with seeded random areas, projects and tasks dated relative
 * to a fixed kToday, keeps one file per task count under VELMO_BENCH_DATA_DIR, and builds the SQL
 * of a built-in list over that data. openGeneratedDatabase is the entry point: it opens the file
 * and calls fillDatabase only when the file was absent beforehand. listQuery joins
 * SystemTaskListQuery's filter and order expressions into one SELECT. dayText and instantText turn
 * offsets from kToday into the storage text formats that the rows and queries share.
 */
#pragma once

// A database file with a realistic mix of tasks for benchmarks: most tasks
// finished, a few hundred planned for today, the rest spread over the lists,
// in projects and areas. Made once per size and kept between runs.

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "velmo/local_db/local_database.h"
#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo::bench {

// Every inserted row uses this as both access_scope_id and user_id, and listQuery filters on it,
// so rows under any other scope would not appear in the lists.
inline constexpr const char* kScope = "bench-user";
// All generated dates and list queries are measured from this day, so the data and the lists agree
// whatever the real date is.
inline constexpr CalendarDay kToday{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{5}};

// Date-only text for kToday plus offset days; negative offsets are past days, so -2 is two days
// before kToday.
inline std::string dayText(int offset) {
  return formatDateOnly(CalendarDay{std::chrono::sys_days{kToday} + std::chrono::days{offset}});
}

// Storage timestamp for midnight of kToday plus dayOffset days, plus minute minutes; minutes
// 0..1439 stay inside that day, so (-1, 90) is 01:30 on the day before.
inline std::string instantText(int dayOffset, int minute) {
  return formatStorageTimestamp(Instant{std::chrono::sys_days{kToday}} + std::chrono::days{dayOffset} +
                                std::chrono::minutes{minute});
}

// Called by openGeneratedDatabase only on a file it has just created; inserts 30 areas, 300
// projects and taskCount tasks.
inline void fillDatabase(LocalDatabase& db, int taskCount) {
  // The seed is fixed, so a given taskCount yields the same rows on each generation; adding or
  // reordering any chance or pick call shifts every draw after it.
  std::mt19937 random(42);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  // Draws uniformly from 0 to n - 1 inclusive, so n must be at least 1.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  // All inserts commit together in one transaction rather than one commit per row.
  db.transaction([&] {
    const int areaCount = 30;
    const int projectCount = 300;
    for (int a = 0; a < areaCount; ++a) {
      db.execute(
          "INSERT INTO areas (id, access_scope_id, user_id, title, status, sort_key, created_at, updated_at) "
          "VALUES (?, ?, ?, ?, 'active', ?, 'c', 'u')",
          {"area-" + std::to_string(a), kScope, kScope, "Area " + std::to_string(a), std::to_string(a)});
    }
    for (int p = 0; p < projectCount; ++p) {
      // kind 0 makes a completed project, 1 someday, 2 dated 7 to 36 days ahead, and the other 17
      // of 20 active anytime projects.
      const int kind = pick(20);  // mostly active and available now
      const char* status = kind == 0 ? "completed" : "active";
      const char* whenKind = kind == 1 ? "someday" : (kind == 2 ? "date" : "anytime");
      const std::optional<std::string> whenOn =
          kind == 2 ? std::optional<std::string>(dayText(7 + pick(30))) : std::nullopt;
      db.execute(
          "INSERT INTO projects (id, access_scope_id, user_id, area_id, title, status, when_kind, when_on, sort_key, "
          "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'c', 'u')",
          {"project-" + std::to_string(p), kScope, kScope, "area-" + std::to_string(pick(areaCount)),
           "Project " + std::to_string(p), status, whenKind, whenOn, std::to_string(p)});
    }
    // Only tasks 0, 5, 10, ... up to 1495 that stayed active get this branch: at 20% active that
    // is about 60 tasks dated today or up to two days back, 70% of them with a Today sort key.
    const int todayTarget = 300;
    for (int i = 0; i < taskCount; ++i) {
      std::string status = "active";
      std::optional<std::string> completedAt, canceledAt, whenOn, deadlineOn, todaySortKey, deletedAt;
      std::string whenKind = "anytime";
      // 80% of tasks finish, a tenth of those canceled; exactly one of completedAt or canceledAt
      // is set, up to 729 days back at a random minute.
      if (chance(0.8)) {
        const bool canceled = chance(0.1);
        status = canceled ? "canceled" : "completed";
        (canceled ? canceledAt : completedAt) = instantText(-pick(730), pick(1440));
      }
      if (i < todayTarget * 5 && status == "active" && i % 5 == 0) {
        whenKind = "date";
        whenOn = dayText(-pick(3));
        if (chance(0.7)) todaySortKey = std::to_string(1000000 + i);
      } else if (chance(0.15)) {
        whenKind = "date";
        whenOn = dayText(status == "active" ? 1 + pick(60) : -pick(700));
      } else if (chance(0.15)) {
        whenKind = "someday";
      }
      // Deadlines run from 10 days back to 79 days ahead; 1% of tasks are soft-deleted.
      if (chance(0.1)) deadlineOn = dayText(pick(90) - 10);
      if (chance(0.01)) deletedAt = instantText(-pick(20), 0);

      // 0..3 puts the task in a project, 4..5 in an area, 6 in the Inbox only when it is anytime;
      // everything else, including 6 with a date or someday, has no home.
      const int home = pick(10);
      std::optional<std::string> projectId, areaId;
      std::string homeType = "none";
      if (home < 4) {
        homeType = "project";
        projectId = "project-" + std::to_string(pick(projectCount));
      } else if (home < 6) {
        homeType = "area";
        areaId = "area-" + std::to_string(pick(areaCount));
      } else if (home == 6 && whenKind == "anytime") {
        homeType = "inbox";
      }
      char id[40];
      // Zero padding to eight digits keeps text order equal to numeric order for fewer than
      // 100,000,000 tasks.
      std::snprintf(id, sizeof id, "task-%08d", i);
      // sort_key 1000000 + i keeps seven digits until i reaches 9,000,000, so text order follows
      // i; every task is created 800 days back and updated one day back.
      db.execute(
          "INSERT INTO tasks (id, access_scope_id, user_id, title, status, completed_at, canceled_at, home_type, "
          "area_id, project_id, when_kind, when_on, when_slot, deadline_on, today_sort_key, sort_key, created_at, "
          "updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'day', ?, ?, ?, ?, ?, ?)",
          {id, kScope, kScope, "Task " + std::to_string(i), status, completedAt, canceledAt, homeType, areaId,
           projectId, whenKind, whenOn, deadlineOn, todaySortKey, std::to_string(1000000 + i), instantText(-800, 0),
           instantText(-1, 0), deletedAt});
    }
  });
  // Gathers planner statistics on the filled tables, so benchmark queries are planned for this
  // data.
  db.execute("ANALYZE");
}

// Opens the generated file of this size, making it first when it is missing.
inline std::unique_ptr<LocalDatabase> openGeneratedDatabase(int taskCount) {
  std::filesystem::create_directories(VELMO_BENCH_DATA_DIR);
  const std::string path = std::string(VELMO_BENCH_DATA_DIR) + "/tasks-" + std::to_string(taskCount) + ".db";
  // Checked before the connection opens the path, since the open makes the file exist and a later
  // check would never see it missing.
  const bool exists = std::filesystem::exists(path);
  // The database's clock always returns a default-constructed Instant.
  auto db = std::make_unique<LocalDatabase>(SqliteConnection::open(path), [] { return Instant{}; });
  db->open();
  if (!exists) fillDatabase(*db, taskCount);
  return db;
}

// A built-in list's query over the generated data, selecting `columns`.
struct ListQuery {
  std::string sql;
  // Bound to the placeholders of sql in order.
  SqlArgs args;
};

inline ListQuery listQuery(LocalDatabase& db, SystemTaskListId list, const std::string& columns) {
  const SqlExpression where = SystemTaskListQuery::scopedListFilter(list, db.tasks(), db.projects(), kScope, kToday);
  const SqlExpression order = SystemTaskListQuery::orderByCallbacks(list, db.tasks(), kToday);
  SqlArgs args = where.args;
  // Filter arguments come before order arguments because the WHERE text precedes ORDER BY in the
  // statement.
  args.insert(args.end(), order.args.begin(), order.args.end());
  // columns is pasted into the statement as given.
  return {"SELECT " + columns + " FROM tasks WHERE " + where.sql + " ORDER BY " + order.sql, std::move(args)};
}

}  // namespace velmo::bench
