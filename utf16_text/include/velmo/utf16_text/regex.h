#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One match: group spans are offsets into the subject that was searched.
struct RegexMatch {
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  std::u16string_view subject;
  std::vector<std::optional<Span>> groups;  // group 0 is the whole match

  std::size_t start() const { return groups[0]->begin; }
  std::size_t end() const { return groups[0]->end; }
  std::optional<std::u16string_view> group(std::size_t index) const;
};

// A PCRE2 pattern over UTF-16 text, compiled once (JIT where the platform has
// it) and matched with limits, so no text can make a search run away. Pattern
// sources use ECMAScript conventions: `\s` takes Unicode's blanks, `\d` and `\w`
// stay ASCII, `$` is the end of the text only. Unpaired surrogates in the
// subject are matched as ordinary code units that nothing but `\W` and negated
// classes accepts.
class Regex {
 public:
  enum class Case { insensitive, sensitive };

  explicit Regex(std::u16string_view source, Case caseMode = Case::insensitive);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // The first match in the subject; "^" matches at the subject's start only.
  std::optional<RegexMatch> search(std::u16string_view subject) const;
  // The first match at or after `from`; "^" still means the subject's start,
  // and look-behinds see the text before `from`.
  std::optional<RegexMatch> searchFrom(std::u16string_view subject, std::size_t from) const;
  bool test(std::u16string_view subject) const { return search(subject).has_value(); }
  std::size_t groupCount() const { return groupCount_; }
  const std::u16string& source() const { return source_; }

 private:
  std::u16string source_;
  void* code_ = nullptr;
  std::size_t groupCount_ = 0;
};

// Every match of the pattern in the subject, left to right and not
// overlapping; an empty match moves the search on by one code unit.
std::vector<RegexMatch> searchAll(const Regex& pattern, std::u16string_view subject);

// The one compiled pattern of a source for the whole process: compiled at its
// first use, shared by every later caller (and thread), never freed.
const Regex& compiledOnce(const std::u16string& source, Regex::Case caseMode = Regex::Case::insensitive);

}  // namespace velmo
