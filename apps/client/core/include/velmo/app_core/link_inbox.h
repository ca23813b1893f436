#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"

namespace velmo {

// The "velmo:" links that reach the running app (a second start, the
// desktop's link handler). The sign-in callbacks take them from here; links
// that arrive while nobody listens wait for the first listener, in order.
class LinkInbox {
 public:
  void deliver(std::string link);
  // Hands the waiting links to the listener at once, then every new one.
  Subscription listen(std::function<void(const std::string&)> onLink);

 private:
  std::vector<std::string> waiting_;
  Subject<std::string> links_;
};

}  // namespace velmo
