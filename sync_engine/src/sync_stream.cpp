#include "velmo/sync_engine/sync_stream.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "velmo/backend/backend_errors.h"
#include "velmo/base/error_reporting.h"
#include "velmo/sync_engine/sync_errors.h"

namespace velmo {
namespace {

// Enough of an error reply to hold the service's error code.
constexpr std::size_t kErrorBodyLimit = 4096;

std::exception_ptr transferFailure(CURLcode code) {
  using Kind = HttpClientError::Kind;
  const std::string message = std::string("Sync stream failed: ") + curl_easy_strerror(code);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return std::make_exception_ptr(HttpClientError(Kind::timeout, message));
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR: return std::make_exception_ptr(HttpClientError(Kind::connection, message));
    case CURLE_ABORTED_BY_CALLBACK: return std::make_exception_ptr(HttpClientError(Kind::aborted, message));
    default: return std::make_exception_ptr(HttpClientError(Kind::io, message));
  }
}

struct CurlHeaders {
  curl_slist* list = nullptr;
  ~CurlHeaders() { curl_slist_free_all(list); }
  void add(const std::string& header) { list = curl_slist_append(list, header.c_str()); }
};

}  // namespace

template <class Callback, class Value>
void SyncStream::Transfer::deliver(const Callback& callback, Value value) {
  const std::lock_guard lock(delivering_);
  if (silenced_) return;
  try {
    callback(std::move(value));
  } catch (...) {
    // A throwing callback must not end the worker, and with it the program.
    reportUnexpectedError(std::current_exception(), "SyncStream callback");
  }
}

SyncStream::SyncStream(Request request, std::function<void(std::string)> onLine, std::function<void(End)> onEnd)
    : transfer_(std::make_shared<Transfer>()) {
  transfer_->request_ = std::move(request);
  transfer_->onLine_ = std::move(onLine);
  transfer_->onEnd_ = std::move(onEnd);
  std::thread([transfer = transfer_] { run(transfer); }).detach();
}

SyncStream::~SyncStream() {
  cancel();
  // Waits only for a callback already running (it posts and returns), never for the network.
  const std::lock_guard lock(transfer_->delivering_);
  transfer_->silenced_ = true;
}

void SyncStream::run(const std::shared_ptr<Transfer>& transfer) {
  Transfer& state = *transfer;
  CURL* easy = curl_easy_init();
  End end;
  if (!easy) {
    end.failure = transferFailure(CURLE_FAILED_INIT);
    state.deliver(state.onEnd_, std::move(end));
    return;
  }
  CurlHeaders headers;
  headers.add("Content-Type: application/json");
  headers.add("Accept: application/x-ndjson");
  headers.add("Authorization: Token " + state.request_.token);

  curl_easy_setopt(easy, CURLOPT_URL, state.request_.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, state.request_.body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(state.request_.body.size()));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(state.request_.connectTimeout.count()));
  // A stream that delivers less than one byte a second for the idle limit has stalled.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(state.request_.idleLimit.count()));
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
  curl_easy_setopt(
      easy, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* self) -> size_t {
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
          const auto space = line.find(' ');
          if (space != std::string_view::npos) static_cast<Transfer*>(self)->status_ = std::atol(line.data() + space + 1);
        }
        return size * count;
      });
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(
      easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* self) -> size_t {
        auto& stream = *static_cast<Transfer*>(self);
        if (stream.cancelled_) return 0;
        // An error status carries no sync lines: its body is kept for the failure.
        if (stream.status_ >= 400) {
          stream.errorBody_.append(data, std::min(size * count, kErrorBodyLimit - stream.errorBody_.size()));
          return size * count;
        }
        // What was kept holds no newline: only the new bytes are searched.
        const std::size_t searched = stream.pending_.size();
        stream.pending_.append(data, size * count);
        std::size_t start = 0;
        for (std::size_t newline; (newline = stream.pending_.find('\n', std::max(start, searched))) != std::string::npos;
             start = newline + 1) {
          std::string line = stream.pending_.substr(start, newline - start);
          if (!line.empty() && line != "\r") stream.deliver(stream.onLine_, std::move(line));
        }
        stream.pending_.erase(0, start);
        // A line that never ends must not grow without bound: the stream ends.
        if (stream.pending_.size() > stream.request_.maxLineBytes) {
          stream.lineTooLong_ = true;
          return 0;
        }
        return size * count;
      });
  // Polled several times a second even while no byte arrives: a cancel ends the transfer at once.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(
      easy, CURLOPT_XFERINFOFUNCTION, +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<Transfer*>(self)->cancelled_ ? 1 : 0;
      });

  const CURLcode code = curl_easy_perform(easy);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &end.status);
  end.cancelled = state.cancelled_;
  if (state.lineTooLong_) {
    end.failure = std::make_exception_ptr(
        HttpClientError(HttpClientError::Kind::tooLarge, "A sync line exceeds the size limit"));
  } else if (code != CURLE_OK) {
    end.failure = transferFailure(code);
  } else if (end.status >= 400) {
    end.failure = std::make_exception_ptr(SyncServiceHttpError(static_cast<int>(end.status), state.errorBody_));
  }
  curl_easy_cleanup(easy);
  state.deliver(state.onEnd_, std::move(end));
}

}  // namespace velmo
