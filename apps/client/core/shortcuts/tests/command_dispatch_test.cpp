/*
 * Checks key dispatch through scope stacks on Linux: the root frame alone, a page scope above the
 * root, undo inside text fields, and release builds leaving out debug commands. FrameLog supplies
 * the frame's callbacks, and each one appends a name to a log. Each test then compares the log and
 * the consumed flag against what it expects.
 */
#include <gtest/gtest.h>

#include "velmo/app_shortcuts/command_actions.h"

namespace velmo {
namespace {

using enum IntentType;

// Keeps only breadcrumb messages, so a test can check which commands logged themselves.
class RecordingDiagnostics final : public WorkspaceDiagnostics {
 public:
  void breadcrumb(const std::string&, const std::string& message, const BreadcrumbData&) override {
    messages.push_back(message);
  }
  void reportCaughtError(std::exception_ptr, const std::string&) override {}
  std::vector<std::string> messages;
};

// The frame's callbacks, each writing what it did into a log.
struct FrameLog {
  std::vector<std::string> calls;
  bool canUndo = false;
  bool canRedo = false;

  // Sets only some callbacks, so the rest become commands that do not exist. The section command
  // is added only on request. canUndo and canRedo read the fields live, so a test can change them
  // after building the tables, as long as the FrameLog outlives those tables.
  RootShortcutCallbacks callbacks(bool withSection = false) {
    auto log = [this](std::string name) { return [this, name] { calls.push_back(name); }; };
    RootShortcutCallbacks c;
    c.onOpenSystemList = [this](std::optional<SystemTaskListId> list) { calls.push_back(systemListPath(list)); };
    c.onOpenSmartList = [this](const std::string& id) { calls.push_back("smart " + id); };
    c.onNewTask = log("newTask");
    c.onNewArea = log("newArea");
    c.onGlobalSearch = log("search");
    if (withSection) c.onNewProjectSection = log("newSection");
    for (auto type : debugIntentTypes()) c.debugCommands[type] = log("debug");
    c.onUndo = log("undo");
    c.onRedo = log("redo");
    c.canUndo = [this] { return canUndo; };
    c.canRedo = [this] { return canRedo; };
    return c;
  }
};

// Control with an optional Shift, the Linux command modifier.
const KeyCombination ctrl(std::string key, bool shift = false) { return KeyCombination{std::move(key), true, shift}; }

TEST(CommandDispatchTest, RootKeysRunTheFramesCommands) {
  FrameLog frame;
  const auto keys = rootKeybindings(AppKeybindingRegistry(), Platform::linuxDesktop);
  const auto actions = rootActionTable(frame.callbacks());
  const std::vector<CommandTables> scopes = {{&keys, &actions}};
  struct Case {
    KeyCombination keys;
    bool consumed;
    std::string call;
  };
  // Each case shows a way a key can fail: Super+1 is unbound on Linux, Ctrl+Shift+N has no section
  // action, Delete has no action in the frame, and Ctrl+Z's undo is disabled.
  const std::vector<Case> cases = {
      {ctrl("1"), true, "/inbox"},
      {ctrl("2"), true, "/today"},
      {KeyCombination{"1", false, false, false, true}, false, ""},  // Super+1 is not ours on Linux
      {ctrl("N"), true, "newTask"},
      {ctrl("K"), true, "search"},
      {ctrl("N", true), false, ""},  // no project page: the section command does not exist
      {KeyCombination{"Delete"}, false, ""},  // nothing below the frame deletes
      {ctrl("Z"), false, ""},                 // nothing to undo: disabled, passed on
  };
  for (const auto& c : cases) {
    frame.calls.clear();
    EXPECT_EQ(dispatchKeys(scopes, c.keys, {}), c.consumed) << c.keys.text();
    // Each dispatch may run at most the one expected callback.
    EXPECT_EQ(frame.calls, c.call.empty() ? std::vector<std::string>{} : std::vector{c.call}) << c.keys.text();
  }
}

TEST(CommandDispatchTest, ThePagesEnabledActionWinsAndADisabledOnePassesTheKeyOn) {
  FrameLog frame;
  frame.canUndo = true;
  const auto rootKeys = rootKeybindings(AppKeybindingRegistry(), Platform::linuxDesktop);
  const auto rootActions = rootActionTable(frame.callbacks(true));
  bool pageEnabled = true;
  auto diagnostics = std::make_shared<RecordingDiagnostics>();
  const ActionTable page = {
      {deleteSelection, commandAction([&](const Intent&) { frame.calls.push_back("page delete"); },
                                      [&](const Intent&) { return pageEnabled; }, diagnostics)},
      {newTask, commandAction([&](const Intent&) { frame.calls.push_back("page newTask"); },
                              [&](const Intent&) { return pageEnabled; }, diagnostics)},
  };
  // The page has no key table, so the root's keys choose the intent, while the page's actions get
  // the first chance to run.
  const std::vector<CommandTables> scopes = {{nullptr, &page}, {&rootKeys, &rootActions}};

  // On Linux, Backspace is bound to deleteSelection, which only the page handles.
  EXPECT_TRUE(dispatchKeys(scopes, KeyCombination{"Backspace"}, {}));
  EXPECT_TRUE(dispatchKeys(scopes, ctrl("N"), {}));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"page delete", "page newTask"}));
  // Only the page's actions are built with commandAction, so only they leave breadcrumbs.
  EXPECT_EQ(diagnostics->messages, (std::vector<std::string>{"command: deleteSelection", "command: newTask"}));

  pageEnabled = false;
  frame.calls.clear();
  // With the page disabled, no scope has an enabled delete, so the key is not consumed.
  EXPECT_FALSE(dispatchKeys(scopes, KeyCombination{"Backspace"}, {}));
  EXPECT_TRUE(dispatchKeys(scopes, ctrl("N"), {}));  // the root's own action answers now
  EXPECT_TRUE(dispatchKeys(scopes, ctrl("N", true), {}));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"newTask", "newSection"}));
  // The root's handlers add no breadcrumbs, so the count stays at two.
  EXPECT_EQ(diagnostics->messages.size(), 2u);
}

