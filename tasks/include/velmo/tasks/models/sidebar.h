#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmo/local_db/enums/storage_enums.h"

namespace velmo {

// A built-in list other than the Inbox. Its stored text is its name.
enum class SystemTaskListId { today, tomorrow, upcoming, anytime, someday, deadlines, logbook };

template <>
struct StorageEnumTraits<SystemTaskListId> {
  static constexpr std::string_view typeName = "SystemTaskListId";
  static constexpr std::array<StorageEnumEntry<SystemTaskListId>, 7> entries{{
      {SystemTaskListId::today, "today", "today"},
      {SystemTaskListId::tomorrow, "tomorrow", "tomorrow"},
      {SystemTaskListId::upcoming, "upcoming", "upcoming"},
      {SystemTaskListId::anytime, "anytime", "anytime"},
      {SystemTaskListId::someday, "someday", "someday"},
      {SystemTaskListId::deadlines, "deadlines", "deadlines"},
      {SystemTaskListId::logbook, "logbook", "logbook"},
  }};
};

struct SystemTaskListSidebarKey {
  SystemTaskListId listId;
  bool operator==(const SystemTaskListSidebarKey&) const = default;
};

struct SmartListSidebarKey {
  std::string smartListId;
  bool operator==(const SmartListSidebarKey&) const = default;
};

// A movable sidebar item.
using SidebarItemKey = std::variant<SystemTaskListSidebarKey, SmartListSidebarKey>;

std::string toString(const SidebarItemKey& key);

// The text under which a sidebar item is stored: "system:today", "smart:<id>".
struct SidebarItemKeyCodec {
  static std::string encode(const SidebarItemKey& key);
  static std::optional<SidebarItemKey> tryDecode(std::string_view text);
};

struct SidebarPlacement {
  SidebarItemKey key;
  SidebarRegion region = SidebarRegion::shown;
  int position = 0;  // 0-based within the region
  bool operator==(const SidebarPlacement&) const = default;
};

std::string toString(const SidebarPlacement& placement);

// The layout a new account starts with; the Inbox has no placement.
const std::vector<SidebarPlacement>& defaultSidebarPlacements();

}  // namespace velmo

template <>
struct std::hash<velmo::SidebarItemKey> {
  std::size_t operator()(const velmo::SidebarItemKey& key) const;
};
