/*
 * Adapts the backend's MCP consent and connected-apps functions to typed results. Each public call
 * sends one request through client_->invoke (function path, method, optional JSON body, query
 * text) and answers its callback once, with either a parsed value or a failure. The parsers throw
 * a server-reason failure when a reply's overall shape is wrong, but they skip or default
 * individual fields. Both classifiers pass an already-built failure through unchanged and map any
 * other error through one shared table, so a parse failure and a transport error reach the caller
 * the same way.
 */
#include "velmo/backend/ai_connectors.h"

#include <cctype>

#include "backend_client.h"
#include "text_helpers.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/base/errors.h"

namespace velmo {

using nlohmann::json;

namespace {

// Returns a pointer into `object` that stays valid while `object` lives. It returns null when
// `object` is not a JSON object or lacks the member, which lets callers treat nested objects as
// optional.
const json* member(const json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

// The reason shared by both adapters' tables; the 404 row is where they differ.
enum class Shared { offline, unauthorized, notFound, server };

// Network errors are checked first. A FunctionError of kind fetch also counts as offline;
// otherwise its status decides: 401 or 403 is unauthorized, 404 is notFound, and anything else
// (500, 400, ...) is server. An AuthError is unauthorized, and any other exception is server.
Shared sharedReason(const std::exception_ptr& error) {
  if (isNetworkError(error)) return Shared::offline;
  try {
    std::rethrow_exception(error);
  } catch (const FunctionError& function) {
    if (function.kind() == FunctionError::Kind::fetch) return Shared::offline;
    if (function.status() == 401 || function.status() == 403) return Shared::unauthorized;
    if (function.status() == 404) return Shared::notFound;
    return Shared::server;
  } catch (const AuthError&) {
    return Shared::unauthorized;
  } catch (...) {
    return Shared::server;
  }
}

std::string consentReasonText(BackendMcpConsentFailureReason reason) {
  return enumText("BackendMcpConsentFailureReason",
                  std::array{"offline", "unauthorized", "notFound", "server"}, reason);
}

std::string appsReasonText(BackendConnectedAppsFailureReason reason) {
  return enumText("BackendConnectedAppsFailureReason", std::array{"offline", "unauthorized", "server"}, reason);
}

}  // namespace

// All three members must be text and none may be empty. The name is trimmed before that check, so
// a name of only spaces rejects the whole app.
std::optional<BackendKnownApp> BackendKnownApp::tryParse(const json& value) {
  auto id = textMember(value, "id");
  auto name = textMember(value, "name");
  auto logo = textMember(value, "logo");
  if (!id || !name || !logo) return std::nullopt;
  BackendKnownApp app{*id, trimmedWhiteSpace(*name), *logo};
  if (app.id.empty() || app.name.empty() || app.logo.empty()) return std::nullopt;
  return app;
}

std::string BackendConnectedApp::toString() const {
  return "BackendConnectedApp(" + clientId + ", " + clientName + ", " +
         (accessLevel == BackendConnectedAppAccessLevel::readWrite ? "readWrite" : "read") + ")";
}

// Only a non-empty client_id is required. A missing client_name gives an empty name. An
// access_level other than exactly "read_write", or none at all, gives read. An unreadable "app"
// member leaves app empty rather than rejecting the entry.
std::optional<BackendConnectedApp> BackendConnectedApp::tryParse(const json& value) {
  auto clientId = textMember(value, "client_id");
  if (!clientId || clientId->empty()) return std::nullopt;
  BackendConnectedApp app;
  app.clientId = *clientId;
  app.clientName = trimmedWhiteSpace(textMember(value, "client_name").value_or(""));
  app.accessLevel = textMember(value, "access_level") == "read_write" ? BackendConnectedAppAccessLevel::readWrite
                                                                      : BackendConnectedAppAccessLevel::read;
  if (const json* known = member(value, "app")) app.app = BackendKnownApp::tryParse(*known);
  return app;
}

BackendMcpConsentFailure::BackendMcpConsentFailure(BackendMcpConsentFailureReason reason, std::exception_ptr cause)
    : ReasonedFailure(reason, cause,
                      "BackendMcpConsentFailure(" + consentReasonText(reason) + ", cause: " + describeError(cause) + ")") {}

BackendConnectedAppsFailure::BackendConnectedAppsFailure(BackendConnectedAppsFailureReason reason,
                                                         std::exception_ptr cause)
    : ReasonedFailure(reason, cause,
                      "BackendConnectedAppsFailure(" + appsReasonText(reason) + ", cause: " + describeError(cause) + ")") {}

// The request id comes from the caller, not from the reply. A missing client_name or redirect_uri
// throws a server failure wrapping a FormatError, which classifyMcpConsentError later passes
// through unchanged.
BackendMcpConsentRequest consentRequestFromResponse(const std::string& requestId, const json& reply) {
  auto clientName = textMember(reply, "client_name");
  auto redirectUri = textMember(reply, "redirect_uri");
  if (!clientName || !redirectUri) {
    throw BackendMcpConsentFailure(BackendMcpConsentFailureReason::server,
                                   std::make_exception_ptr(FormatError("Unexpected consent response")));
  }
  BackendMcpConsentRequest request{requestId, trimmedWhiteSpace(*clientName), *redirectUri, std::nullopt};
  if (const json* known = member(reply, "app")) request.app = BackendKnownApp::tryParse(*known);
  return request;
}

// Entries that BackendConnectedApp::tryParse rejects are dropped silently, so the list can be
// shorter than the reply's array. Only a missing or non-array "apps" fails the whole reply.
std::vector<BackendConnectedApp> connectedAppsFromResponse(const json& reply) {
  const json* apps = member(reply, "apps");
  if (!apps || !apps->is_array()) {
    throw BackendConnectedAppsFailure(BackendConnectedAppsFailureReason::server,
                                      std::make_exception_ptr(FormatError("Unexpected Connected Apps response")));
  }
  std::vector<BackendConnectedApp> result;
  for (const auto& element : *apps) {
    if (auto app = BackendConnectedApp::tryParse(element)) result.push_back(std::move(*app));
  }
  return result;
}

// Rethrowing is how the error's type is tested; the empty catch lets every other type fall through
// to the shared table.
BackendMcpConsentFailure classifyMcpConsentError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendMcpConsentFailure& failure) {
    return failure;
  } catch (...) {
  }
  switch (sharedReason(error)) {
    case Shared::offline:
      return {BackendMcpConsentFailureReason::offline, error};
    case Shared::unauthorized:
      return {BackendMcpConsentFailureReason::unauthorized, error};
    case Shared::notFound:
      return {BackendMcpConsentFailureReason::notFound, error};
    case Shared::server:
      break;
  }
  return {BackendMcpConsentFailureReason::server, error};
}

