#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "auth_client.h"
#include "velmo/backend/http_client.h"

namespace velmo {

struct FunctionCall {
  std::string name;  // "mcp/consent"
  std::string method = "POST";
  std::optional<nlohmann::json> body;
  std::string query;  // without "?", already encoded
  HttpHeaders headers;  // replace the default ones of the same name
};

// The hosted backend's client: the auth client, remote procedure calls
// (/rest/v1/rpc) and serverless functions (/functions/v1). Calls carry the
// session's access token (renewed when expired), else the publishable key.
class BackendClient : public std::enable_shared_from_this<BackendClient> {
 public:
  BackendClient(std::string backendUrl, std::string apiKey, std::shared_ptr<HttpClient> http,
                std::shared_ptr<AuthClient> auth, std::chrono::milliseconds requestTimeout);

  AuthClient& auth() const { return *auth_; }
  const std::shared_ptr<AuthClient>& authPointer() const { return auth_; }

  // The procedure's JSON reply (null for an empty body). Fails with RestError
  // for an error answer, HttpClientError when there was no answer and
  // FormatError for an unreadable reply.
  void rpc(const std::string& schema, const std::string& name, const nlohmann::ordered_json& arguments,
           Callback<Outcome<nlohmann::json>> done) {
    rpc(schema, name, arguments, {}, std::move(done));
  }
  // The same with headers of the caller's added to the request.
  void rpc(const std::string& schema, const std::string& name, const nlohmann::ordered_json& arguments,
           HttpHeaders extraHeaders, Callback<Outcome<nlohmann::json>> done);

  // The function's reply: parsed JSON, a text, or null. Fails with
  // FunctionError (any failure to get a 2xx answer) and FormatError.
  void invoke(FunctionCall call, Callback<Outcome<nlohmann::json>> done);

 private:
  void withAccessToken(Callback<std::string> done);
  HttpHeaders defaultHeaders(const std::string& token) const;

  std::string backendUrl_;
  std::string apiKey_;
  std::shared_ptr<HttpClient> http_;
  std::shared_ptr<AuthClient> auth_;
  std::chrono::milliseconds requestTimeout_;
};

}  // namespace velmo
