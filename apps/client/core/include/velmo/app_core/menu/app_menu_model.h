#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// What choosing a menu item does.
enum class AppMenuItemKind {
  intent,    // runs `intent` through the focused part's action
  close,     // closes the window (its bounds saved first)
  openLink,  // opens `link`
  about, quit, toggleFullScreen, minimize, zoom,  // the window system's own
};

struct AppMenuItem {
  std::string label;
  std::optional<std::string> shortcut;  // "Ctrl+Shift+Z"
  AppMenuItemKind kind = AppMenuItemKind::intent;
  std::string intent;  // "NewTaskIntent", "OpenSmartListIntent:<id>", "text.undo"
  std::string link;
  bool enabled = true;
  bool separatorBefore = false;
  bool operator==(const AppMenuItem&) const = default;
};

struct AppMenu {
  std::string title;
  std::vector<AppMenuItem> items;
  bool operator==(const AppMenu&) const = default;
};

struct MenuSmartList {
  std::string id;
  std::string title;
  bool operator==(const MenuSmartList&) const = default;
};

struct HelpMenuLink {
  std::string label;
  std::string address;
  bool operator==(const HelpMenuLink&) const = default;
};

struct UndoMenuState {
  std::optional<std::string> undoLabel;
  std::optional<std::string> redoLabel;
  bool operator==(const UndoMenuState&) const = default;
};

// "Undo" inside a text field or with nothing to undo, else "Undo <label>".
std::string undoMenuTitle(const UndoMenuState& state, bool inTextField);
std::string redoMenuTitle(const UndoMenuState& state, bool inTextField);

// What the menus are built from. The shortcut and action lookups belong to
// the key table and the focused part of the window.
struct AppMenuInputs {
  std::function<std::optional<std::string>(const std::string& intent)> shortcutFor;
  // Whether the focused part (or the window, without focus) can run the intent.
  std::function<bool(const std::string& intent)> isEnabled;
  std::function<bool()> focusInTextField;
  std::function<UndoMenuState()> undoState;  // may be empty: no account open
  bool calendarPanelAvailable = false;
  std::vector<MenuSmartList> smartLists;
  std::vector<HelpMenuLink> helpLinks;
};

// Where an intent that opens a place goes ("OpenTodayIntent" → "/today",
// "OpenSmartListIntent:<id>" → that smart list); none for other intents.
std::optional<std::string> locationForIntent(const std::string& intent);

// The seven menus: Velmo, File, Edit, View, Go, Window, Help.
std::vector<AppMenu> buildAppMenus(const AppMenuInputs& inputs);

// Keeps one published set of menus and replaces it only when a label or an
// enabled state changed. A focus change first compares the text-field state
// and the enabled flags of the published items; no menus are built for that.
class AppMenuBarModel {
 public:
  explicit AppMenuBarModel(AppMenuInputs inputs);

  const std::vector<AppMenu>& menus() const { return menus_; }
  // Called with every change; a listener may read menus().
  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

  void focusChanged();
  void undoStateChanged();
  // New smart lists: the menus change only when an id or a title did.
  void setSmartLists(std::vector<MenuSmartList> smartLists);
  void setHelpLinks(std::vector<HelpMenuLink> helpLinks);

  std::size_t buildCount() const { return builds_; }

 private:
  void refresh();
  std::vector<bool> enablementNow() const;
  void publish(std::vector<AppMenu> menus);

  AppMenuInputs inputs_;
  std::vector<AppMenu> menus_;
  bool publishedInTextField_ = false;
  std::size_t builds_ = 0;
  std::function<void()> onChanged_;
};

}  // namespace velmo
