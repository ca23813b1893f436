#pragma once

#include <QString>
#include <optional>

#include "velmo/channels/method_channel.h"

namespace velmo {

inline constexpr const char* kHostLoginChannel = "com.dorvex.velmotasks/login";

// Launch at login on the Linux desktop: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/velmo.desktop (else ~/.config/autostart), that
// starts this program.
class AutostartEntry {
 public:
  // The default location and the running program.
  AutostartEntry();
  AutostartEntry(QString path, QString program);

  const QString& path() const { return path_; }
  // Present, and not switched off with Hidden=true or X-GNOME-Autostart-enabled=false.
  bool isEnabled() const;
  // Writes the entry atomically or removes it; the error's description on failure.
  std::optional<QString> setEnabled(bool enabled) const;

  // The entry's text: an application entry whose Exec runs the program.
  QString desktopEntryText() const;

 private:
  QString path_;
  QString program_;
};

// "isEnabled" and "setEnabled" (a bool, else "bad-arguments" "Expected a bool.";
// a failed write "unavailable" with its description); anything else is not implemented.
void installLoginChannelHandler(MethodChannel& channel, AutostartEntry entry);

}  // namespace velmo
