/*
 * Turns build-time macros into the build channel, the backend target and the release info, with a
 * fallback release when package info is unavailable. The channel name defaults to "beta" when
 * VELMO_BUILD_CHANNEL is not defined, and it is parsed and cached on the first call to
 * defaultBuildChannel.
 */
#include "velmo/app_core/build_config.h"

#include <array>

#include "velmo/base/errors.h"

#ifndef VELMO_BUILD_CHANNEL
#define VELMO_BUILD_CHANNEL "beta"
#endif

namespace velmo {
namespace {

constexpr std::array<BuildChannel, 3> kChannels{BuildChannel::dev, BuildChannel::beta, BuildChannel::stable};

}  // namespace

std::string_view nameOf(BuildChannel channel) {
  switch (channel) {
    case BuildChannel::dev:
      return "dev";
    case BuildChannel::beta:
      return "beta";
    case BuildChannel::stable:
      return "stable";
  }
  // Reached only for a value outside the three listed enumerators, which then reads as "beta".
  return "beta";
}

// For example, BuildChannel::stable gives "BuildChannel.stable".
std::string toString(BuildChannel channel) { return "BuildChannel." + std::string(nameOf(channel)); }

BuildChannel parseBuildChannel(std::string_view name) {
  for (const auto channel : kChannels) {
    if (nameOf(channel) == name) return channel;
  }
  // An unknown name throws, and because parsing happens on first use, a bad macro value surfaces
  // at the first defaultBuildChannel call.
  throw StateError("VELMO_BUILD_CHANNEL must be one of dev, beta, stable; got \"" + std::string(name) + "\".");
}

BuildChannel defaultBuildChannel() {
  // The static is initialised once; if parsing throws, the next call tries again.
  static const BuildChannel channel = parseBuildChannel(VELMO_BUILD_CHANNEL);
  return channel;
}

BackendTarget backendTargetForBuild() {
  return BackendTarget{VELMO_BACKEND_URL, VELMO_BACKEND_PUBLISHABLE_KEY, VELMO_SYNC_URL};
}

PackageInfoSource compiledPackageInfo() {
  return [] { return std::optional<AppRelease>(AppRelease{VELMO_VERSION, VELMO_BUILD_NUMBER}); };
}

AppRelease readAppRelease(const PackageInfoSource& packageInfo) {
  try {
    if (packageInfo) {
      if (auto release = packageInfo()) return *release;
    }
  } catch (...) {
    // Falls back below: the release is informative, never a reason to stop.
  }
  // This is used when the source is empty, returns nullopt or throws.
  return AppRelease{"unknown", "0"};
}

std::string errorReportingReleaseName(const AppRelease& release) { return "velmo@" + release.version; }

}  // namespace velmo
