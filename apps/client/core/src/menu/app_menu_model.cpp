/*
 * Builds the application menu bar as plain data from the callbacks and lists in AppMenuInputs, and
 * keeps a published copy current. Intent items take their enabled state from isEnabled and their
 * shortcut from a fixed value or from shortcutFor; plain items carry a fixed kind. AppMenuBarModel
 * rebuilds when inputs change, but publishes and calls onChanged_ only when the result differs.
 * focusChanged skips the rebuild when neither text-field focus nor any intent's enablement has
 * changed. locationForIntent maps navigation intents to route locations.
 */
#include "velmo/app_core/menu/app_menu_model.h"

#include <map>

#include "velmo/app_core/routing/app_destinations.h"

namespace velmo {
namespace {

// A fixed shortcut wins over the registry, and registryShortcut false leaves no shortcut. Without
// an isEnabled callback the item is disabled.
AppMenuItem intentItem(const AppMenuInputs& in, std::string label, std::string intent, bool separatorBefore = false,
                       std::optional<std::string> fixedShortcut = std::nullopt, bool registryShortcut = true) {
  AppMenuItem item;
  item.label = std::move(label);
  if (fixedShortcut) {
    item.shortcut = std::move(fixedShortcut);
  } else if (registryShortcut && in.shortcutFor) {
    item.shortcut = in.shortcutFor(intent);
  }
  item.kind = AppMenuItemKind::intent;
  item.intent = std::move(intent);
  item.enabled = in.isEnabled && in.isEnabled(item.intent);
  item.separatorBefore = separatorBefore;
  return item;
}

AppMenuItem plainItem(std::string label, AppMenuItemKind kind, std::optional<std::string> shortcut = std::nullopt,
                      bool separatorBefore = false) {
  AppMenuItem item;
  item.label = std::move(label);
  item.kind = kind;
  item.shortcut = std::move(shortcut);
  item.separatorBefore = separatorBefore;
  return item;
}

// For example, word "Undo" with label "Delete" gives "Undo Delete" outside a text field and plain
// "Undo" inside one.
std::string titled(std::string_view word, const std::optional<std::string>& label, bool inTextField) {
  if (inTextField || !label) return std::string(word);
  return std::string(word) + " " + *label;
}

// Collects the flags of intent items only, in menu and item order. Comparing two such vectors
// works only when both were built from the same menus.
std::vector<bool> enabledFlags(const std::vector<AppMenu>& menus, const std::function<bool(const AppMenuItem&)>& flag) {
  std::vector<bool> flags;
  for (const auto& menu : menus) {
    for (const auto& item : menu.items) {
      if (item.kind == AppMenuItemKind::intent) flags.push_back(flag(item));
    }
  }
  return flags;
}

}  // namespace

std::string undoMenuTitle(const UndoMenuState& state, bool inTextField) {
  return titled("Undo", state.undoLabel, inTextField);
}
std::string redoMenuTitle(const UndoMenuState& state, bool inTextField) {
  return titled("Redo", state.redoLabel, inTextField);
}

std::optional<std::string> locationForIntent(const std::string& intent) {
  static const std::map<std::string, std::string> places = {
      {"OpenInboxIntent", "/inbox"},         {"OpenTodayIntent", "/today"},
      {"OpenTomorrowIntent", "/tomorrow"},   {"OpenUpcomingIntent", "/upcoming"},
      {"OpenDeadlinesIntent", "/deadlines"}, {"OpenAnytimeIntent", "/anytime"},
      {"OpenSomedayIntent", "/someday"},     {"OpenLogbookIntent", "/logbook"},
      {"OpenAttachmentsIntent", "/attachments"}, {"OpenRecentlyDeletedIntent", "/recently-deleted"},
      {"OpenSettingsIntent", "/settings/general"}};
  // For example, "OpenSmartListIntent:abc" passes "abc" to smartListDestination.
  if (const auto found = places.find(intent); found != places.end()) return found->second;
  constexpr std::string_view smartList = "OpenSmartListIntent:";
  if (intent.starts_with(smartList)) return smartListDestination(intent.substr(smartList.size()));
  return std::nullopt;
}

std::vector<AppMenu> buildAppMenus(const AppMenuInputs& in) {
  using enum AppMenuItemKind;
  // Missing callbacks read as not being in a text field and as an empty undo state.
  const bool inTextField = in.focusInTextField && in.focusInTextField();
  const UndoMenuState undo = in.undoState ? in.undoState() : UndoMenuState{};
  std::vector<AppMenu> menus;

  menus.push_back({"Velmo",
                   {plainItem("About Velmo", about), intentItem(in, "Settings…", "OpenSettingsIntent", true),
                    plainItem("Quit Velmo", quit, "Ctrl+Q", true)}});

  menus.push_back({"File",
                   {intentItem(in, "New Task", "NewTaskIntent"), intentItem(in, "New Project", "NewProjectIntent"),
                    intentItem(in, "New Smart List", "NewSmartListIntent"), intentItem(in, "New Area", "NewAreaIntent"),
                    intentItem(in, "New Project Section", "NewProjectSectionIntent"),
                    plainItem("Close", close, "Ctrl+W", true),
                    intentItem(in, "Tags…", "OpenTagManagerDialogIntent", true),
                    intentItem(in, "Import from Things…", "ImportFromThingsIntent", false, std::nullopt, false)}});

  menus.push_back({"Edit",
                   {intentItem(in, undoMenuTitle(undo, inTextField), "text.undo", false, "Ctrl+Z"),
                    intentItem(in, redoMenuTitle(undo, inTextField), "text.redo", false, "Ctrl+Shift+Z"),
                    intentItem(in, "Cut", "text.cut", true, "Ctrl+X"),
                    intentItem(in, "Copy", "text.copy", false, "Ctrl+C"),
                    intentItem(in, "Paste", "text.paste", false, "Ctrl+V"),
                    intentItem(in, "Select All", "text.selectAll", false, "Ctrl+A"),
                    intentItem(in, "Delete", "DeleteSelectionIntent"),
                    intentItem(in, "Quick Find...", "GlobalSearchIntent", true)}});

  AppMenu view{"View", {intentItem(in, "Toggle Sidebar", "ToggleSidebarIntent")}};
  // Calendar Panel appears only when available, so the positions of later View items shift with
  // it.
  if (in.calendarPanelAvailable) view.items.push_back(intentItem(in, "Calendar Panel", "ToggleCalendarPanelIntent"));
  view.items.push_back(plainItem("Toggle Full Screen", toggleFullScreen, "F11"));
  menus.push_back(std::move(view));

  AppMenu go{"Go", {}};
  static constexpr std::pair<const char*, const char*> kLists[] = {
      {"Inbox", "OpenInboxIntent"},       {"Today", "OpenTodayIntent"},         {"Tomorrow", "OpenTomorrowIntent"},
      {"Upcoming", "OpenUpcomingIntent"}, {"Deadlines", "OpenDeadlinesIntent"}, {"Anytime", "OpenAnytimeIntent"},
      {"Someday", "OpenSomedayIntent"},   {"Logbook", "OpenLogbookIntent"}};
  for (const auto& [label, intent] : kLists) go.items.push_back(intentItem(in, label, intent));
  for (const auto& list : in.smartLists) {
    // Smart lists take no shortcut from the registry, and each intent carries the list id after
    // the colon.
    go.items.push_back(intentItem(in, list.title, "OpenSmartListIntent:" + list.id, false, std::nullopt, false));
  }
  go.items.push_back(intentItem(in, "Attachments", "OpenAttachmentsIntent", true));
  go.items.push_back(intentItem(in, "Recently Deleted", "OpenRecentlyDeletedIntent"));
  menus.push_back(std::move(go));

  menus.push_back(
      {"Window", {plainItem("Minimize", minimize), plainItem("Zoom", zoom), plainItem("Close", close, "Ctrl+W", true)}});

  AppMenu help{"Help", {intentItem(in, "Send Feedback…", "SendFeedbackIntent")}};
  for (std::size_t i = 0; i < in.helpLinks.size(); ++i) {
    // Only the first help link gets a separator, which sets the links apart from Send Feedback.
    auto item = plainItem(in.helpLinks[i].label, openLink, std::nullopt, i == 0);
    item.link = in.helpLinks[i].address;
    help.items.push_back(std::move(item));
  }
  menus.push_back(std::move(help));
  return menus;
}

AppMenuBarModel::AppMenuBarModel(AppMenuInputs inputs) : inputs_(std::move(inputs)) {
  // builds_ counts every buildAppMenus call, including rebuilds that change nothing.
  ++builds_;
  publish(buildAppMenus(inputs_));
}

void AppMenuBarModel::focusChanged() {
  const bool inTextField = inputs_.focusInTextField && inputs_.focusInTextField();
  // These flags are the enabled values stored at the last publish, while enablementNow asks
  // isEnabled about the same items now, so the two vectors line up item by item.
  const auto published = enabledFlags(menus_, [](const AppMenuItem& item) { return item.enabled; });
  // For example, when focus moves between two buttons and no enablement changes, nothing is
  // rebuilt.
  if (inTextField == publishedInTextField_ && enablementNow() == published) return;
  refresh();
}

// Undo labels are read only inside buildAppMenus, so this always rebuilds.
void AppMenuBarModel::undoStateChanged() { refresh(); }

void AppMenuBarModel::setSmartLists(std::vector<MenuSmartList> smartLists) {
  // An equal list skips the rebuild.
  if (smartLists == inputs_.smartLists) return;
  inputs_.smartLists = std::move(smartLists);
  refresh();
}

void AppMenuBarModel::setHelpLinks(std::vector<HelpMenuLink> helpLinks) {
  if (helpLinks == inputs_.helpLinks) return;
  inputs_.helpLinks = std::move(helpLinks);
  refresh();
}

void AppMenuBarModel::refresh() {
  ++builds_;
  auto menus = buildAppMenus(inputs_);
  // A build equal to the published menus keeps them and does not notify.
  if (menus == menus_) return;
  publish(std::move(menus));
  if (onChanged_) onChanged_();
}

std::vector<bool> AppMenuBarModel::enablementNow() const {
  return enabledFlags(menus_, [this](const AppMenuItem& item) { return inputs_.isEnabled && inputs_.isEnabled(item.intent); });
}

void AppMenuBarModel::publish(std::vector<AppMenu> menus) {
  menus_ = std::move(menus);
  // The stored focus state is the value focusChanged compares against.
  publishedInTextField_ = inputs_.focusInTextField && inputs_.focusInTextField();
}

}  // namespace velmo
