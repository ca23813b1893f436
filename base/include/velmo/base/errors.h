#pragma once

#include <stdexcept>
#include <string>

namespace velmo {

// A value was read in a state it should never be in (an unknown stored text, a
// NULL in a required column).
class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text did not have the format its reader requires.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A caller passed an argument outside what the function accepts.
class ArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace velmo
