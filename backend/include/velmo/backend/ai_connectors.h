#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "velmo/backend/backend_errors.h"
#include "velmo/backend/outcome.h"
#include "velmo/base/result.h"

namespace velmo {

class BackendClient;

enum class BackendConnectedAppAccessLevel { read, readWrite };  // "read", "read_write" on the wire

// An AI app the backend recognises; all three texts non-empty.
struct BackendKnownApp {
  std::string id;
  std::string name;  // trimmed
  std::string logo;

  bool operator==(const BackendKnownApp&) const = default;
  std::string toString() const { return "BackendKnownApp(" + id + ", " + name + ")"; }
  // None unless the value is an object whose "id", "name" and "logo" are non-empty texts.
  static std::optional<BackendKnownApp> tryParse(const nlohmann::json& value);
};

struct BackendMcpConsentRequest {
  std::string requestId;
  std::string clientName;  // trimmed
  std::string redirectUri;
  std::optional<BackendKnownApp> app;

  bool operator==(const BackendMcpConsentRequest&) const = default;
  std::string toString() const { return "BackendMcpConsentRequest(" + requestId + ", " + clientName + ")"; }
};

struct BackendConnectedApp {
  std::string clientId;    // non-empty
  std::string clientName;  // trimmed; empty when the backend gave none
  BackendConnectedAppAccessLevel accessLevel = BackendConnectedAppAccessLevel::read;
  std::optional<BackendKnownApp> app;

  bool operator==(const BackendConnectedApp&) const = default;
  std::string toString() const;
  static std::optional<BackendConnectedApp> tryParse(const nlohmann::json& value);
};

enum class BackendMcpConsentFailureReason { offline, unauthorized, notFound, server };
enum class BackendConnectedAppsFailureReason { offline, unauthorized, server };

class BackendMcpConsentFailure : public ReasonedFailure<BackendMcpConsentFailureReason> {
 public:
  BackendMcpConsentFailure(BackendMcpConsentFailureReason reason, std::exception_ptr cause);
};

class BackendConnectedAppsFailure : public ReasonedFailure<BackendConnectedAppsFailureReason> {
 public:
  BackendConnectedAppsFailure(BackendConnectedAppsFailureReason reason, std::exception_ptr cause);
};

// Consent requests of AI assistants that want to connect to the account.
class SupabaseBackendMcpConsent {
 public:
  explicit SupabaseBackendMcpConsent(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  void read(const std::string& requestId, Callback<Result<BackendMcpConsentRequest, BackendMcpConsentFailure>> done);
  void decide(const std::string& requestId, BackendConnectedAppAccessLevel accessLevel, bool allow,
              Callback<Result<void, BackendMcpConsentFailure>> done);

 private:
  std::shared_ptr<BackendClient> client_;
};

// The AI apps that hold access to the account.
class SupabaseBackendConnectedApps {
 public:
  explicit SupabaseBackendConnectedApps(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  void list(Callback<Result<std::vector<BackendConnectedApp>, BackendConnectedAppsFailure>> done);

 private:
  std::shared_ptr<BackendClient> client_;
};

BackendMcpConsentRequest consentRequestFromResponse(const std::string& requestId, const nlohmann::json& reply);
std::vector<BackendConnectedApp> connectedAppsFromResponse(const nlohmann::json& reply);
BackendMcpConsentFailure classifyMcpConsentError(const std::exception_ptr& error);
BackendConnectedAppsFailure classifyConnectedAppsError(const std::exception_ptr& error);

}  // namespace velmo
