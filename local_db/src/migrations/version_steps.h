#pragma once

namespace velmo {

class LocalDatabase;

// The version steps. Each brings a file from version - 1 to version; versions
// without a step (1, and 37) do nothing. The steps are part of the file
// format: what they do to a file's tables and rows is fixed for good, so a
// schema change is always a new step, never an edit of an old one.

// Steps 2 to 25: the device-only schema of the first builds.
void runLocalSchemaStep(LocalDatabase& database, int version);

// Steps 26 to 38: step 26 replaces everything with the synced schema; the
// later steps leave whatever is already in its current shape as it is.
void runSyncedSchemaStep(LocalDatabase& database, int version);

inline constexpr int kFirstSyncedSchemaVersion = 26;

}  // namespace velmo
