#include "velmo/auth_quick/site_links.h"

#include <algorithm>
#include <cctype>

namespace velmo {

std::string communityLinkFrom(const std::string& configured) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto begin = std::find_if_not(configured.begin(), configured.end(), blank);
  // Scanning backwards only as far as begin means an all-blank value yields begin == end, which
  // gives an empty text.
  const auto end = std::find_if_not(configured.rbegin(), std::make_reverse_iterator(begin), blank).base();
  const std::string text(begin, end);
  const bool parses = text.starts_with("https://") && text.size() > 8 &&
                      std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  return parses ? text : std::string();
}

OnboardingModel::Links siteLinks() {
  const std::string site = VELMO_SITE_URL;
  return {site + "/changelog", site + "/roadmap", site + "/feedback", communityLinkFrom(VELMO_SUBREDDIT_URL),
          communityLinkFrom(VELMO_DISCORD_URL)};
}

}  // namespace velmo
