#pragma once

#include <httplib.h>

#include <optional>
#include <string>
#include <string_view>

#include "service_context.h"

namespace velmo::local_backend {

// Who a valid access token speaks for.
struct Identity {
  std::string userId;
  std::string sessionId;
  std::int64_t expiresAt = 0;  // seconds since the epoch
};

// The token's identity when it is signed by this service, unexpired, and its
// session is still open.
std::optional<Identity> authenticate(ServiceContext& context, std::string_view accessToken);

// The bearer token's identity; else a 401 answer (thrown).
Identity requireBearer(ServiceContext& context, const httplib::Request& request, const nlohmann::json& unauthorized);

// True when the request's "apikey" header is the publishable key.
bool hasPublishableKey(const ServiceContext& context, const httplib::Request& request);

// The /auth/v1 endpoints.
void addAuthRoutes(httplib::Server& server, ServiceContext& context);

}  // namespace velmo::local_backend
