// Recently Deleted: the trash groups listed live, restored and trashed again.

#include "velmo/tasks/repositories/recently_deleted_repository.h"

#include <algorithm>
#include <map>

#include "repositories/tasks/id_list.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/trash_rows.h"

namespace velmo {
namespace {

// A group's representative is the first of its rows in this order of kinds.
int representativeRank(RecentlyDeletedItemType type) {
  switch (type) {
    case RecentlyDeletedItemType::area: return 0;
    case RecentlyDeletedItemType::project: return 1;
    case RecentlyDeletedItemType::projectSection: return 2;
    case RecentlyDeletedItemType::smartList: return 3;
    case RecentlyDeletedItemType::task: return 4;
  }
  // A value outside the listed cases ranks below every known kind.
  return 5;
}

// What one group is built from while its rows are read.
struct GroupDraft {
  RecentlyDeletedGroup group;
  // Stays empty until the first row is considered; after that it holds the kind whose title the
  // group shows.
  std::optional<RecentlyDeletedItemType> representative;

  void consider(const std::optional<std::string>& deletedAt, const std::string& title, RecentlyDeletedItemType type) {
    // Only a strictly better rank replaces the representative. Among rows of the same kind, the
    // first one read keeps the title, even though tasks are read before areas.
    if (!representative || representativeRank(type) < representativeRank(*representative)) {
      representative = type;
      group.itemType = type;
      group.title = title;
    }
    // A row whose deletion time is missing or unparsable still counts and can still supply the
    // title, but it leaves deletedAt alone.
    const auto instant = parseStorageTimestamp(deletedAt);
    if (!instant) return;
    // The group keeps its latest deletion time, so rows deleted at 10:00 and 10:05 give 10:05.
    if (!group.hasDeletionTime || *instant > group.deletedAt) group.deletedAt = *instant;
    group.hasDeletionTime = true;
  }
};

// The trashed rows of one table: group id, deletion time and title.
struct TrashedRows {
  const char* table;
  const char* scopeColumn;
  RecentlyDeletedItemType type;
  // Member pointer to the group counter that each row of this table increments.
  int RecentlyDeletedGroup::*count;
};

// Smart lists are scoped by user id and every other table by access scope. Tasks come first, so
// task ids are gathered before anything else.
constexpr TrashedRows kTrashedRows[] = {
    {"tasks", "access_scope_id", RecentlyDeletedItemType::task, &RecentlyDeletedGroup::taskCount},
    {"areas", "access_scope_id", RecentlyDeletedItemType::area, &RecentlyDeletedGroup::areaCount},
    {"projects", "access_scope_id", RecentlyDeletedItemType::project, &RecentlyDeletedGroup::projectCount},
    {"project_sections", "access_scope_id", RecentlyDeletedItemType::projectSection,
     &RecentlyDeletedGroup::projectSectionCount},
    {"smart_lists", "user_id", RecentlyDeletedItemType::smartList, &RecentlyDeletedGroup::smartListCount},
};

// The tables the list shows; a commit that writes none of them changes nothing.
constexpr const char* kGroupTables =
    "SELECT trash_group_id FROM tasks WHERE trash_group_id IS NOT NULL "
    "UNION ALL SELECT trash_group_id FROM areas WHERE trash_group_id IS NOT NULL "
    "UNION ALL SELECT trash_group_id FROM projects WHERE trash_group_id IS NOT NULL "
    "UNION ALL SELECT trash_group_id FROM project_sections WHERE trash_group_id IS NOT NULL "
    "UNION ALL SELECT task_id FROM task_attachments WHERE deleted_at IS NULL "
    "UNION ALL SELECT trash_group_id FROM smart_lists WHERE trash_group_id IS NOT NULL";

// One read per listened stream and commit, shared by its listeners; a list
// equal to the one before is not emitted again. Reads stop while no one listens.
class GroupsBroadcast {
 public:
  explicit GroupsBroadcast(Observable<std::vector<RecentlyDeletedGroup>> source) : source_(std::move(source)) {}

  // Each subscriber joins the shared subject. The first subscriber starts the upstream read, and
  // the last one to cancel stops it. The captured shared_ptr keeps the broadcast alive for as long
  // as any subscription exists.
  static Observable<std::vector<RecentlyDeletedGroup>> observable(std::shared_ptr<GroupsBroadcast> self) {
    return Observable<std::vector<RecentlyDeletedGroup>>([self](Observer<std::vector<RecentlyDeletedGroup>> out) {
      auto listener = std::make_shared<Subscription>(self->listeners_.observable().subscribe(std::move(out)));
      // A count of 1 right after subscribing means this is the first listener.
      if (self->listeners_.observerCount() == 1) self->start();
      return Subscription([self, listener] {
        listener->cancel();
        // Cancelling the listener first lets the count reach zero when the last listener leaves.
        if (self->listeners_.observerCount() == 0) self->stop();
      });
    });
  }

