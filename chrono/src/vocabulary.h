#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"

namespace velmo::chrono_detail {

// A word table: lower-case key → value, in its fixed order.
template <typename Value>
using WordTable = std::vector<std::pair<std::u16string, Value>>;

const WordTable<int>& MONTH_WORDS();
const WordTable<int>& FULL_MONTH_WORDS();
const WordTable<int>& WEEKDAY_WORDS();
const WordTable<int>& INTEGER_WORDS();
const WordTable<int>& ORDINAL_WORDS();
const WordTable<std::string>& TIME_UNIT_DICTIONARY();
const WordTable<std::string>& FULL_TIME_UNIT_WORDS();

// Looks a matched word up after lower-casing it.
template <typename Value>
std::optional<Value> lookUp(const WordTable<Value>& table, std::u16string_view word) {
  const std::u16string key = lowered(word);
  for (const auto& [entry, value] : table) {
    if (entry == key) return value;
  }
  return std::nullopt;
}

template <typename Value>
std::u16string matchAnyPattern(const WordTable<Value>& table);

const std::u16string& NUMBER_PATTERN();
const std::u16string& ORDINAL_NUMBER_PATTERN();
const std::u16string& YEAR_NUMBER_PATTERN();
const std::u16string& SINGLE_TIME_UNIT_PATTERN();
const Regex& SINGLE_TIME_UNIT_REGEX();
const std::u16string& TIME_UNITS_PATTERN();

std::u16string repeatedTimeunitPattern(std::u16string_view single);
double parseNumberPattern(std::u16string_view text);
std::optional<int> parseOrdinalNumberPattern(std::u16string_view text);
std::optional<int> parseYear(std::u16string_view text);
TimeSpan parseTimeUnits(std::u16string_view text);

// A whole decimal number as JavaScript's parseInt reads it (leading blanks, a
// sign, digits, anything after ignored), clamped to the int range.
std::optional<int> parseInteger(std::u16string_view text);

// The base of the parsers whose expression must start at a word boundary: the
// pattern is "(\W|^)" before the expression, and extraction strips that
// leading character off the match before the parser sees it.
class AbstractParserWithWordBoundaryChecking : public Parser {
 public:
  AbstractParserWithWordBoundaryChecking(const std::u16string& innerPattern, Regex::Case caseMode);

  const Regex& pattern(const ParsingContext&) const final { return *pattern_; }
  ExtractResult extract(const ParsingContext& context, RegExpChronoMatch& match) const final;

 protected:
  virtual ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const = 0;

 private:
  const Regex* pattern_;
};

}  // namespace velmo::chrono_detail
