/*
 * Shared helpers for every group of routes: reading request bodies as JSON with a nesting limit,
 * writing JSON answers, taking the token from the Authorization header, and wrapping routes so
 * that errors become answers. A route refuses a request by throwing RouteError, and guarded turns
 * that into the answer through sendJson, so routes never write error answers themselves.
 */
#include "service_context.h"

namespace velmo::local_backend {
namespace {

struct TooDeep {};

}  // namespace

nlohmann::json parseJsonBody(std::string_view body) {
  try {
    // The parser hands each element and its depth to this callback. Throwing stops the parse as
    // soon as the depth passes kMaxJsonDepth, so a deeply nested body is refused before it is
    // fully built. Returning true keeps every element.
    return nlohmann::json::parse(body, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > kMaxJsonDepth) throw TooDeep{};
      return true;
    });
  } catch (const TooDeep&) {
    throw RouteError(400, {{"code", "bad_json"}, {"message", "The body is nested too deeply."}});
  } catch (const nlohmann::json::exception&) {
    throw RouteError(400, {{"code", "bad_json"}, {"message", "The body is not JSON."}});
  }
}

void sendJson(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

std::optional<std::string> authorizationToken(const httplib::Request& request, std::string_view scheme) {
  const std::string header = request.get_header_value("Authorization");
  const std::string prefix = std::string(scheme) + " ";
  // The scheme matches in any case, and at least one character must follow its space. With scheme
  // "Token", both "Token abc" and "token abc" give "abc", while "Token " alone gives none.
  if (header.size() <= prefix.size() || !std::equal(prefix.begin(), prefix.end(), header.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
      })) {
    return std::nullopt;
  }
  return header.substr(prefix.size());
}

httplib::Server::Handler guarded(ServiceContext& context,
                                 std::function<void(const httplib::Request&, httplib::Response&)> route) {
  return [&context, route = std::move(route)](const httplib::Request& request, httplib::Response& response) {
    try {
      route(request, response);
    } catch (const RouteError& error) {
      sendJson(response, error.status(), error.body());
    } catch (const std::exception& error) {
      // The type only: a message may quote what the request carried.
      context.log(std::string("local-backend: request failed (") + typeid(error).name() + ")");
      sendJson(response, 500, {{"code", "XX000"}, {"message", "Internal error"}});
    }
  };
}

httplib::Server::Handler guarded(ServiceContext& context, ServiceRoute route) {
  // The handler keeps a reference to context, so the context must outlive the server that holds
  // this handler.
  return guarded(context, [&context, route](const httplib::Request& request, httplib::Response& response) {
    route(context, request, response);
  });
}

}  // namespace velmo::local_backend
