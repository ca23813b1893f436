/*
 * Runs the local backend as an HTTP server bound to 127.0.0.1. The constructor picks the data
 * directory, makes its private folders and token secret, and opens the store. It then installs a
 * pre-routing check ahead of the auth, change, sync and function routes; that check caps body
 * sizes by path and demands the publishable key on the backend's own endpoints. The constructor
 * returns only once the listener thread reports the server running, so url() and port() work at
 * once. stop(), which the destructor also runs, shuts everything down once.
 */
#include "velmo/local_backend/local_backend.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "auth_routes.h"
#include "change_routes.h"
#include "function_routes.h"
#include "outbox.h"
#include "secrets.h"
#include "service_context.h"
#include "sync_routes.h"

namespace velmo {

using local_backend::ServiceContext;

namespace {

// JSON requests stay small; attachment uploads have their own cap.
constexpr std::size_t kJsonBodyLimit = 1 << 20;
// 25 MiB plus 64 KiB, 26,279,936 bytes, leaving room above the attachment cap for the rest of an
// upload request.
constexpr std::size_t kAnyBodyLimit = local_backend::kAttachmentByteLimit + (1 << 16);

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The secret that signs access tokens: made at the first start, kept private.
std::string loadOrCreateJwtSecret(const std::filesystem::path& file) {
  // O_EXCL in writePrivateFile means an existing secret is never rewritten. The permissions are
  // reset on every start, so a file whose mode was widened is narrowed back to 0600.
  if (!std::filesystem::exists(file)) local_backend::writePrivateFile(file, local_backend::randomToken(48));
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace);
  std::string secret = readFile(file);
  // 48 random bytes encode to 64 characters, so only a shortened or edited file trips this check.
  if (secret.size() < 32) throw std::runtime_error("The token secret in " + file.string() + " is too short.");
  return secret;
}

bool isUploadPath(const std::string& path) { return path.starts_with("/storage/v1/object/"); }

}  // namespace

struct LocalBackend::State {
  ServiceContext context;
  httplib::Server server;
  std::thread listener;
  int port = 0;
  bool stopped = false;
};

// Example: with XDG_DATA_HOME empty or unset and HOME=/home/u, this gives
// /home/u/.local/share/velmo/local-backend. With no HOME, the path is relative to the working
// directory.
std::filesystem::path defaultLocalBackendDataDirectory() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (dataHome && *dataHome) {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home ? home : ".") / ".local" / "share";
  }
  return base / "velmo" / "local-backend";
}

LocalBackend::LocalBackend(LocalBackendOptions options) : state_(std::make_unique<State>()) {
  auto& context = state_->context;
  // Read before options is moved into the context on the next line.
  context.dataDirectory = options.dataDirectory.empty() ? defaultLocalBackendDataDirectory() : options.dataDirectory;
  context.options = std::move(options);
  local_backend::preparePrivateDirectory(context.dataDirectory);
  local_backend::preparePrivateDirectory(context.outbox());
  local_backend::preparePrivateDirectory(context.objects());
  context.jwtSecret = loadOrCreateJwtSecret(context.dataDirectory / "jwt_secret");
  context.store = std::make_unique<local_backend::BackendStore>(context.dataDirectory / "local-backend.db",
                                                                context.options.clock);

  auto& server = state_->server;
  server.set_tcp_nodelay(true);  // stream lines leave as written
  server.set_payload_max_length(kAnyBodyLimit);
  // Each open sync stream holds a thread.
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  // Runs before routing for every request; returning Handled ends the request with the response
  // set here.
  server.set_pre_routing_handler([&context](const httplib::Request& request, httplib::Response& response) {
    const std::size_t limit = isUploadPath(request.path) ? kAnyBodyLimit : kJsonBodyLimit;
    // Only a declared Content-Length is checked, so a 2 MiB JSON body is refused before it is read
    // while a 2 MiB upload passes. A missing or non-numeric header breaches no limit here and is
    // left to the server-wide cap.
    if (request.has_header("Content-Length") &&
        std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10) > limit) {
      local_backend::sendJson(response, 413, {{"code", "413"}, {"message", "Payload too large"}});
      return httplib::Server::HandlerResponse::Handled;
    }
    // The publishable key opens the backend's own endpoints; the sync
    // service and signed storage addresses carry their own proof, and so do
    // the two addresses a browser opens (a mailed link holds its one-time
    // token; the provider sign-in only redirects), which no browser can key.
    const bool browserOpened = request.method == "GET" &&
                               (request.path == "/auth/v1/verify" || request.path == "/auth/v1/authorize");
    // Example: GET /auth/v1/verify passes without the key, but a POST to the same path needs it.
    // Paths outside /auth/, /rest/ and /functions/ are never checked here.
    const bool keyed = !browserOpened && (request.path.starts_with("/auth/") || request.path.starts_with("/rest/") ||
                                          request.path.starts_with("/functions/"));
    if (keyed && !local_backend::hasPublishableKey(context, request)) {
      local_backend::sendJson(response, 401, {{"message", "Invalid API key"}});
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  local_backend::addAuthRoutes(server, context);
  local_backend::addChangeRoutes(server, context);
  local_backend::addSyncRoutes(server, context);
  local_backend::addFunctionRoutes(server, context);

  // Loopback only: the service holds every user's data without TLS.
  state_->port = context.options.port == 0 ? server.bind_to_any_port("127.0.0.1")
                                           : (server.bind_to_port("127.0.0.1", context.options.port)
                                                  ? context.options.port
                                                  : -1);
  // A failed bind_to_port was mapped to -1 above, and a non-positive result from bind_to_any_port
  // is refused the same way.
  if (state_->port <= 0) {
    throw std::runtime_error("Cannot listen on 127.0.0.1:" + std::to_string(context.options.port));
  }
  context.url = "http://127.0.0.1:" + std::to_string(state_->port);
  // The wait after this line makes the constructor return only once the server accepts
  // connections.
  state_->listener = std::thread([this] { state_->server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
}

LocalBackend::~LocalBackend() { stop(); }

void LocalBackend::stop() {
  // exchange makes a second call, such as the destructor's after an explicit stop, return at once.
  if (std::exchange(state_->stopped, true)) return;
  // The flag is set and the store woken before the server stops, so handlers waiting on the store
  // can see the stop and return before the listener is joined.
  state_->context.stopping = true;
  state_->context.store->wakeAll();
  state_->server.stop();
  state_->listener.join();
}

int LocalBackend::port() const { return state_->port; }
std::string LocalBackend::url() const { return state_->context.url; }
const std::string& LocalBackend::publishableKey() const { return state_->context.options.publishableKey; }
std::filesystem::path LocalBackend::outboxDirectory() const { return state_->context.outbox(); }

}  // namespace velmo
