/*
 * Sends a POST to /sync/stream on a background thread and splits the streamed body at newlines
 * into parsed JSON lines. The thread and the test share pending_, lines_, stopping_, client_,
 * ended_ and status_ under mutex_, and every change is signalled on changed_ so waitFor and
 * waitForEnd wake up. The destructor sets stopping_ and stops the running client to end the
 * request, then joins the thread.
 */
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo::testing {

// An open sync stream read on a thread of its own: the lines that arrived,
// and whether the service ended the stream.
class SyncStreamReader {
 public:
  // The request starts as soon as the object is built; the body is moved into the thread.
  SyncStreamReader(int port, const std::string& token, nlohmann::json body) {
    thread_ = std::thread([this, port, token, body = std::move(body)] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(std::chrono::seconds(30));
      {
        std::lock_guard lock(mutex_);
        // If the destructor already set stopping_, the thread quits before connecting, since at
        // that point client_ was null and nothing was stopped.
        if (stopping_) return;
        // client_ points at this stack-local client only while send runs, and is cleared under the
        // lock before the thread ends.
        client_ = &client;
      }
      httplib::Request request;
      request.method = "POST";
      request.path = "/sync/stream";
      // The stream is authorised with a Token header and no apikey, unlike the fixture's send.
      request.headers = {{"Authorization", "Token " + token}, {"Content-Type", "application/json"}};
      request.body = body.dump();
      // A chunk may end inside a line, so bytes wait in pending_ until a newline arrives: chunks
      // "{\"a\":1}\n{\"b" then "\":2}\n" yield the first line at once and the second only after
      // the second chunk.
      request.content_receiver = [this](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
        std::lock_guard lock(mutex_);
        pending_.append(data, size);
        for (std::size_t newline; (newline = pending_.find('\n')) != std::string::npos;) {
          lines_.push_back(nlohmann::json::parse(pending_.substr(0, newline)));
          pending_.erase(0, newline + 1);
        }
        changed_.notify_all();
        // Returning false makes httplib abort the transfer once stopping_ is set.
        return !stopping_;
      };
      httplib::Response response;
      httplib::Error error = httplib::Error::Success;
      client.send(request, response, error);
      std::lock_guard lock(mutex_);
      client_ = nullptr;
      // status_ stays 0 when no response arrived.
      status_ = response.status;
      ended_ = true;
      changed_.notify_all();
    });
  }
  // Closes the connection at once, not at the next line.
  ~SyncStreamReader() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      // Stopping the client breaks the blocking send, so join doesn't wait out the 30-second read
      // timeout.
      if (client_) client_->stop();
    }
    thread_.join();
  }

  // Waits (at most the timeout) until the lines satisfy the check.
  bool waitFor(const std::function<bool(const std::vector<nlohmann::json>&)>& check,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    // check runs under the lock on each wake-up; the result is false when the timeout passes
    // first.
    return changed_.wait_for(lock, timeout, [&] { return check(lines_); });
  }
  bool waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return ended_; });
  }
  // A copy, so the caller can read it without holding the lock.
  std::vector<nlohmann::json> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int status() {
    std::lock_guard lock(mutex_);
    return status_;
  }

  // How many lines carry the member.
  static std::size_t count(const std::vector<nlohmann::json>& lines, const char* member) {
    std::size_t n = 0;
    for (const auto& line : lines) n += line.contains(member) ? 1u : 0u;
    return n;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;
  std::vector<nlohmann::json> lines_;
  bool stopping_ = false;
  httplib::Client* client_ = nullptr;  // while the request runs
  bool ended_ = false;
  int status_ = 0;
  std::thread thread_;
};

}  // namespace velmo::testing
