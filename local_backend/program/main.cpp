// velmo-local-backend [--port N] [--data DIR]: the backend and sync service
// on 127.0.0.1 for development and tests. Prints one line once ready.
#include <signal.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

#include "velmo/local_backend/local_backend.h"

namespace {

constexpr int kDefaultPort = 54321;

int usage() {
  std::cerr << "usage: velmo-local-backend [--port N] [--data DIR]\n"
               "  --port N    port on 127.0.0.1 (0 picks a free one; default 54321)\n"
               "  --data DIR  data folder (default $XDG_DATA_HOME/velmo/local-backend)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  velmo::LocalBackendOptions options;
  options.port = kDefaultPort;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--port" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.port);
      if (error != std::errc() || end != value.data() + value.size() || options.port < 0 || options.port > 65535) {
        return usage();
      }
    } else if (argument == "--data" && i + 1 < argc) {
      options.dataDirectory = argv[++i];
    } else {
      return usage();
    }
  }
  options.log = [](std::string_view line) { std::cerr << line << std::endl; };
  ::umask(077);  // the database, its journal and every stored object are the owner's alone

  // The signals that end the service are taken by sigwait below, on this thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  try {
    velmo::LocalBackend backend(std::move(options));
    std::cout << "velmo-local-backend listening on " << backend.url() << " publishable key "
              << backend.publishableKey() << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    backend.stop();
  } catch (const std::exception& error) {
    std::cerr << "velmo-local-backend: " << error.what() << std::endl;
    return 1;
  }
  return 0;
}
