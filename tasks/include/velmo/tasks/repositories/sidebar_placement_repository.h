#pragma once

#include <memory>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_clocks.h"
#include "velmo/tasks/repositories/repository_streams.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"

namespace velmo {

// The two kinds of sidebar item, each ordered on its own within a region.
enum class SidebarGroup { systemTaskLists, smartLists };

// Where the user put each sidebar item (sidebar_placements, one row per user
// and item). A user may have no rows at all until the first move; the sidebar
// shows an item without a row where the default layout puts it.
class SidebarPlacementRepository {
 public:
  virtual ~SidebarPlacementRepository() = default;

  // The placements by region, then group, then stored order; positions come
  // out dense (0, 1, 2, ...) within each group and region. Rows whose item
  // key names no item are left out.
  virtual Observable<std::vector<SidebarPlacement>> watchPlacements() = 0;

  // Puts the item at the position (clamped) of the region and renumbers its
  // group there. With seedDefaults, first writes the default layout of the
  // built-in lists when the user has no row of them.
  virtual Result<void, TaskFailure> movePlacement(const SidebarItemKey& key, int position, SidebarRegion region,
                                                  bool seedDefaults) = 0;
};

class SidebarPlacementRepositoryImpl final : public SidebarPlacementRepository {
 public:
  SidebarPlacementRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks);

  Observable<std::vector<SidebarPlacement>> watchPlacements() override;
  Result<void, TaskFailure> movePlacement(const SidebarItemKey& key, int position, SidebarRegion region,
                                          bool seedDefaults) override;

 private:
  std::vector<SidebarPlacementRow> loadSortedRows();
  void seedDefaultsInWrite();
  void writeLayout(const std::vector<std::vector<std::string>>& layout, const std::vector<SidebarPlacementRow>& rows);

  LocalDatabase& database_;
  LocalTaskScope scope_;
  UtcClock clock_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

std::unique_ptr<SidebarPlacementRepositoryImpl> createLocalSidebarPlacementRepository(LocalDatabase& database,
                                                                                      LocalTaskScope scope,
                                                                                      RepositoryClocks clocks);

}  // namespace velmo