// Unlike the consent table, a 404 has no reason of its own here and ends as server.
BackendConnectedAppsFailure classifyConnectedAppsError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendConnectedAppsFailure& failure) {
    return failure;
  } catch (...) {
  }
  switch (sharedReason(error)) {
    case Shared::offline:
      return {BackendConnectedAppsFailureReason::offline, error};
    case Shared::unauthorized:
      return {BackendConnectedAppsFailureReason::unauthorized, error};
    case Shared::notFound:
    case Shared::server:
      break;
  }
  return {BackendConnectedAppsFailureReason::server, error};
}

void SupabaseBackendMcpConsent::read(const std::string& requestId,
                                     Callback<Result<BackendMcpConsentRequest, BackendMcpConsentFailure>> done) {
  client_->invoke({"mcp/consent", "GET", std::nullopt, "request_id=" + urlEncode(requestId), {}},
                  [requestId, done = std::move(done)](Outcome<json> reply) {
                    // The immediately run lambda sends a transport error and a parse exception
                    // through the same classifier, so done gets exactly one Result either way.
                    done([&]() -> Result<BackendMcpConsentRequest, BackendMcpConsentFailure> {
                      try {
                        if (!reply) std::rethrow_exception(reply.error());
                        return consentRequestFromResponse(requestId, *reply);
                      } catch (...) {
                        return std::unexpected(classifyMcpConsentError(std::current_exception()));
                      }
                    }());
                  });
}

void SupabaseBackendMcpConsent::decide(const std::string& requestId, BackendConnectedAppAccessLevel accessLevel,
                                       bool allow, Callback<Result<void, BackendMcpConsentFailure>> done) {
  // The access level is sent even when denying, and complete_in is always "browser".
  const json body = {{"request_id", requestId},
                     {"decision", allow ? "allow" : "deny"},
                     {"access_level", accessLevel == BackendConnectedAppAccessLevel::readWrite ? "read_write" : "read"},
                     {"complete_in", "browser"}};
  client_->invoke({"mcp/consent", "POST", body, "", {}}, [done = std::move(done)](Outcome<json> reply) {
    // On success the reply's content is ignored.
    if (!reply) return done(std::unexpected(classifyMcpConsentError(reply.error())));
    done({});
  });
}

void SupabaseBackendConnectedApps::list(
    Callback<Result<std::vector<BackendConnectedApp>, BackendConnectedAppsFailure>> done) {
  client_->invoke({"mcp/connected-apps", "GET", std::nullopt, "", {}}, [done = std::move(done)](Outcome<json> reply) {
    done([&]() -> Result<std::vector<BackendConnectedApp>, BackendConnectedAppsFailure> {
      try {
        if (!reply) std::rethrow_exception(reply.error());
        return connectedAppsFromResponse(*reply);
      } catch (...) {
        return std::unexpected(classifyConnectedAppsError(std::current_exception()));
      }
    }());
  });
}

}  // namespace velmo
