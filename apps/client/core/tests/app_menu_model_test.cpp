/*
 * Checks the menu bar built from AppMenuInputs: which menus and items exist, their shortcuts and
 * enabled flags, and how intents map to locations. It also checks that AppMenuBarModel rebuilds
 * and notifies only when something the menus show has changed. MenuFixture supplies the inputs,
 * and tests change its fields between builds.
 */
#include <gtest/gtest.h>

#include <set>

#include "velmo/app_core/menu/app_menu_model.h"

namespace velmo {
namespace {

struct MenuFixture {
  bool inTextField = false;
  std::set<std::string> enabled{"NewTaskIntent", "text.undo"};
  UndoMenuState undo{"Complete Task", std::nullopt};
  bool calendarPanel = false;
  std::vector<MenuSmartList> smartLists{{"s1", "Work"}};
  std::vector<HelpMenuLink> helpLinks;

  AppMenuInputs inputs() {
    return AppMenuInputs{
        [](const std::string& intent) -> std::optional<std::string> {
          if (intent == "NewTaskIntent") return "Ctrl+N";
          return std::nullopt;
        },
        [this](const std::string& intent) { return enabled.contains(intent); },
        [this] { return inTextField; },
        [this] { return undo; },
        calendarPanel,
        smartLists,
        helpLinks,
    };
  }
};

// Throws when no menu has the title, so a missing menu fails the test instead of being read as
// some other menu.
const AppMenu& menu(const std::vector<AppMenu>& menus, std::string_view title) {
  for (const auto& m : menus) {
    if (m.title == title) return m;
  }
  throw std::runtime_error("no menu " + std::string(title));
}

std::vector<std::string> labels(const AppMenu& m) {
  std::vector<std::string> out;
  for (const auto& item : m.items) out.push_back(item.label);
  return out;
}

TEST(AppMenus, SevenMenusWithTheControlKeysAndNoHideItems) {
  MenuFixture f;
  f.helpLinks = {{"Discord Community", "https://discord.example"}};
  const auto menus = buildAppMenus(f.inputs());
  std::vector<std::string> titles;
  for (const auto& m : menus) titles.push_back(m.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Velmo", "File", "Edit", "View", "Go", "Window", "Help"}));
  EXPECT_EQ(labels(menu(menus, "Velmo")), (std::vector<std::string>{"About Velmo", "Settings…", "Quit Velmo"}));
  EXPECT_EQ(menu(menus, "Velmo").items[2].shortcut, "Ctrl+Q");
  EXPECT_EQ(menu(menus, "File").items[0].shortcut, "Ctrl+N");
  EXPECT_TRUE(menu(menus, "File").items[0].enabled);
  // The second File item follows NewProjectIntent, which is not in the enabled set; the model test
  // enables it later.
  EXPECT_FALSE(menu(menus, "File").items[1].enabled);
  const auto& edit = menu(menus, "Edit");
  EXPECT_EQ(labels(edit), (std::vector<std::string>{"Undo Complete Task", "Redo", "Cut", "Copy", "Paste", "Select All",
                                                    "Delete", "Quick Find..."}));
  EXPECT_EQ(edit.items[1].shortcut, "Ctrl+Shift+Z");
  EXPECT_EQ(labels(menu(menus, "View")), (std::vector<std::string>{"Toggle Sidebar", "Toggle Full Screen"}));
  // The Go menu has eight fixed items before the first smart list, whose intent carries the list
  // id after a colon.
  EXPECT_EQ(menu(menus, "Go").items[8].label, "Work");
  EXPECT_EQ(menu(menus, "Go").items[8].intent, "OpenSmartListIntent:s1");
  EXPECT_EQ(labels(menu(menus, "Window")), (std::vector<std::string>{"Minimize", "Zoom", "Close"}));
  EXPECT_EQ(menu(menus, "Window").items[2].shortcut, "Ctrl+W");
  EXPECT_EQ(labels(menu(menus, "Help")), (std::vector<std::string>{"Send Feedback…", "Discord Community"}));

  // With the panel on, the calendar item sits between the sidebar and full-screen entries; with no
  // links, Help keeps only its fixed item.
  f.calendarPanel = true;
  f.helpLinks.clear();
  const auto withPanel = buildAppMenus(f.inputs());
  EXPECT_EQ(labels(menu(withPanel, "View")),
            (std::vector<std::string>{"Toggle Sidebar", "Calendar Panel", "Toggle Full Screen"}));
  EXPECT_EQ(labels(menu(withPanel, "Help")), (std::vector<std::string>{"Send Feedback…"}));
}

TEST(AppMenuBarModel, RebuildsOnlyWhenSomethingVisibleChanged) {
  MenuFixture f;
  AppMenuBarModel model(f.inputs());
  int changes = 0;
  model.setOnChanged([&] { ++changes; });
  const auto builds = model.buildCount();

  model.focusChanged();  // nothing visible changed: no menus built
  EXPECT_EQ(model.buildCount(), builds);

  // Inside a text field the undo item loses its action name. This and the next two edits are
  // notifications 1 to 3.
  f.inTextField = true;
  model.focusChanged();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(menu(model.menus(), "Edit").items[0].label, "Undo");
  f.inTextField = false;
  model.focusChanged();
  EXPECT_EQ(menu(model.menus(), "Edit").items[0].label, "Undo Complete Task");

  f.enabled.insert("NewProjectIntent");
  model.focusChanged();
  EXPECT_TRUE(menu(model.menus(), "File").items[1].enabled);
  EXPECT_EQ(changes, 3);

  model.undoStateChanged();  // same labels: nothing resent
  EXPECT_EQ(changes, 3);

  model.setSmartLists({{"s1", "Work"}});  // an icon change reaches the menus as the same id and title
  EXPECT_EQ(changes, 3);
  model.setSmartLists({{"s1", "Office"}});
  EXPECT_EQ(menu(model.menus(), "Go").items[8].label, "Office");
  EXPECT_EQ(changes, 4);
}

TEST(AppMenus, PlacesOfTheGoAndSettingsItems) {
  EXPECT_EQ(locationForIntent("OpenTodayIntent"), "/today");
  EXPECT_EQ(locationForIntent("OpenRecentlyDeletedIntent"), "/recently-deleted");
  EXPECT_EQ(locationForIntent("OpenSettingsIntent"), "/settings/general");
  // The id is percent-encoded as one path segment, so its slash becomes %2F. Intents that open no
  // place give nullopt.
  EXPECT_EQ(locationForIntent("OpenSmartListIntent:a/b"), "/smart-lists/a%2Fb");
  EXPECT_EQ(locationForIntent("NewTaskIntent"), std::nullopt);
}

TEST(AppMenus, WithoutAnAccountTheTitlesAreBare) {
  MenuFixture f;
  auto inputs = f.inputs();
  // A null undo reader gives the bare Undo and Redo titles.
  inputs.undoState = nullptr;
  const auto menus = buildAppMenus(inputs);
  const auto& edit = menu(menus, "Edit");
  EXPECT_EQ(edit.items[0].label, "Undo");
  EXPECT_EQ(edit.items[1].label, "Redo");
}

}  // namespace
}  // namespace velmo
