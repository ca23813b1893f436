#pragma once

#include <string>

#include "repositories/repository_fixture.h"

namespace velmo::testing {

// A stored sidebar placement of the test user, as a sync or an older build
// may have left it.
inline void addSidebarRow(LocalDatabase& db, const std::string& id, const std::string& itemKey, SidebarRegion region,
                          int position) {
  db.sidebarPlacements().insert(SidebarPlacementsCompanion::insert({.id = id,
                                                                    .userId = kScope,
                                                                    .itemKey = itemKey,
                                                                    .region = region,
                                                                    .position = position,
                                                                    .createdAt = "c",
                                                                    .updatedAt = "u"}));
}

}  // namespace velmo::testing
