#include "function_routes.h"

namespace velmo::local_backend {

void addFunctionRoutes(httplib::Server&, ServiceContext&) {}

}  // namespace velmo::local_backend
