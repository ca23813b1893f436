/*
 * Starts a LocalBackend for each test on a port the service picks, with its data folder inside a
 * temporary directory, a clock shifted by clockSkewSeconds and log lines kept in memory. Members
 * are initialised in declaration order, so folder, the skew, the mutex and logLines exist before
 * start() builds service. send adds the publishable key and an optional bearer token, and sendRaw
 * makes the request on a fresh client and parses the reply. confirmedAccount signs up, reads the
 * six-digit code from the newest outbox file through lastMail and mailed, and verifies it.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "velmo/local_backend/local_backend.h"
#include "velmo/testing/temp_directory.h"

namespace velmo::testing {

using nlohmann::json;

// The result of sendRaw; when no HTTP response arrived, status stays 0 and the other fields stay
// empty.
struct HttpReply {
  int status = 0;
  json body;
  std::string text;
  std::string location;
};

// The service on a free port with a data folder of its own, its log kept,
// and its clock movable.
class LocalBackendTest : public ::testing::Test {
 protected:
  TempDirectory folder;
  // Added to the system time by the clock handed to the service; atomic so a test can change it
  // while the service runs, e.g. 3600 makes the service see one hour ahead.
  std::atomic<std::int64_t> clockSkewSeconds = 0;
  std::mutex logMutex;
  std::vector<std::string> logLines;
  // Built last among these members, because start() captures this and reads folder, the skew and
  // the log members.
  std::unique_ptr<LocalBackend> service = start();

  // Port 0 lets the service choose a port; restart passes the old port back so clients keep the
  // same address.
  std::unique_ptr<LocalBackend> start(int port = 0) {
    LocalBackendOptions options;
    options.port = port;
    options.dataDirectory = folder.path() / "data";
    options.clock = [this] {
      return std::chrono::time_point_cast<Instant::duration>(std::chrono::system_clock::now()) +
             std::chrono::seconds(clockSkewSeconds.load());
    };
    options.log = [this](std::string_view line) {
      std::lock_guard lock(logMutex);
      logLines.emplace_back(line);
    };
    options.keepAliveInterval = std::chrono::milliseconds(200);
    return std::make_unique<LocalBackend>(std::move(options));
  }
  // Stopped and started again on the same port and folder.
  void restart() {
    // The port must be read before reset destroys the old service, and the old service is gone
    // before the new one binds that port.
    const int port = service->port();
    service.reset();
    service = start(port);
  }
  void stop() { service->stop(); }

  // A new client for each request; the 10-second read timeout bounds a request that hangs.
  httplib::Client client() const {
    httplib::Client client("127.0.0.1", service->port());
    client.set_read_timeout(std::chrono::seconds(10));
    return client;
  }

  HttpReply send(const std::string& method, const std::string& path, const std::optional<json>& body,
                 const std::optional<std::string>& bearer = std::nullopt, httplib::Headers headers = {}) {
    // The publishable key goes on every request, whether or not a bearer token is given.
    headers.emplace("apikey", service->publishableKey());
    if (bearer) headers.emplace("Authorization", "Bearer " + *bearer);
    return sendRaw(method, path, body ? body->dump() : "", headers);
  }

  HttpReply sendRaw(const std::string& method, const std::string& path, const std::string& body,
                    const httplib::Headers& headers) {
    auto http = client();
    // Any method other than GET or PUT is sent as a POST.
    httplib::Result result = method == "GET"   ? http.Get(path, headers)
                             : method == "PUT" ? http.Put(path, headers, body, "application/json")
                                               : http.Post(path, headers, body, "application/json");
    HttpReply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.text = result->body;
    // Parsing without exceptions leaves body as a discarded value when the reply isn't JSON, so
    // text keeps the raw form for messages.
    reply.body = json::parse(result->body, nullptr, false);
    reply.location = result->get_header_value("Location");
    return reply;
  }

  json anonymousSession() {
    const auto reply = send("POST", "/auth/v1/signup", json{{"data", json::object()}});
    EXPECT_EQ(reply.status, 200) << reply.text;
    return reply.body;
  }

  // The newest message of the outbox.
  std::string lastMail() {
    std::filesystem::path newest;
    for (const auto& entry : std::filesystem::directory_iterator(service->outboxDirectory())) {
      // With >= a later entry with the same write time replaces the earlier one, so among ties the
      // last one listed wins.
      if (newest.empty() || entry.last_write_time() >= std::filesystem::last_write_time(newest)) newest = entry.path();
    }
    // An empty outbox gives an empty string rather than opening a file.
    if (newest.empty()) return {};
    std::ifstream in(newest);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string mailed(const std::string& pattern) {
    std::smatch match;
    const std::string mail = lastMail();
    // Gives the first capture group, so the pattern must contain one; no mail or no match gives an
    // empty string.
    return std::regex_search(mail, match, std::regex(pattern)) ? match[1].str() : "";
  }
  std::string mailedCode() { return mailed("Your code: ([0-9]{6})"); }

  // An account with the address, confirmed with the mailed code.
  json confirmedAccount(const std::string& email, const std::string& password = "correct horse") {
    const auto signUp = send("POST", "/auth/v1/signup", json{{"email", email}, {"password", password}});
    EXPECT_EQ(signUp.status, 200) << signUp.text;
    // The sign-up reply must not carry a session until the mailed code has been verified.
    EXPECT_FALSE(signUp.body.contains("access_token")) << "no session before the address is confirmed";
    const auto verified =
        send("POST", "/auth/v1/verify", json{{"type", "signup"}, {"email", email}, {"token", mailedCode()}});
    EXPECT_EQ(verified.status, 200) << verified.text;
    return verified.body;
  }

  // Joins every captured line with a newline after each, copied under the lock that the service's
  // log callback also takes.
  std::string log() {
    std::lock_guard lock(logMutex);
    std::string all;
    for (const auto& line : logLines) all += line + "\n";
    return all;
  }
};

}  // namespace velmo::testing
