#pragma once

#include <string>
#include <string_view>

namespace velmo {

// The UTF-8 text in Unicode lower case, the same in every locale ("ÄPFEL" gives
// "äpfel"), as case-insensitive searches compare texts.
std::string toLowerCase(std::string_view text);

// The UTF-8 text under full Unicode case folding ("Straße" and "STRASSE" agree),
// for telling whether two names are the same name.
std::string caseFolded(std::string_view text);

}  // namespace velmo