TEST(CommandDispatchTest, UndoKeysReachATextFieldsOwnUndoInsideIt) {
  FrameLog frame;
  frame.canUndo = true;
  const auto keys = rootKeybindings(AppKeybindingRegistry(), Platform::linuxDesktop);
  const auto actions = rootActionTable(frame.callbacks());
  const std::vector<CommandTables> scopes = {{&keys, &actions}};
  int fieldUndos = 0;
  // Stands in for the field's own undo; its enabled test is empty.
  const CommandHandler fieldUndo{[&](const Intent&, const CommandContext&) { ++fieldUndos; }, {}};

  // The context marks a text field with its own handler, so Ctrl+Z runs the field's undo and
  // leaves the frame's history alone.
  EXPECT_TRUE(dispatchKeys(scopes, ctrl("Z"), CommandContext{true, &fieldUndo}));
  EXPECT_EQ(fieldUndos, 1);
  EXPECT_TRUE(frame.calls.empty());
  // A field without an undo of its own leaves the app's history alone.
  EXPECT_FALSE(dispatchKeys(scopes, ctrl("Z"), CommandContext{true, nullptr}));
  // Outside a field, canUndo being true lets the frame's undo run.
  EXPECT_TRUE(dispatchKeys(scopes, ctrl("Z"), {}));
  EXPECT_FALSE(dispatchKeys(scopes, ctrl("Y"), {}));  // nothing to redo
  frame.canRedo = true;
  EXPECT_TRUE(dispatchKeys(scopes, ctrl("Y"), {}));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"undo", "redo"}));
}

TEST(CommandDispatchTest, AReleaseBuildBindsNoDevelopmentCommand) {
  FrameLog frame;
  // The same callbacks produce both tables, so only the debug flag differs.
  const auto release = rootActionTable(frame.callbacks(), {}, false);
  const auto debug = rootActionTable(frame.callbacks(), {}, true);
  for (auto type : debugIntentTypes()) {
    EXPECT_FALSE(release.contains(type)) << typeName(type);
    EXPECT_TRUE(debug.contains(type)) << typeName(type);
  }
  // The calendar row is included so the whole Linux table is checked.
  for (const auto& [keys, intent] : rootKeybindings(AppKeybindingRegistry(true), Platform::linuxDesktop)) {
    for (auto type : debugIntentTypes()) EXPECT_NE(intent.type, type) << keys.text();
  }
}

}  // namespace
}  // namespace velmo
