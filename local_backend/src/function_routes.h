#pragma once

#include <httplib.h>

#include <cstddef>

#include "service_context.h"

namespace velmo::local_backend {

// The largest attachment the storage takes.
inline constexpr std::size_t kAttachmentByteLimit = 25 * 1024 * 1024;

// The functions under /functions/v1 and the signed storage addresses they hand out.
void addFunctionRoutes(httplib::Server& server, ServiceContext& context);

}  // namespace velmo::local_backend
