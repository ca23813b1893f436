/*
 * Wraps PCRE2's 16-bit API behind Regex: the constructor rewrites `\s`, compiles the pattern,
 * JIT-compiles it and checks its capture count against the fixed match-data size. Every search
 * uses a thread-local scratch of match data, JIT stack and a copy of the process-wide limit
 * context. It copies the offsets into a RegexMatch before that thread's next search reuses them.
 * compiledOnce caches compiled patterns in a mutex-guarded map that is never emptied.
 */
#include "velmo/utf16_text/regex.h"

// This is set before pcre2.h so that the unsuffixed pcre2_* names select the 16-bit library, which
// matches char16_t subjects.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "velmo/utf16_text/utf8.h"

namespace velmo {
namespace {

constexpr std::u16string_view kExtraBlanks = u"\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}\\x{feff}";
// If either limit is reached, pcre2_match returns a negative code, and searchFrom reports that the
// same way as no match.
constexpr std::uint32_t kMatchLimit = 2'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kMaxGroupPairs = 64;

// Rewrites `\s` so that it takes the blanks ECMAScript counts and PCRE2 (ASCII
// mode) does not.
std::u16string withUnicodeBlanks(std::u16string_view source) {
  std::u16string out;
  // Inside brackets the extras are appended right after `\s`. Outside brackets `\s` is replaced by
  // a new class holding `\s` plus the extras, because a bare list of ranges would not be a class.
  bool inClass = false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char16_t unit = source[i];
    // An escape pair is copied whole, so `\[` never opens a class, and in `\\s` the s stays a
    // literal letter.
    if (unit == u'\\' && i + 1 < source.size()) {
      if (source[i + 1] == u's') {
        out += inClass ? std::u16string(u"\\s") + std::u16string(kExtraBlanks)
                       : std::u16string(u"[\\s") + std::u16string(kExtraBlanks) + u"]";
      } else {
        out += unit;
        out += source[i + 1];
      }
      ++i;
      continue;
    }
    if (unit == u'[' && !inClass) inClass = true;
    else if (unit == u']' && inClass) inClass = false;
    out += unit;
  }
  return out;
}

pcre2_match_context* matchContext() {
  static pcre2_match_context* context = [] {
    pcre2_match_context* made = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(made, kMatchLimit);
    pcre2_set_depth_limit(made, kDepthLimit);
    return made;
  }();
  return context;
}

// Per-thread scratch: the JIT stack and the match data of every search.
struct ThreadScratch {
  pcre2_jit_stack* jitStack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
  pcre2_match_data* matchData = pcre2_match_data_create(kMaxGroupPairs, nullptr);
  // A copy is used because assigning a JIT stack changes the context, and each thread needs its
  // own stack.
  pcre2_match_context* context = pcre2_match_context_copy(matchContext());
  ThreadScratch() {
    if (jitStack != nullptr) pcre2_jit_stack_assign(context, nullptr, jitStack);
  }
  ~ThreadScratch() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(matchData);
    if (jitStack != nullptr) pcre2_jit_stack_free(jitStack);
  }
  ThreadScratch(const ThreadScratch&) = delete;
  ThreadScratch& operator=(const ThreadScratch&) = delete;
};

ThreadScratch& scratch() {
  thread_local ThreadScratch perThread;
  return perThread;
}

PCRE2_SPTR units(std::u16string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.data()); }

}  // namespace

std::optional<std::u16string_view> RegexMatch::group(std::size_t index) const {
  if (index >= groups.size() || !groups[index]) return std::nullopt;
  return subject.substr(groups[index]->begin, groups[index]->end - groups[index]->begin);
}

Regex::Regex(std::u16string_view source, Case caseMode) : source_(source) {
  const std::u16string translated = withUnicodeBlanks(source);
  std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY;
  if (caseMode == Case::insensitive) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code =
      pcre2_compile(units(translated), translated.size(), options, &error, &errorOffset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, 256);
    std::string text;
    for (const PCRE2_UCHAR* c = message; *c != 0; ++c) text += static_cast<char>(*c);
    throw std::logic_error("pattern does not compile: " + text + " at " + std::to_string(errorOffset) +
                           " in " + toUtf8(translated));
  }
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter where JIT is missing
  std::uint32_t captures = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
  // A pattern with 63 captures needs 64 pairs and passes; one with 64 captures would overflow
  // matchData.
  if (captures + 1 > kMaxGroupPairs) throw std::logic_error("pattern has too many groups");
  groupCount_ = captures;
  code_ = code;
}

Regex::~Regex() { pcre2_code_free(static_cast<pcre2_code*>(code_)); }

std::optional<RegexMatch> Regex::search(std::u16string_view subject) const { return searchFrom(subject, 0); }

std::optional<RegexMatch> Regex::searchFrom(std::u16string_view subject, std::size_t from) const {
  if (from > subject.size()) return std::nullopt;
  ThreadScratch& local = scratch();
  // Passing the whole subject with a start offset, rather than a suffix, keeps `^` at the
  // subject's start and lets look-behinds see the earlier text.
  const int found = pcre2_match(static_cast<pcre2_code*>(code_), units(subject), subject.size(), from, 0,
                                local.matchData, local.context);
  // No match, or a limit reached: either way nothing is found here.
  if (found <= 0) return std::nullopt;
  const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(local.matchData);
  RegexMatch match{subject, {}};
  match.groups.resize(groupCount_ + 1);
  // found is one past the highest group that was set, so any later groups stay nullopt, as do
  // groups reported as PCRE2_UNSET.
  for (std::size_t i = 0; i < match.groups.size() && i < static_cast<std::size_t>(found); ++i) {
    if (offsets[2 * i] == PCRE2_UNSET) continue;
    match.groups[i] = RegexMatch::Span{offsets[2 * i], offsets[2 * i + 1]};
  }
  return match;
}

std::vector<RegexMatch> searchAll(const Regex& pattern, std::u16string_view subject) {
  std::vector<RegexMatch> matches;
  std::size_t from = 0;
  while (auto match = pattern.searchFrom(subject, from)) {
    // After an empty match at 2 the next search starts at 3; otherwise it starts at the match end,
    // so no two matches overlap.
    from = match->end() > match->start() ? match->end() : match->start() + 1;
    matches.push_back(std::move(*match));
  }
  return matches;
}

const Regex& compiledOnce(const std::u16string& source, Regex::Case caseMode) {
  static std::mutex guard;
  static std::map<std::pair<std::u16string, Regex::Case>, std::unique_ptr<const Regex>> compiled;
  // The lock covers compilation, so concurrent first uses compile a source only once. A compile
  // that throws leaves a null entry, and the next call retries it.
  const std::lock_guard lock(guard);
  auto& entry = compiled[{source, caseMode}];
  if (!entry) entry = std::make_unique<const Regex>(source, caseMode);
  return *entry;
}

}  // namespace velmo
