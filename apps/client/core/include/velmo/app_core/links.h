#pragma once

#include <string>

namespace velmo {

// Whether an outside address may be handed to the desktop: https and mailto,
// and http only when the caller allows it (links written in notes).
bool isOpenableOutsideLink(const std::string& address, bool allowHttp = false);

// Opens the address with the desktop's handler; false for any other scheme,
// or when the desktop could not open it.
bool openOutsideLink(const std::string& address, bool allowHttp = false);

}  // namespace velmo
