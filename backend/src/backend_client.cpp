/*
 * Sends remote procedure calls and serverless function calls to the hosted backend over the shared
 * HTTP client. Each call first asks the auth client for the current session, then builds a request
 * that carries its access token, or the API key when there is no session. The reply is capped in
 * size, read as bounded JSON and turned into either a JSON value or a typed error. The client must
 * be owned by a shared pointer, because each call keeps itself alive through its own callbacks.
 */
#include "backend_client.h"

#include <algorithm>

#include "velmo/backend/backend_errors.h"
#include "velmo/base/bounded_json.h"
#include "velmo/base/errors.h"

namespace velmo {

using nlohmann::json;

namespace {

// Procedure and function replies are small documents; a larger one is
// refused as it arrives rather than read whole.
constexpr std::size_t kMaxReplyBytes = 4 << 20;

bool isSuccess(int status) { return status >= 200 && status <= 299; }

// The reply's JSON, or a discarded value when it is not JSON or is nested too
// deep to copy safely.
json readReply(std::string_view body) {
  // A failed parse becomes a discarded value, which each caller checks only after the status, so
  // an error answer with a non-JSON body still reports its status.
  auto parsed = parseBoundedJson(body, {.maxBytes = kMaxReplyBytes, .maxDepth = 64});
  return parsed ? std::move(*parsed) : json(json::value_t::discarded);
}

std::string threeDigits(int status) { return std::to_string(status); }

// Each replacement first removes every header whose name matches case-insensitively, then appends
// itself; for example, "content-type" removes a default "Content-Type".
HttpHeaders withReplaced(HttpHeaders headers, const HttpHeaders& replacements) {
  for (const auto& [name, value] : replacements) {
    std::erase_if(headers, [&](const auto& header) {
      return std::ranges::equal(header.first, name, [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    });
    headers.emplace_back(name, value);
  }
  return headers;
}

}  // namespace

BackendClient::BackendClient(std::string backendUrl, std::string apiKey, std::shared_ptr<HttpClient> http,
                             std::shared_ptr<AuthClient> auth, std::chrono::milliseconds requestTimeout)
    : backendUrl_(std::move(backendUrl)),
      apiKey_(std::move(apiKey)),
      http_(std::move(http)),
      auth_(std::move(auth)),
      requestTimeout_(requestTimeout) {
  while (backendUrl_.ends_with('/')) backendUrl_.pop_back();
}

void BackendClient::withAccessToken(Callback<std::string> done) {
  auth_->getSession([key = apiKey_, done = std::move(done)](Outcome<std::optional<AuthSession>> session) {
    // A failed session lookup is not passed on: the call goes out with the API key as its bearer
    // token, just as when there is no session.
    done(session && *session ? (*session)->accessToken : key);
  });
}

HttpHeaders BackendClient::defaultHeaders(const std::string& token) const {
  return {{"apikey", apiKey_}, {"Authorization", "Bearer " + token}, {"Accept", "application/json"}};
}

void BackendClient::rpc(const std::string& schema, const std::string& name, const nlohmann::ordered_json& arguments,
                        HttpHeaders extraHeaders, Callback<Outcome<json>> done) {
  withAccessToken([self = shared_from_this(), schema, name, body = arguments.dump(), extraHeaders = std::move(extraHeaders),
                   done = std::move(done)](std::string token) mutable {
    HttpRequest request;
    request.method = "POST";
    // The procedure name is URL-encoded, while the schema goes into the profile headers below.
    request.url = self->backendUrl_ + "/rest/v1/rpc/" + urlEncode(name);
    request.timeout = self->requestTimeout_;
    request.headers = self->defaultHeaders(token);
    request.headers.emplace_back("Content-Type", "application/json");
    request.headers.emplace_back("Content-Profile", schema);
    request.headers.emplace_back("Accept-Profile", schema);
    // The extra headers are appended without replacing the defaults, unlike the function call
    // path.
    request.headers.insert(request.headers.end(), extraHeaders.begin(), extraHeaders.end());
    request.body = std::move(body);
    request.maxResponseBytes = kMaxReplyBytes;
    self->http_->send(std::move(request), [done = std::move(done)](Outcome<HttpResponse> reply) {
      if (!reply) return done(std::unexpected(reply.error()));
      const json parsed = reply->body.empty() ? json() : readReply(reply->body);
      if (!isSuccess(reply->status)) {
        // When the body gives no code, the status is the code; for example, a 503 with no JSON
        // body gives code "503" and "Request failed with status 503".
        std::string code = threeDigits(reply->status);
        std::string message = "Request failed with status " + code;
        if (parsed.is_object()) {
          if (auto found = parsed.find("code"); found != parsed.end() && found->is_string()) code = *found;
          if (auto found = parsed.find("message"); found != parsed.end() && found->is_string()) message = *found;
        }
        return done(errorOf(RestError(message, code, reply->status)));
      }
      // This check runs only for a 2xx answer, so an empty 2xx body is valid and yields null.
      if (parsed.is_discarded()) return done(errorOf(FormatError("The procedure sent an unreadable reply.")));
      done(parsed);
    });
  });
}

void BackendClient::invoke(FunctionCall call, Callback<Outcome<json>> done) {
  withAccessToken([self = shared_from_this(), call = std::move(call), done = std::move(done)](std::string token) {
    HttpRequest request;
    request.method = call.method;
    // The name is joined as given, so "mcp/consent" keeps its slash, and the query string is
    // expected to be encoded already.
    request.url = self->backendUrl_ + "/functions/v1/" + call.name + (call.query.empty() ? "" : "?" + call.query);
    request.timeout = self->requestTimeout_;
    HttpHeaders headers = self->defaultHeaders(token);
    if (call.body) {
      headers.emplace_back("Content-Type", "application/json");
      request.body = call.body->dump();
    }
    request.headers = withReplaced(std::move(headers), call.headers);
    request.maxResponseBytes = kMaxReplyBytes;
    self->http_->send(std::move(request), [done = std::move(done)](Outcome<HttpResponse> reply) {
      if (!reply) {
        // Status 0 marks that no answer arrived.
        return done(errorOf(FunctionError(FunctionError::Kind::fetch, 0, json(),
                                          "The function could not be reached (" + describeError(reply.error()) + ")")));
      }
      // Any content type that contains "json", such as "application/problem+json", is parsed; any
      // other body is kept as a JSON string.
      const bool isJson = reply->header("content-type").value_or("").find("json") != std::string::npos;
      json body = reply->body.empty() ? json() : (isJson ? readReply(reply->body) : json(reply->body));
      // The relay header is checked before the status, so a relay failure is reported as such even
      // when its status looks like success.
      if (reply->header("x-relay-error") == "true") {
        return done(errorOf(FunctionError(FunctionError::Kind::relay, reply->status, json(), "The function relay failed")));
      }
      if (!isSuccess(reply->status)) {
        // An unreadable error body is replaced by null rather than handed to the caller as a
        // discarded value.
        if (body.is_discarded()) body = json();
        return done(errorOf(FunctionError(FunctionError::Kind::http, reply->status, std::move(body),
                                          "The function answered with status " + threeDigits(reply->status))));
      }
      if (body.is_discarded()) return done(errorOf(FormatError("The function sent an unreadable reply.")));
      done(std::move(body));
    });
  });
}

}  // namespace velmo
