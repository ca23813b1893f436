#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmo/backend/outcome.h"

namespace velmo {

class Scheduler;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Cancels the requests that carry it: one in flight ends at once with
// HttpClientError::aborted, one sent after the cancel fails without being
// sent. Safe from any thread.
class HttpCancellation {
 public:
  void cancel();
  bool cancelled() const { return cancelled_; }

  // Runs `listener` on the cancel (at once when already cancelled), on the
  // cancelling thread, until removed; once removeListener returns it is not
  // running. The HTTP client wakes its worker this way.
  std::uint64_t addListener(std::function<void()> listener);
  void removeListener(std::uint64_t id);

 private:
  mutable std::mutex mutex_;
  std::atomic<bool> cancelled_ = false;
  std::map<std::uint64_t, std::function<void()>> listeners_;
  std::uint64_t nextId_ = 1;
};

// A reply that arrives slower than `bytesPerSecond` for the whole `period`
// has stalled: the request fails (HttpClientError::timeout) however long its
// overall time-out. Large transfers rely on it rather than on a total limit.
struct HttpStallLimit {
  long bytesPerSecond = 1;
  std::chrono::seconds period{30};
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  // The whole exchange must finish within this time; 0: no total limit (a
  // large transfer then ends only by its stall limit or a cancel).
  std::chrono::milliseconds timeout{30'000};
  // A reply body longer than this fails the request (HttpClientError::tooLarge).
  std::optional<std::size_t> maxResponseBytes;
  HttpStallLimit stallLimit;
  std::shared_ptr<HttpCancellation> cancellation;  // none: only the limits end it
  // Sent as the body instead of `body`, streamed from disk (large uploads).
  std::optional<std::filesystem::path> bodyFile;
  // Reaching the server must take no longer than this (nor than `timeout`).
  std::chrono::milliseconds connectTimeout{20'000};
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;  // names in lower case
  std::string body;

  // The first value of a header, by its lower-case name.
  std::optional<std::string> header(std::string_view lowerCaseName) const;
};

// Sends requests away from the application thread. `send` returns at once;
// `done` runs later on the application thread with the reply, whatever its
// status, or with an HttpClientError when there was none.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void send(HttpRequest request, Callback<Outcome<HttpResponse>> done) = 0;
};

// Gives every request sent through it (that has no cancellation of its own)
// the group's current cancellation, so the requests of one owner, an open
// account, can be aborted together without touching anyone else's.
class CancellableHttpClient final : public HttpClient {
 public:
  explicit CancellableHttpClient(std::shared_ptr<HttpClient> inner) : inner_(std::move(inner)) {}
  void send(HttpRequest request, Callback<Outcome<HttpResponse>> done) override;
  // Aborts every request sent so far that has not answered; later requests
  // go out as usual.
  void cancelInFlight();

 private:
  std::shared_ptr<HttpClient> inner_;
  std::mutex mutex_;
  std::shared_ptr<HttpCancellation> current_ = std::make_shared<HttpCancellation>();
};

// The HTTP client over libcurl: one worker thread runs every transfer and
// hands each result to the scheduler. Destroying the client stops the worker;
// results of transfers still running then are dropped.
std::shared_ptr<HttpClient> makeCurlHttpClient(Scheduler& scheduler);

// Percent-encodes a text for a URL's query (RFC 3986 unreserved kept).
std::string urlEncode(std::string_view text);

}  // namespace velmo
