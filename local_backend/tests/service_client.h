#pragma once

// Plain HTTP calls to a running local backend, for tests and benchmarks that
// drive it from outside (another process, or a service they did not build).
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "velmo/local_backend/local_backend.h"

namespace velmo::testing {

// The reply's JSON, or null when the request failed or was refused.
inline nlohmann::json postToService(int port, const std::string& path, const nlohmann::json& body,
                                    const std::string& bearer = "") {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(std::chrono::seconds(30));
  httplib::Headers headers = {{"apikey", std::string(kLocalBackendPublishableKey)}};
  if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
  const auto reply = client.Post(path, headers, body.dump(), "application/json");
  if (!reply || reply->status != 200) return nullptr;
  return nlohmann::json::parse(reply->body, nullptr, false);
}

// Signs up with the address and confirms it with the code the service wrote
// to its outbox folder: the confirmed session, or null.
inline nlohmann::json confirmedAccountSession(int port, const std::filesystem::path& outbox, const std::string& email,
                                              const std::string& password = "correct horse") {
  if (!postToService(port, "/auth/v1/signup", {{"email", email}, {"password", password}}).is_object()) return nullptr;
  std::filesystem::path newest;
  for (const auto& entry : std::filesystem::directory_iterator(outbox)) {
    if (newest.empty() || entry.last_write_time() >= std::filesystem::last_write_time(newest)) newest = entry.path();
  }
  std::ifstream in(newest);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string mail = text.str();
  std::smatch code;
  if (!std::regex_search(mail, code, std::regex("Your code: ([0-9]{6})"))) return nullptr;
  return postToService(port, "/auth/v1/verify", {{"type", "signup"}, {"email", email}, {"token", code[1].str()}});
}

}  // namespace velmo::testing
