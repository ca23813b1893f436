#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "velmo/backend/error_reporter.h"
#include "velmo/backend/outcome.h"

namespace velmo {

class Scheduler;
struct BackendTarget;

// A failure of the platform's secret store.
class SecretStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No secret service can be reached (no D-Bus session, or no service on it).
class SecretServiceUnavailableError : public SecretStoreError {
 public:
  using SecretStoreError::SecretStoreError;
};

// A secure key-value store of texts. Calls block and may take long (a service
// that starts or asks to unlock), so they run on a worker thread. Each throws
// SecretStoreError when the store fails.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual std::optional<std::string> read(const std::string& key) = 0;
  virtual void write(const std::string& key, const std::string& value) = 0;
  virtual void remove(const std::string& key) = 0;
};

// The desktop's Secret Service through libsecret, in the default collection,
// items found by the attribute "key". Without a D-Bus session every call fails
// at once with SecretServiceUnavailableError.
std::shared_ptr<SecretStore> makeSecretServiceStore();

// Secrets of one backend: items named "session" and so on, kept in the secret
// store under "<prefix><host key>.<name>", behind a cache for the run. Calls
// return at once and never fail: the cache changes first, the store call runs
// on a worker thread, and a store that fails leaves the run working from the
// cache (said once in the log).
class SecureSecretVault {
 public:
  static std::shared_ptr<SecureSecretVault> forTarget(const BackendTarget& target, const std::string& storageKeyPrefix,
                                                      std::shared_ptr<SecretStore> store, Scheduler& scheduler,
                                                      BackendLog log = standardErrorLog());
  ~SecureSecretVault();

  // The cached value (present or known absent), else the store's; a failed
  // store read gives absent and is not cached.
  void read(const std::string& name, Callback<std::optional<std::string>> done);
  void write(const std::string& name, const std::string& value);
  void remove(const std::string& name);

  const std::string& keyPrefix() const;
  std::string keyFor(const std::string& name) const;

 private:
  struct State;
  explicit SecureSecretVault(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

// Where the auth client keeps the serialised session.
class SessionStorage {
 public:
  virtual ~SessionStorage() = default;
  virtual void accessToken(Callback<std::optional<std::string>> done) = 0;
  void hasAccessToken(Callback<bool> done) {
    accessToken([done = std::move(done)](std::optional<std::string> text) { done(text.has_value()); });
  }
  virtual void persistSession(const std::string& text) = 0;
  virtual void removePersistedSession() = 0;
};

// Where the auth client keeps the PKCE code verifier of the flow it started.
// Every implementation keeps one verifier and ignores the key it is given.
class PkceVerifierStore {
 public:
  virtual ~PkceVerifierStore() = default;
  virtual void getItem(const std::string& key, Callback<std::optional<std::string>> done) = 0;
  virtual void setItem(const std::string& key, const std::string& value) = 0;
  virtual void removeItem(const std::string& key) = 0;
};

class SecureSessionStorage final : public SessionStorage {
 public:
  explicit SecureSessionStorage(std::shared_ptr<SecureSecretVault> vault) : vault_(std::move(vault)) {}
  void accessToken(Callback<std::optional<std::string>> done) override;
  void persistSession(const std::string& text) override;
  void removePersistedSession() override;

 private:
  std::shared_ptr<SecureSecretVault> vault_;
};

class InMemorySessionStorage final : public SessionStorage {
 public:
  void accessToken(Callback<std::optional<std::string>> done) override { done(text_); }
  void persistSession(const std::string& text) override { text_ = text; }
  void removePersistedSession() override { text_.reset(); }

 private:
  std::optional<std::string> text_;
};

class SecureAuthAsyncStorage final : public PkceVerifierStore {
 public:
  static constexpr const char* itemName = "pkce.supabase.auth.token-code-verifier";
  explicit SecureAuthAsyncStorage(std::shared_ptr<SecureSecretVault> vault) : vault_(std::move(vault)) {}
  void getItem(const std::string& key, Callback<std::optional<std::string>> done) override;
  void setItem(const std::string& key, const std::string& value) override;
  void removeItem(const std::string& key) override;

 private:
  std::shared_ptr<SecureSecretVault> vault_;
};

class InMemoryAuthAsyncStorage final : public PkceVerifierStore {
 public:
  static constexpr const char* itemName = "supabase.auth.token-code-verifier";
  void getItem(const std::string& key, Callback<std::optional<std::string>> done) override;
  void setItem(const std::string& key, const std::string& value) override;
  void removeItem(const std::string& key) override;

 private:
  std::map<std::string, std::string> items_;
};

}  // namespace velmo
