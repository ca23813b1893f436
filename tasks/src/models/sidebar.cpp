/*
 * Identifies sidebar entries as either a system task list or a smart list, and converts those keys
 * to debug text, to a prefixed storage text and back again. encode writes the system or smart
 * prefix followed by the list's storage value or id, and tryDecode reverses it. It also supplies
 * the default placement of the system lists and a hash for use in unordered containers.
 */
#include "velmo/tasks/models/sidebar.h"

namespace velmo {
namespace {

constexpr std::string_view kSystemPrefix = "system:";
constexpr std::string_view kSmartPrefix = "smart:";

}  // namespace

std::string toString(const SidebarItemKey& key) {
  if (const auto* system = std::get_if<SystemTaskListSidebarKey>(&key)) {
    return "SystemTaskListSidebarKey(" + std::string(storageValue(system->listId)) + ")";
  }
  return "SmartListSidebarKey(" + std::get<SmartListSidebarKey>(key).smartListId + ")";
}

std::string SidebarItemKeyCodec::encode(const SidebarItemKey& key) {
  if (const auto* system = std::get_if<SystemTaskListSidebarKey>(&key)) {
    return std::string(kSystemPrefix) + std::string(storageValue(system->listId));
  }
  return std::string(kSmartPrefix) + std::get<SmartListSidebarKey>(key).smartListId;
}

// A system prefix followed by an unknown list name is rejected rather than read as a smart key;
// the smart prefix must be followed by at least one character, so the prefix alone decodes to
// nothing.
std::optional<SidebarItemKey> SidebarItemKeyCodec::tryDecode(std::string_view text) {
  if (text.starts_with(kSystemPrefix)) {
    if (const auto list = tryParse<SystemTaskListId>(text.substr(kSystemPrefix.size()))) {
      return SystemTaskListSidebarKey{*list};
    }
    return std::nullopt;
  }
  if (text.starts_with(kSmartPrefix) && text.size() > kSmartPrefix.size()) {
    return SmartListSidebarKey{std::string(text.substr(kSmartPrefix.size()))};
  }
  return std::nullopt;
}

std::string toString(const SidebarPlacement& placement) {
  return "SidebarPlacement(" + toString(placement.key) + ", " + toString(placement.region) + ", " +
         std::to_string(placement.position) + ")";
}

const std::vector<SidebarPlacement>& defaultSidebarPlacements() {
  using enum SystemTaskListId;
  // Built once on first call. Positions count separately within each region: today and upcoming
  // are 0 and 1 among the shown lists, and the other five start again at 0 among the hidden ones.
  static const std::vector<SidebarPlacement> placements = {
      {SystemTaskListSidebarKey{today}, SidebarRegion::shown, 0},
      {SystemTaskListSidebarKey{upcoming}, SidebarRegion::shown, 1},
      {SystemTaskListSidebarKey{tomorrow}, SidebarRegion::hidden, 0},
      {SystemTaskListSidebarKey{deadlines}, SidebarRegion::hidden, 1},
      {SystemTaskListSidebarKey{anytime}, SidebarRegion::hidden, 2},
      {SystemTaskListSidebarKey{someday}, SidebarRegion::hidden, 3},
      {SystemTaskListSidebarKey{logbook}, SidebarRegion::hidden, 4},
  };
  return placements;
}

}  // namespace velmo

// The differing added constants, 1 and 2, keep a system key and a smart key apart even when their
// underlying hashes match.
std::size_t std::hash<velmo::SidebarItemKey>::operator()(const velmo::SidebarItemKey& key) const {
  if (const auto* system = std::get_if<velmo::SystemTaskListSidebarKey>(&key)) {
    return std::hash<int>{}(static_cast<int>(system->listId)) * 31 + 1;
  }
  return std::hash<std::string>{}(std::get<velmo::SmartListSidebarKey>(key).smartListId) * 31 + 2;
}
