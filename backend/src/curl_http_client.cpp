/*
 * Runs HTTP requests through libcurl's multi interface on one worker thread and delivers each
 * outcome through the scheduler. send() may be called from any thread: it queues a Transfer under
 * the mutex and wakes the worker, which starts queued transfers, drives all running ones, finishes
 * completed ones and aborts cancelled ones on each pass. Each Transfer is owned by the incoming
 * queue, then by the running map keyed by its easy handle, then by finish() until its callback is
 * posted. libcurl's callbacks write into the Transfer through the pointer given as their user
 * data. The file also holds response header lookup and a percent-encoder.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "text_helpers.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/backend/http_client.h"
#include "velmo/base/scheduler.h"

namespace velmo {
namespace {

// Everything of one transfer that libcurl writes into or reads from.
struct Transfer {
  // Kept for the whole transfer because libcurl reads the URL, method and body from it while the
  // transfer runs.
  HttpRequest request;
  Callback<Outcome<HttpResponse>> done;
  HttpResponse response;
  // Freed in the destructor, which finish() reaches only after curl_easy_cleanup, so libcurl never
  // sees a freed list.
  curl_slist* headerList = nullptr;
  std::FILE* bodyFile = nullptr;  // the streamed body, when the request has one
  std::uint64_t cancelListener = 0;  // registered with the request's cancellation
  // Set when the body outgrew the limit, so transportError reports a size error instead of the
  // write failure libcurl gives.
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    curl_slist_free_all(headerList);
    if (bodyFile) std::fclose(bodyFile);
  }
};

// Reading 0 bytes at end of file ends the upload; a stream error returns CURL_READFUNC_ABORT,
// which libcurl reports as CURLE_ABORTED_BY_CALLBACK and transportError maps to an aborted
// outcome.
size_t readBodyFile(char* buffer, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t read = std::fread(buffer, 1, size * count, transfer.bodyFile);
  return std::ferror(transfer.bodyFile) ? CURL_READFUNC_ABORT : read;
}

// The streamed body's file, opened read-only and never through a final link.
std::FILE* openBodyFile(const std::filesystem::path& path, curl_off_t& size) {
  std::error_code error;
  if (std::filesystem::is_symlink(path, error) || !std::filesystem::is_regular_file(path, error)) return nullptr;
  // The size lets libcurl send a Content-Length instead of chunked upload.
  const auto length = std::filesystem::file_size(path, error);
  if (error) return nullptr;
  size = static_cast<curl_off_t>(length);
  return std::fopen(path.c_str(), "rbe");
}

// Receives the body after content decoding, so the limit counts decoded bytes. Example: limit
// 1000, 900 bytes held, a chunk of 200 gives 1100 > 1000, so nothing is appended and returning 0
// makes libcurl end with a write error.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  const auto limit = transfer.request.maxResponseBytes;
  if (limit && transfer.response.body.size() + bytes > *limit) {
    transfer.tooLarge = true;
    return 0;  // makes libcurl stop the transfer
  }
  transfer.response.body.append(data, bytes);
  return bytes;
}

// Called once per header line, blank line included; a line without a colon is ignored. Names are
// lower-cased so header() can compare them exactly.
size_t writeHeader(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {
    transfer.response.headers.clear();  // a new reply after a redirect or 100-continue
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    transfer.response.headers.emplace_back(asciiLowerCase(trimmedWhiteSpace(line.substr(0, colon))), trimmedWhiteSpace(line.substr(colon + 1)));
  }
  return bytes;
}

HttpClientError transportError(CURLcode code, const Transfer& transfer) {
  using Kind = HttpClientError::Kind;
  // The message names what failed, never the URL or its query.
  const std::string message = std::string("HTTP request failed: ") + curl_easy_strerror(code);
  // Checked before the code, which would otherwise be a write error and fall to the generic kind.
  if (transfer.tooLarge) return HttpClientError(Kind::tooLarge, "HTTP reply exceeds the size limit");
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return HttpClientError(Kind::timeout, message);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return HttpClientError(Kind::connection, message);
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpClientError(Kind::aborted, message);
    default:
      return HttpClientError(Kind::io, message);
  }
}

class CurlHttpClient final : public HttpClient {
 public:
  // The worker starts in the body, after every member exists and the multi handle is made.
  explicit CurlHttpClient(Scheduler& scheduler) : scheduler_(scheduler) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
  }

  // The worker stops before cleanup, so the maps are no longer touched by it. Transfers still
  // running or still queued are dropped without their callbacks being posted.
  ~CurlHttpClient() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    for (auto& [easy, transfer] : running_) {
      stopListening(*transfer);
      curl_multi_remove_handle(multi_, easy);
      curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(multi_);
  }

  void send(HttpRequest request, Callback<Outcome<HttpResponse>> done) override {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(transfer));
    }
    // Makes curl_multi_poll return at once so the request starts without waiting out the poll.
    curl_multi_wakeup(multi_);
  }

 private:
  void run() {
    while (true) {
      std::deque<std::unique_ptr<Transfer>> arrived;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Takes the whole queue in one step, keeping the lock short.
        arrived.swap(incoming_);
      }
      // Started outside the lock: starting may answer at once through the scheduler.
      for (auto& transfer : arrived) start(std::move(transfer));
      int stillRunning = 0;
      // Advances every transfer without blocking; completions are then read from libcurl's message
      // queue.
      curl_multi_perform(multi_, &stillRunning);
      // Completions are taken before cancellations, so a transfer that finished in this pass gets
      // its real outcome.
      finishCompleted();
      abortCancelled();
      // Sleeps until socket activity, a wakeup or one second, whichever comes first.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  void start(std::unique_ptr<Transfer> transfer) {
    const HttpRequest& request = transfer->request;
    curl_off_t bodySize = 0;
    if (request.bodyFile) {
      transfer->bodyFile = openBodyFile(*request.bodyFile, bodySize);
      if (!transfer->bodyFile) {
        // Fails without an easy handle being made; the callback still goes through the scheduler.
        return deliver(std::move(transfer->done),
                       errorOf(HttpClientError(HttpClientError::Kind::io, "HTTP request body file cannot be read")));
      }
    }
    if (request.cancellation) {
      if (request.cancellation->cancelled()) return deliver(std::move(transfer->done), cancelledOutcome());
      // A cancel wakes the worker from its poll, so the abort does not wait for traffic.
      transfer->cancelListener = request.cancellation->addListener([multi = multi_] { curl_multi_wakeup(multi); });
    }
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Without this, libcurl would wait for a body that a HEAD reply never has.
    if (request.method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (transfer->bodyFile) {
      curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(easy, CURLOPT_READFUNCTION, &readBodyFile);
      // The Transfer is heap-allocated and only its pointer moves into running_, so this address
      // stays valid until finish().
      curl_easy_setopt(easy, CURLOPT_READDATA, transfer.get());
      curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, bodySize);
    } else if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    for (const auto& [name, value] : request.headers) {
      transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    // A zero time-out means no overall limit, so only the connect time-out applies. Example:
    // time-out 5000 ms and connect time-out 10000 ms give a connect limit of 5000 ms.
    const std::int64_t connectLimit = request.timeout.count() > 0
                                          ? std::min<std::int64_t>(request.timeout.count(), request.connectTimeout.count())
                                          : request.connectTimeout.count();
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectLimit));
    // A stalled connection ends within the stall period however long the time-out.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max(request.stallLimit.bytesPerSecond, 1L));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max<std::int64_t>(request.stallLimit.period.count(), 1)));
    // Keeps libcurl from using signals for time-outs, which a multithreaded process requires.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects come back to the caller as 3xx replies.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty string asks for every encoding libcurl supports and has it decode the body.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &writeHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_multi_add_handle(multi_, easy);
    running_.emplace(easy, std::move(transfer));
  }

  // Any HTTP status, 4xx and 5xx included, counts as a successful outcome; only transport failures
  // become errors.
  void finishCompleted() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      Transfer& transfer = *running_.at(easy);
      Outcome<HttpResponse> outcome;
      if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        transfer.response.status = static_cast<int>(status);
        outcome = std::move(transfer.response);
      } else {
        outcome = errorOf(transportError(code, transfer));
      }
      finish(easy, std::move(outcome));
    }
  }

  // Transfers whose cancellation was cancelled end now, whatever their state.
  void abortCancelled() {
    std::vector<CURL*> cancelled;
    for (const auto& [easy, transfer] : running_) {
      if (transfer->request.cancellation && transfer->request.cancellation->cancelled()) cancelled.push_back(easy);
    }
    for (CURL* easy : cancelled) finish(easy, cancelledOutcome());
  }

  // The node keeps the Transfer alive until the callback is posted. The handle leaves the multi
  // handle before cleanup, as libcurl requires.
  void finish(CURL* easy, Outcome<HttpResponse> outcome) {
    auto node = running_.extract(easy);
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    stopListening(*node.mapped());
    deliver(std::move(node.mapped()->done), std::move(outcome));
  }

  // Static so the destructor can call it; removeListener blocks while a cancel is running
  // listeners.
  static void stopListening(Transfer& transfer) {
    if (transfer.cancelListener != 0) transfer.request.cancellation->removeListener(transfer.cancelListener);
    transfer.cancelListener = 0;
  }

  static Outcome<HttpResponse> cancelledOutcome() {
    return errorOf(HttpClientError(HttpClientError::Kind::aborted, "HTTP request cancelled"));
  }

  // Callbacks are never run on the worker thread or inside send().
  void deliver(Callback<Outcome<HttpResponse>> done, Outcome<HttpResponse> outcome) {
    scheduler_.post([done = std::move(done), result = std::move(outcome)]() mutable { done(std::move(result)); });
  }

  Scheduler& scheduler_;
  CURLM* multi_ = nullptr;
  std::thread worker_;
  std::mutex mutex_;
  bool stopping_ = false;
  std::deque<std::unique_ptr<Transfer>> incoming_;
  // Needs no lock because only the worker thread touches it after construction.
  std::map<CURL*, std::unique_ptr<Transfer>> running_;  // worker thread only
};

}  // namespace

// A linear scan that returns the first match; the caller must pass a lower-case name because
// stored names are lower-cased.
std::optional<std::string> HttpResponse::header(std::string_view lowerCaseName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerCaseName) return value;
  }
  return std::nullopt;
}

std::shared_ptr<HttpClient> makeCurlHttpClient(Scheduler& scheduler) {
  return std::make_shared<CurlHttpClient>(scheduler);
}

// Keeps RFC 3986 unreserved characters and writes each other byte as % and two upper-case hex
// digits. Example: a space (0x20) gives "%20"; the UTF-8 bytes 0xC3 0xA9 give "%C3%A9".
std::string urlEncode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char raw : text) {
    const auto c = static_cast<unsigned char>(raw);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace velmo
