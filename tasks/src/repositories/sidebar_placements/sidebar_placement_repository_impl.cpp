/*
 * Stores one user's sidebar placements and moves items between regions. Reads sort the user's rows
 * by region, group, stored position and key, then renumber positions densely within each group and
 * region for watchers. movePlacement can seed the built-in defaults first. It then rebuilds the
 * moved item's group inside one transaction, inserting the item at the clamped position, and
 * writeLayout upserts only rows whose region or position changed.
 */
#include "velmo/tasks/repositories/sidebar_placement_repository.h"

#include <algorithm>
#include <map>

#include "repositories/insert_or_ignore.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

// The same text serves as the watched query and the read, for the scope's user id.
constexpr const char* kUserRows = "SELECT * FROM sidebar_placements WHERE user_id = ?";

// The group of a stored item key; -1 for a key that names no item.
int groupIndexOf(const std::string& itemKey) {
  const auto key = SidebarItemKeyCodec::tryDecode(itemKey);
  // The group is the alternative index of the decoded key.
  return key ? static_cast<int>(key->index()) : -1;
}

// Region, then group (rows that name no item first), then stored position,
// then item key.
std::vector<SidebarPlacementRow> sorted(std::vector<SidebarPlacementRow> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const SidebarPlacementRow& a, const SidebarPlacementRow& b) {
    // Keys that fail to decode get -1, so within a region they sort ahead of every group.
    return std::tuple(static_cast<int>(a.region), groupIndexOf(a.itemKey), a.position, a.itemKey) <
           std::tuple(static_cast<int>(b.region), groupIndexOf(b.itemKey), b.position, b.itemKey);
  });
  return rows;
}

// Dense positions within each group and region, in stored order.
std::vector<SidebarPlacement> mapRows(const std::vector<SidebarPlacementRow>& rows) {
  std::vector<SidebarPlacement> placements;
  std::map<std::pair<std::size_t, SidebarRegion>, int> counts;
  for (const auto& row : rows) {
    const auto key = SidebarItemKeyCodec::tryDecode(row.itemKey);
    // Rows whose key does not decode produce no placement.
    if (!key) continue;
    // The post-increment starts each group and region at 0, so stored positions 3, 7 and 10 become
    // 0, 1 and 2.
    placements.push_back(SidebarPlacement{*key, row.region, counts[{key->index(), row.region}]++});
  }
  return placements;
}

}  // namespace

SidebarPlacementRepositoryImpl::SidebarPlacementRepositoryImpl(LocalDatabase& database, LocalTaskScope scope,
                                                               RepositoryClocks clocks)
    : database_(database),
      scope_(std::move(scope)),
      clock_(std::move(clocks.utc)),
      queue_(SerializedWriteQueue::forOwner(database)) {}

std::unique_ptr<SidebarPlacementRepositoryImpl> createLocalSidebarPlacementRepository(LocalDatabase& database,
                                                                                      LocalTaskScope scope,
                                                                                      RepositoryClocks clocks) {
  return std::make_unique<SidebarPlacementRepositoryImpl>(database, std::move(scope), std::move(clocks));
}

Observable<std::vector<SidebarPlacement>> SidebarPlacementRepositoryImpl::watchPlacements() {
  std::function<std::vector<SidebarPlacement>()> read = [this] {
    return mapRows(sorted(database_.sidebarPlacements().query(kUserRows, {scope_.userId})));
  };
  return streams_.watchQuery(kUserRows, std::move(read));
}

std::vector<SidebarPlacementRow> SidebarPlacementRepositoryImpl::loadSortedRows() {
  return sorted(database_.sidebarPlacements().query(kUserRows, {scope_.userId}));
}

