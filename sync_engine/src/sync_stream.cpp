#include "velmo/sync_engine/sync_stream.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>

#include "velmo/backend/backend_errors.h"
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

SyncStream::SyncStream(Request request, std::function<void(std::string)> onLine, std::function<void(End)> onEnd)
    : request_(std::move(request)), onLine_(std::move(onLine)), onEnd_(std::move(onEnd)) {
  worker_ = std::thread([this] { run(); });
}

SyncStream::~SyncStream() {
  cancel();
  worker_.join();
}

void SyncStream::run() {
  CURL* easy = curl_easy_init();
  End end;
  if (!easy) {
    end.failure = transferFailure(CURLE_FAILED_INIT);
    onEnd_(std::move(end));
    return;
  }
  CurlHeaders headers;
  headers.add("Content-Type: application/json");
  headers.add("Accept: application/x-ndjson");
  headers.add("Authorization: Token " + request_.token);

  curl_easy_setopt(easy, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request_.body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request_.body.size()));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request_.connectTimeout.count()));
  // A stream that delivers less than one byte a second for the idle limit has stalled.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request_.idleLimit.count()));
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(
      easy, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* self) -> size_t {
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
          const auto space = line.find(' ');
          if (space != std::string_view::npos) static_cast<SyncStream*>(self)->status_ = std::atol(line.data() + space + 1);
        }
        return size * count;
      });
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(
      easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* self) -> size_t {
        auto& stream = *static_cast<SyncStream*>(self);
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
          if (!line.empty() && line != "\r") stream.onLine_(std::move(line));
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
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(
      easy, CURLOPT_XFERINFOFUNCTION, +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<SyncStream*>(self)->cancelled_ ? 1 : 0;
      });

  const CURLcode code = curl_easy_perform(easy);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &end.status);
  end.cancelled = cancelled_;
  if (lineTooLong_) {
    end.failure = std::make_exception_ptr(
        HttpClientError(HttpClientError::Kind::tooLarge, "A sync line exceeds the size limit"));
  } else if (code != CURLE_OK) {
    end.failure = transferFailure(code);
  } else if (end.status >= 400) {
    end.failure = std::make_exception_ptr(SyncServiceHttpError(static_cast<int>(end.status), errorBody_));
  }
  curl_easy_cleanup(easy);
  onEnd_(std::move(end));
}

}  // namespace velmo
