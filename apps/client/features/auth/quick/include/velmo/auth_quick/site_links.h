#pragma once

#include <string>

#include "velmo/auth_quick/onboarding_model.h"

namespace velmo {

// The maker's site pages and the community links of this build. A community
// link whose configured text is empty after trimming, or is no https
// address, is absent.
OnboardingModel::Links siteLinks();
// The configured text as a link, or empty.
std::string communityLinkFrom(const std::string& configured);

}  // namespace velmo
