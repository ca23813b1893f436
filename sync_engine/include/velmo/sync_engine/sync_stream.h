#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace velmo {

// One HTTP sync stream: a POST whose reply is a stream of JSON lines, read on
// a worker thread of its own. Lines and the end are handed to the callbacks on
// that worker; the owner posts them where they belong. Cancelling aborts the
// request at once, and a stream that stays silent longer than the idle limit
// ends, so closing never waits on a stalled connection.
class SyncStream {
 public:
  struct Request {
    std::string url;
    std::string token;  // sent as "Authorization: Token <token>"
    std::string body;   // JSON
    std::chrono::seconds connectTimeout{20};
    std::chrono::seconds idleLimit{60};  // the service sends keep-alive lines well within this
    // A longer line ends the stream with an HttpClientError (tooLarge).
    std::size_t maxLineBytes = std::size_t{64} << 20;
  };
  // How the stream ended: the HTTP status (0 when none arrived) and, when
  // it failed, why: a SyncServiceHttpError for an error status (with the
  // start of its body), an HttpClientError when the transfer broke.
  struct End {
    long status = 0;
    std::exception_ptr failure;
    bool cancelled = false;
  };

  SyncStream(Request request, std::function<void(std::string line)> onLine, std::function<void(End end)> onEnd);
  // Cancels and returns at once: the worker ends on its own (within the
  // progress poll) and runs no callback once the destructor has returned.
  ~SyncStream();
  SyncStream(const SyncStream&) = delete;
  SyncStream& operator=(const SyncStream&) = delete;

  // Aborts the transfer; the end still comes, marked cancelled.
  void cancel() { transfer_->cancelled_ = true; }

 private:
  // Shared by the owner and the worker, which may outlive the owner.
  struct Transfer {
    Request request_;
    std::function<void(std::string)> onLine_;
    std::function<void(End)> onEnd_;
    std::atomic<bool> cancelled_ = false;
    bool silenced_ = false;  // the owner is gone: no callback may run
    // Held while a callback runs: silencing waits for it, and no callback starts after.
    std::recursive_mutex delivering_;
    std::string pending_;  // the part of a line not yet ended by "\n"
    long status_ = 0;      // of the reply, once its headers arrived
    std::string errorBody_;
    bool lineTooLong_ = false;  // the reply sent a line over the cap

    // Hands a value to a callback unless silenced; what the callback throws is reported.
    template <class Callback, class Value>
    void deliver(const Callback& callback, Value value);
  };
  static void run(const std::shared_ptr<Transfer>& transfer);

  std::shared_ptr<Transfer> transfer_;
};

}  // namespace velmo