 private:
  void start() {
    upstream_ = source_.subscribe(
        [this](const std::vector<RecentlyDeletedGroup>& groups) {
          // Needs RecentlyDeletedGroup equality. A re-read that yields the same list reaches no
          // listener.
          if (last_ && *last_ == groups) return;
          last_ = groups;
          listeners_.emit(groups);
        },
        [this](std::exception_ptr error) { listeners_.fail(error); });
  }

  void stop() {
    upstream_.cancel();
    // Clearing the last list lets a later restart emit its first read, even when that read equals
    // what was shown before.
    last_.reset();
  }

  Observable<std::vector<RecentlyDeletedGroup>> source_;
  Subject<std::vector<RecentlyDeletedGroup>> listeners_;
  Subscription upstream_;
  std::optional<std::vector<RecentlyDeletedGroup>> last_;
};

}  // namespace

// Only the UTC clock is kept. The write queue is the one attached to this database, so every
// repository on it shares one queue.
RecentlyDeletedRepositoryImpl::RecentlyDeletedRepositoryImpl(LocalDatabase& database, LocalTaskScope scope,
                                                             RepositoryClocks clocks,
                                                             std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles)
    : database_(database),
      scope_(std::move(scope)),
      clock_(std::move(clocks.utc)),
      attachmentFiles_(std::move(attachmentFiles)),
      queue_(SerializedWriteQueue::forOwner(database)) {}

std::unique_ptr<RecentlyDeletedRepositoryImpl> createLocalRecentlyDeletedRepository(
    LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks,
    std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles) {
  return std::make_unique<RecentlyDeletedRepositoryImpl>(database, std::move(scope), std::move(clocks),
                                                         std::move(attachmentFiles));
}

// Collects rows from every trashable table into drafts keyed by trash_group_id. It then counts
// live attachments of the trashed tasks and returns the groups newest first.
std::vector<RecentlyDeletedGroup> RecentlyDeletedRepositoryImpl::readGroups() {
  std::map<std::string, GroupDraft> drafts;
  // Creates a draft on first use and stamps the group id, so every draft carries its key.
  auto draftFor = [&](const std::string& groupId) -> GroupDraft& {
    auto& draft = drafts[groupId];
    draft.group.id = groupId;
    return draft;
  };
  // Maps each trashed task id to its group, so attachment rows can be credited to that group.
  std::map<std::string, std::string> groupOfTask;
  for (const auto& table : kTrashedRows) {
    const bool tasks = table.type == RecentlyDeletedItemType::task;
    // Table and column names come from the constant list above.
    for (const auto& row : database_.select(std::string("SELECT id, trash_group_id, deleted_at, title FROM ") +
                                                table.table + " WHERE " + table.scopeColumn +
                                                " = ? AND trash_group_id IS NOT NULL",
                                            {table.scopeColumn == std::string_view("user_id") ? scope_.userId
                                                                                              : scope_.accessScopeId})) {
      GroupDraft& draft = draftFor(row.text("trash_group_id"));
      ++(draft.group.*table.count);
      draft.consider(row.optionalText("deleted_at"), row.text("title"), table.type);
      // emplace keeps the first group for a task id seen twice.
      if (tasks) groupOfTask.emplace(row.text("id"), draft.group.id);
    }
    // Runs right after the tasks table is read, with all trashed task ids gathered, as a single
    // IN-list query.
    if (tasks && !groupOfTask.empty()) {
      std::vector<std::string> taskIds;
      for (const auto& [taskId, group] : groupOfTask) taskIds.push_back(taskId);
      for (const auto& row : database_.select(std::string("SELECT task_id FROM task_attachments WHERE task_id") +
                                                  kInIdList + " AND access_scope_id = ? AND deleted_at IS NULL",
                                              {idListArgument(taskIds), scope_.accessScopeId})) {
        // at() cannot miss, because the query only returns task ids taken from this map.
        ++drafts[groupOfTask.at(row.text("task_id"))].group.attachmentCount;
      }
    }
  }
  std::vector<RecentlyDeletedGroup> groups;
  for (auto& [id, draft] : drafts) {
    if (!draft.representative) draft.group.title = "Deleted item";
    groups.push_back(std::move(draft.group));
  }
  // Sorts newest first. Because the sort is stable, groups with equal deletedAt keep ascending
  // group id order from the map.
  std::stable_sort(groups.begin(), groups.end(), [](const RecentlyDeletedGroup& a, const RecentlyDeletedGroup& b) {
    return a.deletedAt > b.deletedAt;
  });
  return groups;
}

Observable<std::vector<RecentlyDeletedGroup>> RecentlyDeletedRepositoryImpl::watchGroups() {
  std::function<std::vector<RecentlyDeletedGroup>()> read = [this] { return readGroups(); };
  // Each call creates its own broadcast, so only the subscribers of one returned observable share
  // reads. A re-read happens when a commit touches a table named in kGroupTables.
  auto broadcast = std::make_shared<GroupsBroadcast>(streams_.watchQuery(kGroupTables, std::move(read)));
  return GroupsBroadcast::observable(std::move(broadcast));
}

void RecentlyDeletedRepositoryImpl::restoreRows(const std::string& groupId) {
  // A single timestamp is written as updated_at to every table.
  const std::string now = formatStorageTimestamp(clock_());
  for (const auto& table : trashTables()) table.restore(database_, scope_, groupId, now);
}

// Runs on the write queue, inside one transaction. The result lists the kind and id of each row
// that was in the group.
Result<std::vector<TrashItem>, TaskFailure> RecentlyDeletedRepositoryImpl::restoreGroup(const std::string& groupId) {
  return write([&] {
    return database_.transaction([&] {
      std::vector<TrashItem> items;
      for (const auto& item : readTrashGroupItems(database_, scope_, groupId)) {
        items.push_back(TrashItem{.kind = item.kind, .id = item.id});
      }
      // The items must be read before this call, because restoring clears trash_group_id and the
      // rows could no longer be found by group.
      restoreRows(groupId);
      return items;
    });
  });
}

Result<TrashRestoreResult, TaskFailure> RecentlyDeletedRepositoryImpl::restoreTrashGroup(
    const TrashGroupReceipt& receipt) {
  return write([&] {
    return database_.transaction([&]() -> TrashRestoreResult {
      const auto current = readTrashGroupItems(database_, scope_, receipt.trashGroupId);
      // Stale when the group's current rows differ from the receipt in kind/id or deletion time,
      // for example after a row was restored or trashed again elsewhere. In that case nothing is
      // written.
      if (!sameTrashItems(current, receipt.items)) return TrashRestoreStale{};
      restoreRows(receipt.trashGroupId);
      std::map<std::string, std::optional<std::string>> fingerprints;
      // insert_or_assign lets a later receipt item with the same key override an earlier one.
      for (const auto& item : receipt.items) fingerprints.insert_or_assign(item.key(), item.fingerprint);
      TrashRestored restored;
      // The result is built from the rows as read before the restore, each carrying the
      // fingerprint the receipt gave it.
      for (const auto& item : current) {
        const auto fingerprint = fingerprints.find(item.key());
        restored.items.push_back(TrashItem{.kind = item.kind,
                                           .id = item.id,
                                           .fingerprint = fingerprint == fingerprints.end() ? std::nullopt
                                                                                            : fingerprint->second});
      }
      return restored;
    });
  });
}

Result<TrashAgainResult, TaskFailure> RecentlyDeletedRepositoryImpl::trashAgain(const std::vector<TrashItem>& items) {
  return write([&] {
    const std::string now = formatStorageTimestamp(clock_());
    // The time and the new group id are taken once, before the transaction, so every table gets
    // the same values.
    const std::string groupId = newAppId(clock_());
    return database_.transaction([&]() -> TrashAgainResult {
      const bool active = trashItemsAreActive(database_, scope_, items);
      const bool unchanged = trashItemsMatchFingerprints(database_, scope_, items);
      // Both checks must pass: every item is still live and outside any trash group, and each task
      // fingerprint matches. Otherwise nothing is written.
      if (!active || !unchanged) return TrashAgainStale{};
      // now serves as both deleted_at and updated_at.
      stampTrashGroup(database_, scope_, now, groupId, items, now);
      // The receipt records deletedAt = now, the exact text just stored. A later restoreTrashGroup
      // compares it with the rows through sameTrashItems.
      TrashGroupReceipt receipt{.trashGroupId = groupId};
      for (const auto& item : items) {
        receipt.items.push_back(
            TrashItem{.kind = item.kind, .id = item.id, .deletedAt = now, .fingerprint = item.fingerprint});
      }
      return TrashedAgain{std::move(receipt)};
    });
  });
}

}  // namespace velmo
