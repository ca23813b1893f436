#pragma once

#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "tagged_rows.h"

namespace velmo {

// Makes the live tag links of one project or area equal the wanted tag ids,
// inside the caller's write. Ids are trimmed, blanks and repeats dropped; a
// tag that is not a live tag of the user fails with TaskNotFoundFailure
// ("tag", the first such id) before anything is written. Links that stay keep
// their creation time (their place in the order); new links are created one
// millisecond apart in the wanted order; a removed link is revived under its
// derived id.
void writeTagLinks(LocalDatabase& database, const LocalTaskScope& scope, const TaggedTable& shape,
                   const char* ownerKind, const std::string& ownerId, const std::vector<std::string>& tagIds,
                   Instant now);

}  // namespace velmo
