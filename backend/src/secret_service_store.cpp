#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "velmo/backend/secret_store.h"

namespace velmo {
namespace {

const SecretSchema* velmoSchema() {
  static const SecretSchema schema = [] {
    SecretSchema value{};
    value.name = "com.dorvex.velmotasks.Secret";
    value.flags = SECRET_SCHEMA_NONE;
    value.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return value;
  }();
  return &schema;
}

// Whether a D-Bus session bus can be reached without starting one: without
// this check GLib may try to launch a bus, or wait for one, before failing.
bool sessionBusKnown() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  return runtimeDir && *runtimeDir && std::filesystem::exists(std::filesystem::path(runtimeDir) / "bus", ignored);
}

void requireSessionBus() {
  if (!sessionBusKnown()) throw SecretServiceUnavailableError("No D-Bus session bus for the Secret Service.");
}

// Turns a GError into our error, freeing it. The message is not kept: it may
// name the item.
[[noreturn]] void throwFrom(GError* error) {
  const bool unavailable = error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR;
  g_error_free(error);
  if (unavailable) throw SecretServiceUnavailableError("The Secret Service did not answer.");
  throw SecretStoreError("The Secret Service refused the request.");
}

class SecretServiceStore final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string& key) override {
    requireSessionBus();
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(velmoSchema(), nullptr, &error, "key", key.c_str(), nullptr);
    if (error) throwFrom(error);
    if (!value) return std::nullopt;
    std::string text(value);
    secret_password_free(value);
    return text;
  }

  void write(const std::string& key, const std::string& value) override {
    requireSessionBus();
    GError* error = nullptr;
    const std::string label = "Velmo " + key;
    secret_password_store_sync(velmoSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error,
                               "key", key.c_str(), nullptr);
    if (error) throwFrom(error);
  }

  void remove(const std::string& key) override {
    requireSessionBus();
    GError* error = nullptr;
    secret_password_clear_sync(velmoSchema(), nullptr, &error, "key", key.c_str(), nullptr);
    if (error) throwFrom(error);
  }
};

}  // namespace

std::shared_ptr<SecretStore> makeSecretServiceStore() { return std::make_shared<SecretServiceStore>(); }

}  // namespace velmo
