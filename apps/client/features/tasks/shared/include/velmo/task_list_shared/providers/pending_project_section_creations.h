#pragma once

namespace velmo {

// How many project sections this client is creating, so the one that
// arrives opens straight into renaming.
class PendingProjectSectionCreations {
 public:
  void begin() { ++count_; }
  void cancel() {
    if (count_ > 0) --count_;
  }
  // False at 0; else one fewer and true.
  bool takeOne() {
    if (count_ == 0) return false;
    --count_;
    return true;
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace velmo
