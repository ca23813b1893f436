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
// the end of the reply (a dropped connection) or a stream that stays open,
// sending what `push` adds, until the service stops. A stream request finding
// no reply is answered with `failStatus` when set. Write checkpoints are
// numbered from 1. Records the token of every stream request.
class FakeSyncService {
 public:
  struct Reply {
    std::vector<std::string> lines;
    bool keepOpen = true;
  };

  FakeSyncService() {
    server_.set_tcp_nodelay(true);  // lines go out as written, not after the client's delayed acknowledgement
    port_ = server_.bind_to_any_port("127.0.0.1");
    server_.Post("/sync/stream", [this](const httplib::Request& in, httplib::Response& out) { stream(in, out); });
    server_.Get("/write-checkpoint2.json", [this](const httplib::Request&, httplib::Response& out) {
      std::lock_guard lock(mutex_);
      out.set_content(R"({"data":{"write_checkpoint":")" + std::to_string(++writeCheckpoints_) + "\"}}",
                      "application/json");
    });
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
  // Lines for the stream that is open now (or the next one to open).
  void push(const std::vector<std::string>& lines) {
    {
      std::lock_guard lock(mutex_);
      pushed_.insert(pushed_.end(), lines.begin(), lines.end());
    }
    changed_.notify_all();
  }
  void failWith(int status, std::string body) {
    std::lock_guard lock(mutex_);
    failStatus_ = status;
    failBody_ = std::move(body);
  }
  std::vector<std::string> tokens() const {
    std::lock_guard lock(mutex_);
    return tokens_;
  }
  int writeCheckpoints() const {
    std::lock_guard lock(mutex_);
    return writeCheckpoints_;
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
      } else if (failStatus_) {
        out.status = failStatus_;
        out.set_content(failBody_, "application/json");
        return;
      }
    }
    out.set_chunked_content_provider("application/x-ndjson", [this, reply](size_t, httplib::DataSink& sink) {
      for (const auto& line : reply.lines) {
        const std::string text = line + "\n";
        if (!sink.write(text.data(), text.size())) return false;
      }
      while (reply.keepOpen) {
        std::vector<std::string> more;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [this] { return stopping_ || !pushed_.empty(); });
          if (stopping_) return false;
          more.swap(pushed_);
        }
        for (const auto& line : more) {
          const std::string text = line + "\n";
          if (!sink.write(text.data(), text.size())) return false;
        }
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
  std::vector<std::string> pushed_;
  int writeCheckpoints_ = 0;
  int failStatus_ = 0;
  std::string failBody_;
};

}  // namespace velmo::testing
