#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmo {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Whether a window can be opened: QT_QPA_PLATFORM names a platform; or
// WAYLAND_DISPLAY names a socket that exists (under XDG_RUNTIME_DIR unless it
// is a path); or DISPLAY names a remote X server, or a local one whose socket
// exists in /tmp/.X11-unix. Checked before Qt starts, which would abort with
// several lines of errors otherwise.
bool displayAvailable(const EnvironmentLookup& environment, const std::string& x11SocketDirectory = "/tmp/.X11-unix");

// The process's environment.
EnvironmentLookup processEnvironment();

}  // namespace velmo
