#pragma once

#include <httplib.h>

#include "service_context.h"

namespace velmo::local_backend {

// The remote procedures under /rest/v1/rpc: the change batch
// (apply_client_changes) and the attachment storage usage.
void addChangeRoutes(httplib::Server& server, ServiceContext& context);

}  // namespace velmo::local_backend
