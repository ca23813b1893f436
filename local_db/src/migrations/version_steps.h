#pragma once

#include <array>

namespace velmo {

class LocalDatabase;

// The version steps. The step to version N brings a file from N - 1 to N.
// The steps are part of the file format: what they do to a file's tables and
// rows is fixed for good, so a schema change is always a new step, never an
// edit of an old one.
using VersionStep = void (*)(LocalDatabase&);

// The steps to versions 2 to 25: the device-only schema of the first builds.
inline constexpr int kFirstLocalSchemaStep = 2;
extern const std::array<VersionStep, 24> kLocalSchemaSteps;

// The steps to versions 26 to 38: step 26 replaces everything with the synced
// schema; the later ones leave what is already in its current shape alone.
inline constexpr int kFirstSyncedSchemaStep = 26;
extern const std::array<VersionStep, 13> kSyncedSchemaSteps;

}  // namespace velmo
