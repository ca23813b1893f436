#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backend_store.h"
#include "velmo/local_backend/local_backend.h"

namespace velmo::local_backend {

// What every group of routes shares.
struct ServiceContext {
  LocalBackendOptions options;
  std::filesystem::path dataDirectory;
  std::string jwtSecret;
  std::unique_ptr<BackendStore> store;
  std::string url;  // set once listening
  std::atomic<bool> stopping = false;

  std::int64_t now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(options.clock().time_since_epoch()).count();
  }
  void log(std::string_view line) const {
    if (options.log) options.log(line);
  }
  std::filesystem::path outbox() const { return dataDirectory / "outbox"; }
  std::filesystem::path objects() const { return dataDirectory / "objects"; }
};

// An error answer: the status and its JSON body. Thrown by a route, written by
// the guard around it.
class RouteError : public std::runtime_error {
 public:
  RouteError(int status, nlohmann::json body) : std::runtime_error("route error"), status_(status), body_(std::move(body)) {}
  int status() const { return status_; }
  const nlohmann::json& body() const { return body_; }

 private:
  int status_;
  nlohmann::json body_;
};

// The deepest nesting a request body may have.
inline constexpr int kMaxJsonDepth = 32;

// The body as JSON, refused (400) when unreadable or nested too deep.
nlohmann::json parseJsonBody(std::string_view body);
void sendJson(httplib::Response& response, int status, const nlohmann::json& body);
// The token after "<scheme> " in the Authorization header.
std::optional<std::string> authorizationToken(const httplib::Request& request, std::string_view scheme);
// Runs the route; a RouteError becomes its answer, anything else a 500 whose
// body says nothing of the cause.
httplib::Server::Handler guarded(ServiceContext& context,
                                 std::function<void(const httplib::Request&, httplib::Response&)> route);

// A route of the service: the guarded handler given the context.
using ServiceRoute = void (*)(ServiceContext&, const httplib::Request&, httplib::Response&);
httplib::Server::Handler guarded(ServiceContext& context, ServiceRoute route);

}  // namespace velmo::local_backend
