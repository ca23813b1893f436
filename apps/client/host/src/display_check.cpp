/*
 * Decides before the GUI starts whether a display server looks reachable, from environment
 * variables read through an injectable lookup and from whether socket files exist. A set
 * QT_QPA_PLATFORM is taken as is; otherwise a Wayland socket or a local X11 socket must exist, and
 * a remote X11 host counts as reachable unchecked.
 */
#include "velmo/host/display_check.h"

#include <cstdlib>
#include <filesystem>

namespace velmo {
namespace {

bool exists(const std::string& path) {
  std::error_code error;
  // The error_code overload reports unreadable paths as absent instead of throwing.
  return std::filesystem::exists(path, error);
}

bool waylandReachable(const EnvironmentLookup& environment) {
  const auto display = environment("WAYLAND_DISPLAY");
  if (!display || display->empty()) return false;
  if (display->front() == '/') return exists(*display);
  const auto runtime = environment("XDG_RUNTIME_DIR");
  return runtime && !runtime->empty() && exists(*runtime + "/" + *display);
}

bool x11Reachable(const EnvironmentLookup& environment, const std::string& socketDirectory) {
  const auto display = environment("DISPLAY");
  if (!display || display->empty()) return false;
  const auto colon = display->rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display->substr(0, colon);
  if (!host.empty() && host != "unix") return true;  // a remote server: Qt will tell
  // The display number lies between the last colon and the next dot: ":1.0" gives "1" and checks
  // X1, while ":0", with no dot, takes the rest of the string.
  const std::string number = display->substr(colon + 1, display->find('.', colon) - colon - 1);
  return exists(socketDirectory + "/X" + number);
}

}  // namespace

bool displayAvailable(const EnvironmentLookup& environment, const std::string& x11SocketDirectory) {
  if (const auto platform = environment("QT_QPA_PLATFORM"); platform && !platform->empty()) return true;
  return waylandReachable(environment) || x11Reachable(environment, x11SocketDirectory);
}

EnvironmentLookup processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace velmo
