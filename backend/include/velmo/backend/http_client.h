#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmo/backend/outcome.h"

namespace velmo {

class Scheduler;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  // The whole exchange must finish within this time.
  std::chrono::milliseconds timeout{30'000};
  // A reply body longer than this fails the request (HttpClientError::tooLarge).
  std::optional<std::size_t> maxResponseBytes;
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

// The HTTP client over libcurl: one worker thread runs every transfer and
// hands each result to the scheduler. Destroying the client stops the worker;
// results of transfers still running then are dropped.
std::shared_ptr<HttpClient> makeCurlHttpClient(Scheduler& scheduler);

// Percent-encodes a text for a URL's query (RFC 3986 unreserved kept).
std::string urlEncode(std::string_view text);

}  // namespace velmo
