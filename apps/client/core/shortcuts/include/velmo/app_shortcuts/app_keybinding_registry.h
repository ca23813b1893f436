#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "velmo/app_shortcuts/intents.h"
#include "velmo/app_shortcuts/key_combination.h"

namespace velmo {

// An ordered table from key combination to intent; order decides lookups.
using Keybindings = std::vector<std::pair<KeyCombination, Intent>>;

// The one source of the app-wide keys: the Apple (Command) table or the
// Control table, with the calendar-panel toggle appended while that panel is
// available. The root shortcuts, the menu bar's key texts and scopes that
// answer the same keys themselves all read it.
class AppKeybindingRegistry {
 public:
  explicit AppKeybindingRegistry(bool calendarPanelAvailable = false)
      : calendarPanelAvailable_(calendarPanelAvailable) {}

  bool calendarPanelAvailable() const { return calendarPanelAvailable_; }

  Keybindings buildKeybindings(std::optional<Platform> platform) const;
  // The first row's keys for the intent, in table order.
  std::optional<KeyCombination> findActivatorForIntent(const Intent& intent, std::optional<Platform> platform) const;
  // What a menu shows beside the intent's item.
  std::optional<KeyCombination> findShortcutForIntent(const Intent& intent, std::optional<Platform> platform) const;
  // Every row's keys for the intent, in table order.
  std::vector<KeyCombination> findActivatorsForIntent(const Intent& intent, std::optional<Platform> platform) const;

  bool operator==(const AppKeybindingRegistry&) const = default;

 private:
  bool calendarPanelAvailable_;
};

// The root scope's table: the registry's for the running platform, then the
// additional rows, each replacing a row with the same keys.
Keybindings rootKeybindings(const AppKeybindingRegistry& registry, Platform platform,
                            const Keybindings& additional = {});

}  // namespace velmo
