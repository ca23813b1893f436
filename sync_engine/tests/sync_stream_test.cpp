/*
 * Runs the sync stream against a local fake server: it posts the request with the token and hands
 * each newline-ended line, then one end carrying status, failure or cancellation, to callbacks
 * called from its worker thread. Received gathers those calls under a mutex and lets the test
 * thread wait on them with a timeout instead of sleeping. The cases cover lines split across
 * chunks, callbacks that throw, error statuses, cancelling a stalled reply and a line over the
 * size cap.
 */
#include "velmo/sync_engine/sync_stream.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "velmo/backend/backend_errors.h"
#include "velmo/base/error_reporting.h"
#include "velmo/sync_engine/sync_errors.h"
#include "velmo/testing/fake_backend.h"

namespace velmo {
namespace {

// What the stream's worker handed over, waited for without sleeping.
class Received {
 public:
  // Called from the stream's worker thread; every change wakes the waiting test thread.
  void line(std::string text) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(text));
    changed_.notify_all();
  }
  void end(SyncStream::End end) {
    std::lock_guard lock(mutex_);
    end_ = std::move(end);
    changed_.notify_all();
  }
  // Gives no value when ten seconds pass without an end.
  std::optional<SyncStream::End> waitForEnd() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return end_.has_value(); });
    return end_;
  }
  // True once at least count lines arrived; false after ten seconds.
  bool waitForLines(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return lines_.size() >= count; });
  }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::optional<SyncStream::End> end_;
};

class SyncStreamTest : public ::testing::Test {
 protected:
  std::unique_ptr<SyncStream> open() {
    return std::make_unique<SyncStream>(
        SyncStream::Request{server.url() + "/sync/stream", "token-1", R"({"buckets":[]})"},
        [this](std::string line) { received.line(std::move(line)); },
        [this](SyncStream::End end) { received.end(std::move(end)); });
  }

  testing::FakeBackend server;
  Received received;
};

TEST_F(SyncStreamTest, HandsOverEveryLineAsItArrives) {
  server.on("POST", "/sync/stream", [](const auto&, httplib::Response& out) {
    // Lines split across chunks arrive whole.
    out.set_chunked_content_provider("application/x-ndjson", [](size_t, httplib::DataSink& sink) {
      // The first line ends in the second chunk, and the trailing blank line yields no line, so
      // exactly two lines arrive.
      for (const char* chunk : {"{\"token_expires_in\":", "60}\n{\"checkpoint_complete\"", ":{}}\n\n"}) {
        sink.write(chunk, std::strlen(chunk));
      }
      sink.done();
      return true;
    });
  });
  auto stream = open();
  const auto end = received.waitForEnd();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 200);
  EXPECT_FALSE(end->failure);
  EXPECT_EQ(received.lines(), (std::vector<std::string>{R"({"token_expires_in":60})", R"({"checkpoint_complete":{}})"}));
  const auto sent = server.requestsTo("/sync/stream").at(0);
  // The token is sent with the Token scheme, and the body unchanged.
  EXPECT_EQ(sent.header("Authorization"), "Token token-1");
  EXPECT_EQ(sent.body, R"({"buckets":[]})");
}

// Both throwing callbacks are reported, and the second line is still delivered after the first
// throws.
TEST_F(SyncStreamTest, ACallbackThatThrowsIsReportedAndTheStreamGoesOn) {
  std::mutex reportedMutex;
  std::vector<std::string> reported;
  ScopedErrorReporter reporter([&](std::exception_ptr error, std::string_view) {
    const std::lock_guard lock(reportedMutex);
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.emplace_back(e.what());
    }
  });
  server.on("POST", "/sync/stream", [](const auto&, httplib::Response& out) {
    out.set_content("{\"a\":1}\n{\"b\":2}\n", "application/x-ndjson");
  });
  auto stream = std::make_unique<SyncStream>(
      SyncStream::Request{server.url() + "/sync/stream", "token-1", "{}"},
      [this](std::string line) {
        received.line(line);
        if (line == R"({"a":1})") throw std::runtime_error("line failed");
      },
      [this](SyncStream::End end) {
        received.end(std::move(end));
        throw std::runtime_error("end failed");
      });
  ASSERT_TRUE(received.waitForEnd());
  EXPECT_EQ(received.lines(), (std::vector<std::string>{R"({"a":1})", R"({"b":2})"}));
  // Resetting first ensures both reports are in before they are read.
  stream.reset();  // waits for the end callback still running, if it is
  const std::lock_guard lock(reportedMutex);
  EXPECT_EQ(reported, (std::vector<std::string>{"line failed", "end failed"}));
}

TEST_F(SyncStreamTest, AnErrorStatusGivesNoLinesAndAFailureNamingTheServiceCode) {
  // The error reply's body is parsed for the service code, and no line of it is handed over.
  server.reply("POST", "/sync/stream", 401, nlohmann::json{{"error", {{"code", "PSYNC_S2101"}}}});
  auto stream = open();
  const auto end = received.waitForEnd();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 401);
  EXPECT_TRUE(received.lines().empty());
  ASSERT_TRUE(end->failure);
  EXPECT_EQ(syncErrorFrom(end->failure), (SyncError{SyncErrorKind::authentication, "PSYNC_S2101"}));
}

TEST_F(SyncStreamTest, CancellingAStalledStreamEndsItAtOnce) {
  // The server keeps the request open without answering, so only cancel can end it.
  server.holdReply("POST", "/sync/stream", 200, nlohmann::json::object());
  auto stream = open();
  ASSERT_TRUE(server.waitForHeldRequest());
  stream->cancel();
  const auto end = received.waitForEnd();
  ASSERT_TRUE(end);
  // A cancelled stream still calls the end callback, marked as cancelled.
  EXPECT_TRUE(end->cancelled);
}

TEST_F(SyncStreamTest, ALineOverTheCapEndsTheStreamWithAFailure) {
  server.on("POST", "/sync/stream", [](const auto&, httplib::Response& out) {
    out.set_chunked_content_provider("application/x-ndjson", [](size_t, httplib::DataSink& sink) {
      const std::string whole = "{\"a\":1}\n";
      sink.write(whole.data(), whole.size());
      // Then a line that never ends.
      const std::string chunk(1024, 'x');
      // Sends 64 KiB without a newline against an 8 KiB cap; the write fails once the client stops
      // reading, which ends the provider.
      for (int i = 0; i < 64; ++i) {
        if (!sink.write(chunk.data(), chunk.size())) return false;
      }
      sink.done();
      return true;
    });
  });
  SyncStream::Request request{server.url() + "/sync/stream", "token-1", "{}"};
  request.maxLineBytes = 8 * 1024;
  SyncStream stream(
      request, [this](std::string line) { received.line(std::move(line)); },
      [this](SyncStream::End end) { received.end(std::move(end)); });
  const auto end = received.waitForEnd();
  ASSERT_TRUE(end);
  ASSERT_TRUE(end->failure);
  try {
    std::rethrow_exception(end->failure);
  } catch (const HttpClientError& error) {
    EXPECT_EQ(error.kind(), HttpClientError::Kind::tooLarge);
  } catch (...) {
    ADD_FAILURE() << "not an HTTP client error";
  }
  // The whole line before the oversized one is still handed over.
  EXPECT_EQ(received.lines(), std::vector<std::string>{R"({"a":1})"});
}

}  // namespace
}  // namespace velmo
