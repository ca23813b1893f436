#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmo::testing {

// A stand-in for the sync service on 127.0.0.1 and a free port. Each sync
// stream request takes the next scripted reply: lines to stream, then either
// the end of the reply (a dropped connection) or a stream that stays open
// until the service stops. Records the token of every request.
class FakeSyncService {
 public:
  struct Reply {
    std::vector<std::string> lines;
    bool keepOpen = true;
  };

  FakeSyncService() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    server_.Post("/sync/stream", [this](const httplib::Request& in, httplib::Response& out) { stream(in, out); });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~FakeSyncService() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void script(Reply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
  }
  std::vector<std::string> tokens() const {
    std::lock_guard lock(mutex_);
    return tokens_;
  }

 private:
  void stream(const httplib::Request& in, httplib::Response& out) {
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      tokens_.push_back(in.get_header_value("Authorization"));
      if (!replies_.empty()) {
        reply = std::move(replies_.front());
        replies_.pop_front();
      }
    }
    out.set_chunked_content_provider("application/x-ndjson", [this, reply](size_t, httplib::DataSink& sink) {
      for (const auto& line : reply.lines) {
        const std::string text = line + "\n";
        if (!sink.write(text.data(), text.size())) return false;
      }
      if (reply.keepOpen) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_; });
        return false;
      }
      sink.done();
      return true;
    });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::deque<Reply> replies_;
  std::vector<std::string> tokens_;
};

}  // namespace velmo::testing
