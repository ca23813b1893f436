// The built-in list catalogue: paths, sources and identifiers by name.

#include <gtest/gtest.h>

#include "velmo/system_lists/system_list_catalogue.h"

namespace velmo {
namespace {

// Matching is exact and case-sensitive: a trailing slash, a query, or a missing leading slash all
// give nullopt. Every catalogue path maps back to its own list.
TEST(SystemListCatalogueTest, OnlyAnExactPathNamesAList) {
  EXPECT_EQ(systemListFromPath("/today"), SystemList::today);
  EXPECT_EQ(systemListFromPath("/inbox"), SystemList::inbox);
  for (const char* path : {"/Today", "/today/", "today", "", "/projects/p1", "/today?x=1"}) {
    EXPECT_EQ(systemListFromPath(path), std::nullopt) << path;
  }
  for (const auto& info : systemListCatalogue()) EXPECT_EQ(systemListFromPath(info.path), info.list);
}

// Inbox has its own source type. Logbook is a system source carrying its identifier. Printed names
// take the "SystemList." prefix.
TEST(SystemListCatalogueTest, IdentifiersMapByNameAndSourcesFollowThem) {
  EXPECT_EQ(systemListOf(SystemTaskListId::deadlines), SystemList::deadlines);
  EXPECT_EQ(systemListOf(SystemTaskListId::someday), SystemList::someday);
  EXPECT_EQ(systemListSource(SystemList::inbox), CreatableTaskListSource(InboxTaskListSource{}));
  EXPECT_EQ(systemListSource(SystemList::logbook),
            CreatableTaskListSource(SystemTaskListSource{SystemTaskListId::logbook}));
  EXPECT_EQ(systemListHeading(SystemList::tomorrow).iconTone, SystemTaskListIconTone::evening);
  EXPECT_EQ(toString(SystemList::deadlines), "SystemList.deadlines");
}

}  // namespace
}  // namespace velmo
