#pragma once

#include "velmo/backend/backend_target.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The channel this build was made for; its name is also the error-reporting
// environment. Compiled in (VELMO_BUILD_CHANNEL, "beta" unless the build says).
enum class BuildChannel { dev, beta, stable };

std::string_view nameOf(BuildChannel channel);
// "BuildChannel." followed by the name.
std::string toString(BuildChannel channel);

// The channel named exactly so (case-sensitive, untrimmed); a StateError otherwise.
BuildChannel parseBuildChannel(std::string_view name);
// The compiled channel, parsed once.
BuildChannel defaultBuildChannel();
inline bool isDevBuild(BuildChannel channel) { return channel == BuildChannel::dev; }

// Where the hosted backend and the sync service are, and the public client key
// the app presents: build settings, fixed for the process.
BackendTarget backendTargetForBuild();

// The installed application's version and build number.
struct AppRelease {
  std::string version;
  std::string buildNumber;
  friend bool operator==(const AppRelease&, const AppRelease&) = default;
};

// Where the release comes from: the package information (on Linux, the values
// compiled into the program). May fail or have nothing.
using PackageInfoSource = std::function<std::optional<AppRelease>()>;
PackageInfoSource compiledPackageInfo();

// The package's release; version "unknown", build number "0" when the package
// information fails. Never fails.
AppRelease readAppRelease(const PackageInfoSource& packageInfo = compiledPackageInfo());

// The release name the error reports carry: "velmo@" followed by the version.
std::string errorReportingReleaseName(const AppRelease& release);

}  // namespace velmo
