#pragma once

#include <QString>
#include <optional>

namespace velmo {

// The desktop entry that makes the desktop open "velmo:" links with this
// program: "velmo.desktop" under $XDG_DATA_HOME/applications.
QString desktopEntryText(const QString& programPath);

// The folder the entry goes in; none without XDG_DATA_HOME or HOME.
std::optional<QString> desktopEntryFolder();

// Writes the entry when it is missing or differs (the program moved), then
// registers it for the link scheme with xdg-mime. True when it was written.
bool installDesktopEntry(const QString& folder, const QString& programPath, bool registerScheme = true);

}  // namespace velmo
