/*
 * Keeps secrets in an in-memory cache in front of a blocking SecretStore, whose calls run in order
 * on a SerialWorker. Writes and deletes update the cache at once and reach the store later; reads
 * are answered from the cache, otherwise from the store through the scheduler. The State is shared
 * with worker jobs, which hold it weakly, so replies after the vault is gone are dropped. A
 * failing store leaves the run working from the cache and is logged once. Session and auth storage
 * classes map their calls onto one fixed item name.
 */
#include <map>

#include "serial_worker.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/backend/backend_target.h"
#include "velmo/backend/secret_store.h"
#include "velmo/base/scheduler.h"

namespace velmo {

struct SecureSecretVault::State {
  State(std::string prefix, std::shared_ptr<SecretStore> secretStore, Scheduler& appScheduler, BackendLog debugLog)
      : keyPrefix(std::move(prefix)), store(std::move(secretStore)), scheduler(appScheduler), log(std::move(debugLog)) {}

  std::string keyPrefix;
  std::shared_ptr<SecretStore> store;
  Scheduler& scheduler;
  BackendLog log;
  // An entry holding no value is real: the item is known to be absent.
  std::map<std::string, std::optional<std::string>> cache;
  bool toldMemoryOnly = false;
  // Jobs capture the store by shared pointer and the scheduler by reference, so the scheduler must
  // outlive the worker.
  SerialWorker worker;  // last: its destructor finishes jobs that use the rest

  // Example: prefix "k" and name "session" give "k.session".
  std::string keyFor(const std::string& name) const { return keyPrefix + "." + name; }

  // The store failed: the run goes on from the cache. Said once, by the type
  // of the error only (its message could name the key).
  void storeFailed(const char* operation, const std::string& errorType) {
    // Later failures of any operation stay silent.
    if (toldMemoryOnly) return;
    toldMemoryOnly = true;
    if (log) {
      log(std::string("Secure session storage ") + operation + " failed (" + errorType +
          "). This run keeps its session in memory.");
    }
  }
};

namespace {

// The type of the error in the form the log line shows it.
std::string errorTypeName(const std::exception_ptr& error) {
  const std::string described = describeError(error);
  // Text up to the first colon; text without a colon is kept whole.
  return described.substr(0, described.find(':'));
}

}  // namespace

SecureSecretVault::SecureSecretVault(std::shared_ptr<State> state) : state_(std::move(state)) {}
SecureSecretVault::~SecureSecretVault() = default;

std::shared_ptr<SecureSecretVault> SecureSecretVault::forTarget(const BackendTarget& target,
                                                                const std::string& storageKeyPrefix,
                                                                std::shared_ptr<SecretStore> store,
                                                                Scheduler& scheduler, BackendLog log) {
  auto state = std::make_shared<State>(storageKeyPrefix + backendHostKey(target.backendUrl), std::move(store),
                                       scheduler, std::move(log));
  return std::shared_ptr<SecureSecretVault>(new SecureSecretVault(std::move(state)));
}

const std::string& SecureSecretVault::keyPrefix() const { return state_->keyPrefix; }
std::string SecureSecretVault::keyFor(const std::string& name) const { return state_->keyFor(name); }

void SecureSecretVault::read(const std::string& name, Callback<std::optional<std::string>> done) {
  if (const auto cached = state_->cache.find(name); cached != state_->cache.end()) {
    // A cache hit calls back synchronously, before read returns; a miss calls back later through
    // the scheduler.
    done(cached->second);
    return;
  }
  std::weak_ptr<State> weak = state_;
  state_->worker.run([weak, store = state_->store, key = state_->keyFor(name), name, done = std::move(done),
                      &scheduler = state_->scheduler]() mutable {
    Outcome<std::optional<std::string>> outcome;
    try {
      outcome = store->read(key);
    } catch (...) {
      outcome = currentError();
    }
    scheduler.post([weak, name, done = std::move(done), outcome = std::move(outcome)] {
      auto state = weak.lock();
      if (!state) return;
      if (!outcome) {
        state->storeFailed("read", errorTypeName(outcome.error()));
        // A failed read answers absent and is not cached, so the next read tries the store again.
        done(std::nullopt);
        return;
      }
      // A write or delete made while the read ran is newer than what it read.
      const auto [entry, inserted] = state->cache.try_emplace(name, *outcome);
      done(entry->second);
    });
  });
}

void SecureSecretVault::write(const std::string& name, const std::string& value) {
  // Set first, so reads answer the new value before the store write has run.
  state_->cache[name] = value;
  std::weak_ptr<State> weak = state_;
  state_->worker.run([weak, store = state_->store, key = state_->keyFor(name), value, &scheduler = state_->scheduler] {
    try {
      store->write(key, value);
    } catch (...) {
      scheduler.post([weak, type = errorTypeName(std::current_exception())] {
        if (auto state = weak.lock()) state->storeFailed("write", type);
      });
    }
  });
}

void SecureSecretVault::remove(const std::string& name) {
  // Caches the absence, so later reads answer none without asking the store.
  state_->cache[name] = std::nullopt;
  std::weak_ptr<State> weak = state_;
  state_->worker.run([weak, store = state_->store, key = state_->keyFor(name), &scheduler = state_->scheduler] {
    try {
      store->remove(key);
    } catch (...) {
      scheduler.post([weak, type = errorTypeName(std::current_exception())] {
        if (auto state = weak.lock()) state->storeFailed("delete", type);
      });
    }
  });
}

// Every session call uses the one item name "session".
void SecureSessionStorage::accessToken(Callback<std::optional<std::string>> done) {
  vault_->read("session", std::move(done));
}
void SecureSessionStorage::persistSession(const std::string& text) { vault_->write("session", text); }
void SecureSessionStorage::removePersistedSession() { vault_->remove("session"); }

// The key argument is ignored; every item maps to itemName.
void SecureAuthAsyncStorage::getItem(const std::string&, Callback<std::optional<std::string>> done) {
  vault_->read(itemName, std::move(done));
}
void SecureAuthAsyncStorage::setItem(const std::string&, const std::string& value) { vault_->write(itemName, value); }
void SecureAuthAsyncStorage::removeItem(const std::string&) { vault_->remove(itemName); }

// Keeps the same single-item behaviour in memory, without a store.
void InMemoryAuthAsyncStorage::getItem(const std::string&, Callback<std::optional<std::string>> done) {
  const auto found = items_.find(itemName);
  done(found == items_.end() ? std::nullopt : std::optional(found->second));
}
void InMemoryAuthAsyncStorage::setItem(const std::string&, const std::string& value) { items_[itemName] = value; }
void InMemoryAuthAsyncStorage::removeItem(const std::string&) { items_.erase(itemName); }

}  // namespace velmo
