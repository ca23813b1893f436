#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "parsing_components.h"
#include "chrono_regex.h"

namespace velmo::chrono_detail {

struct ParsingOption {
  bool preferForwardDates = true;
};

// What one parse reads: the whole input, its options and its reference.
struct ParsingContext {
  std::u16string_view text;
  ParsingOption option;
  ReferenceWithTimezone reference;

  ParsingComponents createParsingComponents(const ComponentValues& known = {}) const;
  ParsingResult createParsingResult(std::size_t index, std::size_t endIndex) const;
  ParsingResult createParsingResult(std::size_t index, std::size_t endIndex, ParsingComponents start) const;
};

// One pattern match that a parser may rewrite: its index (relative to the
// whole input) and any group can be replaced before the result is built.
class RegExpChronoMatch {
 public:
  RegExpChronoMatch(RegexMatch match, std::size_t matchIndex) : match_(std::move(match)), index(matchIndex) {}

  std::optional<std::u16string_view> group(std::size_t number) const;
  void setGroup(std::size_t number, std::optional<std::u16string> value);
  std::size_t groupCount() const { return match_.groups.size() - 1; }
  std::string toString() const;

 private:
  RegexMatch match_;
  std::map<std::size_t, std::optional<std::u16string>> overrides_;

 public:
  std::size_t index;
};

// What a parser makes of one match: nothing, a result, or components (the
// engine spans these over the match's group 0).
using ExtractResult = std::variant<std::monostate, ParsingResult, ParsingComponents, ComponentValues>;

class Parser {
 public:
  virtual ~Parser() = default;
  virtual const Regex& pattern(const ParsingContext& context) const = 0;
  virtual ExtractResult extract(const ParsingContext& context, RegExpChronoMatch& match) const = 0;
};

class Refiner {
 public:
  virtual ~Refiner() = default;
  virtual std::vector<ParsingResult> refine(const ParsingContext& context, std::vector<ParsingResult> results) const = 0;
};

struct Configuration {
  std::vector<std::shared_ptr<const Parser>> parsers;
  std::vector<std::shared_ptr<const Refiner>> refiners;
};

// Adds the parsers and refiners every configuration shares.
Configuration includeCommonConfiguration(Configuration configuration);

}  // namespace velmo::chrono_detail

namespace velmo {

// Runs ordered parsers over a text and passes their results, sorted by
// position, through ordered refiners.
class ChronoInstance {
 public:
  explicit ChronoInstance(chrono_detail::Configuration configuration) : configuration_(std::move(configuration)) {}

  std::vector<chrono_detail::ParsingResult> parse(std::u16string_view text, ChronoDateTime reference,
                                                  const ChronoZone& zone,
                                                  chrono_detail::ParsingOption option = {}) const;

 private:
  chrono_detail::Configuration configuration_;
};

}  // namespace velmo
