#pragma once

#include <array>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

// The HTTP client got no reply: the connection failed, timed out, was aborted,
// or the reply broke a limit the request set. Messages never carry the URL's
// query or any header.
class HttpClientError : public std::runtime_error {
 public:
  enum class Kind { timeout, connection, aborted, io, tooLarge };

  HttpClientError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// An error of the auth service, or of the auth client on its behalf. `code` is
// the service's error code ("invalid_credentials"), absent when it sent none.
class AuthError : public std::runtime_error {
 public:
  AuthError(const std::string& message, std::optional<std::string> code = {}, int status = 0)
      : std::runtime_error(message), code_(std::move(code)), status_(status) {}
  const std::optional<std::string>& code() const { return code_; }
  int status() const { return status_; }

 private:
  std::optional<std::string> code_;
  int status_;
};

// The auth service answered with an error.
class AuthApiError : public AuthError {
 public:
  using AuthError::AuthError;
};

// The auth service refused a password as too weak; `reasons` as it gave them
// (for example "length", "characters", "pwned").
class AuthWeakPasswordError : public AuthApiError {
 public:
  AuthWeakPasswordError(const std::string& message, std::vector<std::string> reasons, int status)
      : AuthApiError(message, "weak_password", status), reasons_(std::move(reasons)) {}
  const std::vector<std::string>& reasons() const { return reasons_; }

 private:
  std::vector<std::string> reasons_;
};

// The auth service could not be reached, or its gateway answered that it is
// unavailable (502, 503, 504): trying again later may work.
class AuthRetryableFetchError : public AuthError {
 public:
  using AuthError::AuthError;
};

// The auth client needed a session and holds none.
class AuthSessionMissingError : public AuthError {
 public:
  AuthSessionMissingError() : AuthError("Auth session missing!") {}
};

// An error answer of the backend's REST layer (remote procedure calls). `code`
// is the body's "code" when it gave one as text, else the HTTP status as three
// digits.
class RestError : public std::runtime_error {
 public:
  RestError(const std::string& message, std::string code, int status)
      : std::runtime_error(message), code_(std::move(code)), status_(status) {}
  const std::string& code() const { return code_; }
  int status() const { return status_; }

 private:
  std::string code_;
  int status_;
};

// A serverless function call that failed. `http`: the function answered
// outside 2xx; `relay`: the relay in front of it failed; `fetch`: the request
// did not reach the backend (status 0). `body` is the parsed error body, or
// null.
class FunctionError : public std::runtime_error {
 public:
  enum class Kind { http, relay, fetch };

  FunctionError(Kind kind, int status, nlohmann::json body, const std::string& message)
      : std::runtime_error(message), kind_(kind), status_(status), body_(std::move(body)) {}
  Kind kind() const { return kind_; }
  int status() const { return status_; }
  const nlohmann::json& body() const { return body_; }

 private:
  Kind kind_;
  int status_;
  nlohmann::json body_;
};

// A failure of one adapter: a reason from its small enumeration and the
// error it was made from (none when there was none).
template <class Reason>
class ReasonedFailure : public std::runtime_error {
 public:
  ReasonedFailure(Reason reason, std::exception_ptr cause, const std::string& text)
      : std::runtime_error(text), reason_(reason), cause_(std::move(cause)) {}
  Reason reason() const { return reason_; }
  const std::exception_ptr& cause() const { return cause_; }

 private:
  Reason reason_;
  std::exception_ptr cause_;
};

// "<enumeration>.<value>", the text form of an enumeration value.
template <std::size_t N>
std::string enumText(const char* enumeration, const std::array<const char*, N>& names, auto value) {
  return std::string(enumeration) + "." + names.at(static_cast<std::size_t>(value));
}

// The text form of an error for failure texts, logs and reports: its type and
// its message with addresses and tokens blanked out. "none" for no error.
std::string describeError(const std::exception_ptr& error);

// Whether the error means the network was not usable: a time-out, an
// input/output error, an HTTP client error or the auth client's retryable fetch
// failure. Every adapter counts these as offline.
bool isNetworkError(const std::exception_ptr& error);

}  // namespace velmo