Result<void, TaskFailure> SidebarPlacementRepositoryImpl::movePlacement(const SidebarItemKey& key, int position,
                                                                        SidebarRegion region, bool seedDefaults) {
  return runRepositoryWrite(*queue_, [&] {
    // Seeding runs before, and outside, the move's transaction.
    if (seedDefaults) seedDefaultsInWrite();
    const std::string itemKey = SidebarItemKeyCodec::encode(key);
    const int group = static_cast<int>(key.index());
    database_.transaction([&] {
      const auto rows = loadSortedRows();
      // The item's group, region by region, without the item itself.
      std::vector<std::vector<std::string>> layout(2);
      for (const auto& row : rows) {
        // Rows of other groups are not rewritten. Dropping the item's own row lets it be
        // reinserted once.
        if (row.itemKey == itemKey || groupIndexOf(row.itemKey) != group) continue;
        layout[static_cast<std::size_t>(row.region)].push_back(row.itemKey);
      }
      auto& target = layout[static_cast<std::size_t>(region)];
      // The position is clamped to the target's bounds: -3 becomes 0, and 99 in a four-item region
      // becomes 4, the end.
      const auto at = std::clamp<std::ptrdiff_t>(position, 0, static_cast<std::ptrdiff_t>(target.size()));
      target.insert(target.begin() + at, itemKey);
      writeLayout(layout, rows);
    });
  });
}

void SidebarPlacementRepositoryImpl::writeLayout(const std::vector<std::vector<std::string>>& layout,
                                                 const std::vector<SidebarPlacementRow>& rows) {
  const std::string now = formatStorageTimestamp(clock_());
  std::map<std::string, const SidebarPlacementRow*> byKey;
  // The pointers refer into rows, which outlives this call.
  for (const auto& row : rows) byKey.emplace(row.itemKey, &row);
  for (std::size_t regionIndex = 0; regionIndex < layout.size(); ++regionIndex) {
    const auto region = static_cast<SidebarRegion>(regionIndex);
    for (std::size_t index = 0; index < layout[regionIndex].size(); ++index) {
      const std::string& itemKey = layout[regionIndex][index];
      const auto position = static_cast<std::int64_t>(index);
      const auto found = byKey.find(itemKey);
      const SidebarPlacementRow* existing = found == byKey.end() ? nullptr : found->second;
      // Rows already at this region and position are not written, so updated_at stays unchanged.
      if (existing && existing->region == region && existing->position == position) continue;
      // A new row's id is derived from the item key and the user id, so the same item for the same
      // user always gets the same id.
      database_.sidebarPlacements().insertOnConflictUpdate(SidebarPlacementsCompanion::insert(
          {.id = existing ? existing->id : sidebarPlacementId(itemKey, scope_.userId),
           .userId = scope_.userId,
           .itemKey = itemKey,
           .region = region,
           .position = position,
           .createdAt = existing ? existing->createdAt : now,
           .updatedAt = now}));
    }
  }
}

// Only rows of the built-in lists count: a smart list made before the first
// move has a row of its own, which must not keep the built-in lists unseeded.
void SidebarPlacementRepositoryImpl::seedDefaultsInWrite() {
  const auto rows = database_.sidebarPlacements().query(kUserRows, {scope_.userId});
  // Seeding happens only when the user has no row in the system task list group.
  const bool hasBuiltInRow = std::any_of(rows.begin(), rows.end(), [](const SidebarPlacementRow& row) {
    return groupIndexOf(row.itemKey) == static_cast<int>(SidebarGroup::systemTaskLists);
  });
  if (hasBuiltInRow) return;
  const std::string now = formatStorageTimestamp(clock_());
  database_.transaction([&] {
    for (const auto& placement : defaultSidebarPlacements()) {
      const std::string itemKey = SidebarItemKeyCodec::encode(placement.key);
      // insertOrIgnore leaves any row that already exists untouched, along with its position.
      insertOrIgnore(database_, SidebarPlacementsCompanion::insert({.id = sidebarPlacementId(itemKey, scope_.userId),
                                                                    .userId = scope_.userId,
                                                                    .itemKey = itemKey,
                                                                    .region = placement.region,
                                                                    .position = placement.position,
                                                                    .createdAt = now,
                                                                    .updatedAt = now}));
    }
  });
}

}  // namespace velmo
