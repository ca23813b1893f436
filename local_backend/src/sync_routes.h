#pragma once

#include <httplib.h>

#include "service_context.h"

namespace velmo::local_backend {

// The sync service: the stream of checkpoints and row operations
// (/sync/stream) and write checkpoints (/write-checkpoint2.json).
void addSyncRoutes(httplib::Server& server, ServiceContext& context);

// The name of the one bucket that holds a user's rows.
std::string userBucketName(const std::string& userId);

}  // namespace velmo::local_backend
