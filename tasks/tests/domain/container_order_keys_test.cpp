#include "velmo/tasks/domain/container_order_keys.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ContainerOrderKeysTest, PrefixesNameTheContainer) {
  EXPECT_EQ(positionOrderKey(projectOrderKeyPrefix(std::nullopt), 3), "ungrouped:000000000003");
  EXPECT_EQ(positionOrderKey(projectOrderKeyPrefix("a1"), 0), "area:a1:000000000000");
  EXPECT_EQ(positionOrderKey(areaOrderKeyPrefix("q"), 0), "child:q:000000000000");
  EXPECT_EQ(clockOrderKey(areaOrderKeyPrefix(std::nullopt), 1767571200000000), "root:1767571200000000");
  // A project created after a move sorts after every moved one.
  EXPECT_LT(positionOrderKey("ungrouped:", 999), clockOrderKey("ungrouped:", 1767571200000000));
}

}  // namespace
}  // namespace velmo
