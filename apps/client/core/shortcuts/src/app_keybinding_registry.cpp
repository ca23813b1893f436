/*
 * Maps key combinations to intents for one platform and answers which keys trigger a given intent.
 * commonRows builds the base rows, and sharedTable keeps one Apple copy and one Control copy for
 * the life of the process. buildKeybindings copies the cached table and may append the calendar
 * row. Every lookup scans rows in table order, so row order decides which shortcut is shown.
 * rootKeybindings layers extra rows over the built table.
 */
#include "velmo/app_shortcuts/app_keybinding_registry.h"

#include <algorithm>

namespace velmo {

namespace {

using enum IntentType;

// The command modifier: Command on Apple keyboards, Control elsewhere.
KeyCombination command(std::string key, bool apple, bool shift = false, bool alt = false) {
  // The aggregate's field order is key, control, shift, alt, meta, so Apple sets only meta and
  // other platforms set only control. For example, command("N", true, false, true) gives N with
  // alt and meta and reads "Meta+Alt+N".
  return KeyCombination{std::move(key), !apple, shift, alt, apple};
}

// No modifiers at all: the bare key fires the row.
KeyCombination plain(std::string key) { return KeyCombination{std::move(key)}; }

// Row order matters because lookups take the first matching row as the shortcut a menu shows. For
// example, Ctrl+F comes before Ctrl+K, so search shows Ctrl+F. This gives 20 rows on Apple and 21
// elsewhere.
Keybindings commonRows(bool apple) {
  Keybindings rows = {
      {command("1", apple), Intent::openList(std::nullopt)},
      {command("2", apple), Intent::openList(SystemTaskListId::today)},
      {command("3", apple), Intent::openList(SystemTaskListId::upcoming)},
      {command("4", apple), Intent::openList(SystemTaskListId::anytime)},
      {command("5", apple), Intent::openList(SystemTaskListId::someday)},
      {command("6", apple), Intent::openList(SystemTaskListId::logbook)},
      {command("F", apple), Intent::of(globalSearch)},
      {command("K", apple), Intent::of(globalSearch)},
      {command("N", apple), Intent::of(newTask)},
      {command("N", apple, false, true), Intent::of(newProject)},
      {command("N", apple, true, true), Intent::of(newSmartList)},
      {command("N", apple, true), Intent::of(newProjectSection)},
      // Control+Command+T on Apple keyboards; Control+Alt+T elsewhere, which
      // some desktops also take for a terminal (the menu offers "Tags…" too).
      {apple ? KeyCombination{"T", true, false, false, true} : KeyCombination{"T", true, false, true, false},
       Intent::of(openTagManagerDialog)},
      {command("Comma", apple), Intent::of(openSettings)},
      {command("Backslash", apple), Intent::of(toggleSidebar)},
      {command("F", apple, true), Intent::of(sendFeedback)},
  };
  // Delete and Backspace swap places so the first row found is Backspace on Apple keyboards and
  // Del elsewhere.
  if (apple) {
    rows.emplace_back(plain("Backspace"), Intent::of(deleteSelection));
    rows.emplace_back(plain("Delete"), Intent::of(deleteSelection));
  } else {
    rows.emplace_back(plain("Delete"), Intent::of(deleteSelection));
    rows.emplace_back(plain("Backspace"), Intent::of(deleteSelection));
  }
  rows.emplace_back(command("Z", apple), Intent::of(undoText));
  rows.emplace_back(command("Z", apple, true), Intent::of(redoText));
  // Ctrl+Y is a second redo key only off Apple. It is added after Shift+Z so the shown redo
  // shortcut stays Ctrl+Shift+Z.
  if (!apple) rows.emplace_back(command("Y", apple), Intent::of(redoText));
  return rows;
}

// Function-local statics are built once, on the first call, and then shared. Both tables are built
// on that call whichever one was asked for.
const Keybindings& sharedTable(bool apple) {
  static const Keybindings appleTable = commonRows(true);
  static const Keybindings controlTable = commonRows(false);
  return apple ? appleTable : controlTable;
}

}  // namespace

Keybindings AppKeybindingRegistry::buildKeybindings(std::optional<Platform> platform) const {
  const bool apple = isApplePlatform(platform);
  // A copy, so appending the calendar row never changes the shared table.
  Keybindings table = sharedTable(apple);
  // Appended last, so with the calendar panel the Linux table has 22 rows and this one is the
  // last.
  if (calendarPanelAvailable_) table.emplace_back(command("C", apple, true), Intent::of(toggleCalendarPanel));
  return table;
}

std::optional<KeyCombination> AppKeybindingRegistry::findActivatorForIntent(const Intent& intent,
                                                                            std::optional<Platform> platform) const {
  // The first matching row in table order wins.
  const auto all = findActivatorsForIntent(intent, platform);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::optional<KeyCombination> AppKeybindingRegistry::findShortcutForIntent(const Intent& intent,
                                                                           std::optional<Platform> platform) const {
  // Shows the same key as the first activator, so a menu and the dispatcher agree.
  return findActivatorForIntent(intent, platform);
}

std::vector<KeyCombination> AppKeybindingRegistry::findActivatorsForIntent(const Intent& intent,
                                                                           std::optional<Platform> platform) const {
  std::vector<KeyCombination> keys;
  // Rebuilds the table on each call. Matching uses Intent's equality, so openList(today) also
  // finds a row bound to an openToday intent.
  for (const auto& [combination, bound] : buildKeybindings(platform)) {
    if (bound == intent) keys.push_back(combination);
  }
  return keys;
}

Keybindings rootKeybindings(const AppKeybindingRegistry& registry, Platform platform, const Keybindings& additional) {
  Keybindings table = registry.buildKeybindings(platform);
  for (const auto& [keys, intent] : additional) {
    // Linear search per extra row. A replaced row keeps its position, so lookup order is kept. For
    // example, overriding Ctrl+N and adding F2 turns 21 rows into 22.
    auto same = std::ranges::find_if(table, [&](const auto& row) { return row.first == keys; });
    if (same != table.end()) {
      same->second = intent;
    } else {
      table.emplace_back(keys, intent);
    }
  }
  return table;
}

}  // namespace velmo
