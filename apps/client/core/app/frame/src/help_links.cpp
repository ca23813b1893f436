/*
 * Decides which addresses count as secure web addresses, and uses that one check both to fill the
 * Help menu and to gate the call to the opener.
 */
#include "velmo/app_frame/help_links.h"

#include <algorithm>
#include <cctype>

namespace velmo {

bool isSecureWebAddress(std::string_view address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() <= scheme.size()) return false;
  const bool schemeMatches = std::ranges::equal(address.substr(0, scheme.size()), scheme, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  if (!schemeMatches) return false;
  const std::string_view rest = address.substr(scheme.size());
  const auto hostEnd = rest.find_first_of("/?#");
  const std::string_view host = rest.substr(0, hostEnd);
  // The host runs up to the first /, ? or #; an empty host, or one carrying user info with @, is
  // refused.
  if (host.empty() || host.find('@') != std::string_view::npos) return false;
  // Space, control bytes, DEL and backslash are refused anywhere in the address.
  return std::ranges::none_of(address, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f || c == '\\';
  });
}

std::vector<HelpMenuLink> helpMenuLinksFor(const CommunityLinks& links) {
  std::vector<HelpMenuLink> menu;
  if (isSecureWebAddress(links.discord)) menu.push_back({"Discord Community", links.discord});
  if (isSecureWebAddress(links.reddit)) menu.push_back({"Reddit Community", links.reddit});
  return menu;
}

bool openHelpLink(std::string_view address, const std::function<bool(const std::string&)>& opener) {
  // An empty opener is treated like a refused address: the answer is false and nothing opens.
  if (!isSecureWebAddress(address) || !opener) return false;
  opener(std::string(address));  // a failure to open is left alone
  return true;
}

}  // namespace velmo
