#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct CommunityLinks {
  std::string discord;
  std::string reddit;
};

struct HelpMenuLink {
  std::string label;
  std::string address;
  bool operator==(const HelpMenuLink&) const = default;
};

// An "https://host..." address with no white space or control character.
bool isSecureWebAddress(std::string_view address);

// The Help menu's community links, each only when its address is a secure web address.
std::vector<HelpMenuLink> helpMenuLinksFor(const CommunityLinks& links);

// Hands only secure web addresses to the system's opener: a link must never
// start a program or open a file. Answers whether the opener was asked.
bool openHelpLink(std::string_view address, const std::function<bool(const std::string&)>& opener);

}  // namespace velmo
