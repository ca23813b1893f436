/*
 * Checks `displayAvailable` against a table of environments, with a lookup standing in for the
 * variables and a folder standing in for the socket directories. In the cases shown, an offscreen
 * platform, an X display whose `X<n>` socket exists, a `DISPLAY` that names a host, or a Wayland
 * display whose socket exists under `XDG_RUNTIME_DIR` counts as available, and an empty or unset
 * value does not.
 */
#include "velmo/host/display_check.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace velmo {
namespace {

TEST(DisplayCheck, NeedsAPlatformOrAReachableDisplay) {
  QTemporaryDir directory;
  const std::string sockets = directory.path().toStdString();
  // Only the files' existence matters: `:1` and `wayland-1` fail because they have no socket file
  // here.
  std::ofstream(sockets + "/X0").put('x');
  std::ofstream(sockets + "/wayland-0").put('x');

  struct Case {
    std::map<std::string, std::string> environment;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
      {{{"DISPLAY", ":0"}}, true},
      {{{"DISPLAY", ":0.0"}}, true},
      {{{"DISPLAY", ":1"}}, false},
      {{{"DISPLAY", "remote:1"}}, true},
      {{{"DISPLAY", ""}}, false},
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", sockets}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", sockets}}, false},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, false},
  };
  for (const auto& c : cases) {
    // A variable missing from the case's map reads as unset, so the real environment never enters
    // a case.
    const auto lookup = [&c](const char* name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    std::string description;
    // Lists the case's variables in the failure message, so a failing row can be told apart from
    // the others.
    for (const auto& [name, value] : c.environment) description += name + "=" + value + " ";
    EXPECT_EQ(displayAvailable(lookup, sockets), c.expected) << description;
  }
}

}  // namespace
}  // namespace velmo
