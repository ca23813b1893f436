#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo::testing {

// A stand-in for the hosted backend on 127.0.0.1 and a free port, for the life
// of one test. Routes answer with canned replies or handlers; every request is
// recorded. A hanging route holds its reply until the server stops, so a
// client time-out can be tested without sleeping.
class FakeBackend {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // names as sent
    std::string body;

    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
    std::string header(const std::string& name) const {
      for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
      }
      return "";
    }
  };
  using Handler = std::function<void(const Request&, httplib::Response&)>;

  FakeBackend() {
    // The server writes a reply's headers and body in two sends: with Nagle's
    // algorithm on, the body waits for the client's delayed acknowledgement
    // (about 40 ms on Linux) on every request.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    const auto handle = [this](const httplib::Request& in, httplib::Response& out) { dispatch(in, out); };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    server_.Put(".*", handle);
    server_.Patch(".*", handle);
    server_.Delete(".*", handle);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is only heard once the accept loop runs; it starts at once.
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~FakeBackend() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    release_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  void on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[method + " " + path] = std::move(handler);
  }

  // A reply with a JSON body (or none for a null value).
  void reply(const std::string& method, const std::string& path, int status, const nlohmann::json& body,
             std::map<std::string, std::string> headers = {}) {
    on(method, path, [status, body, headers](const Request&, httplib::Response& out) {
      out.status = status;
      for (const auto& [name, value] : headers) out.set_header(name, value);
      if (!body.is_null()) out.set_content(body.dump(), "application/json");
    });
  }

  void replyText(const std::string& method, const std::string& path, int status, const std::string& body,
                 const std::string& contentType = "text/html") {
    on(method, path, [=](const Request&, httplib::Response& out) {
      out.status = status;
      out.set_content(body, contentType);
    });
  }

  // Never answers while the test runs.
  void hang(const std::string& method, const std::string& path) {
    on(method, path, [this](const Request&, httplib::Response& out) {
      std::unique_lock lock(mutex_);
      release_.wait(lock, [this] { return released_; });
      out.status = 200;
    });
  }

  // Answers with the reply only after release(); records the request at once.
  void holdReply(const std::string& method, const std::string& path, int status, const nlohmann::json& body) {
    on(method, path, [this, status, body](const Request&, httplib::Response& out) {
      std::unique_lock lock(mutex_);
      ++held_;
      release_.notify_all();
      release_.wait(lock, [this] { return released_ || opened_; });
      out.status = status;
      out.set_content(body.dump(), "application/json");
    });
  }
  // Waits (at most 10 s) until a held route has a request waiting.
  bool waitForHeldRequest() {
    std::unique_lock lock(mutex_);
    return release_.wait_for(lock, std::chrono::seconds(10), [this] { return held_ > 0; });
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      opened_ = true;
    }
    release_.notify_all();
  }

  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<Request> requestsTo(const std::string& path) const {
    std::vector<Request> found;
    for (auto& request : requests()) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }

 private:
  void dispatch(const httplib::Request& in, httplib::Response& out) {
    Request request{in.method, in.path, {}, {}, in.body};
    for (const auto& [key, value] : in.params) request.query[key] = value;
    for (const auto& [key, value] : in.headers) request.headers[key] = value;
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      if (auto found = routes_.find(in.method + " " + in.path); found != routes_.end()) handler = found->second;
    }
    if (handler) {
      handler(request, out);
    } else {
      out.status = 404;
      out.set_content("no route", "text/plain");
    }
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable release_;
  bool released_ = false;
  bool opened_ = false;
  int held_ = 0;
  std::map<std::string, Handler> routes_;
  std::vector<Request> requests_;
};

}  // namespace velmo::testing
