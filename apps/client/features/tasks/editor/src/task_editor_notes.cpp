/*
 * Turns task notes written in Markdown into a small element tree and renders that tree as preview
 * HTML. md4c drives parsing through callbacks, and a TreeBuilder turns them into nested
 * NotesElement nodes. A second pass then scans text runs for paired "::" or "==" delimiters and
 * turns them into mark nodes. Rendering walks the tree recursively and escapes text and attribute
 * values. It writes a link anchor only when the URL passes the http/https check at the end of the
 * file; otherwise only the link's text is kept.
 */
#include "velmo/task_editor/task_editor_notes.h"

#include <md4c.h>

#include <algorithm>
#include <cctype>

namespace velmo {

namespace {

using Kind = NotesElement::Kind;

// Builds the tree from md4c's enter/leave/text callbacks.
struct TreeBuilder {
  // Stands for the whole document; md4c's document block adds no node of its own.
  NotesElement root;
  // Stack of open elements, innermost last. The pointers stay valid because only the innermost
  // element's children vector grows, and every other entry lives in a vector that is not touched
  // while that entry is open.
  std::vector<NotesElement*> open{&root};

  NotesElement& top() { return *open.back(); }
  void enter(NotesElement element) {
    top().children.push_back(std::move(element));
    // The new element becomes the innermost one, so later nodes nest under it until leave is
    // called.
    open.push_back(&top().children.back());
  }
  void leave() {
    // The root is never popped, so an unmatched leave cannot empty the stack.
    if (open.size() > 1) open.pop_back();
  }
  void text(Kind kind, std::string_view characters) {
    auto& children = top().children;
    // Consecutive text pieces merge into one run, so the highlight pass sees "==a" and "b==" as
    // one string even when they arrive as separate pieces.
    if (!children.empty() && children.back().kind == kind && kind == Kind::text) {
      children.back().text.append(characters);
    } else {
      // Any other case starts a fresh node with level 0 and no children.
      children.push_back(NotesElement{kind, std::string(characters), 0, {}});
    }
  }
};

std::string attribute(const MD_ATTRIBUTE& attribute) {
  return std::string(attribute.text, attribute.size);
}

int enterBlock(MD_BLOCKTYPE type, void* detail, void* data) {
  auto& builder = *static_cast<TreeBuilder*>(data);
  switch (type) {
    case MD_BLOCK_DOC:
      // Returns without entering, because the builder's root already stands for the document;
      // leaveBlock skips the matching leave.
      return 0;
    case MD_BLOCK_P:
      builder.enter({Kind::paragraph, {}, 0, {}});
      break;
    case MD_BLOCK_H:
      // The heading level is kept in the level field and clamped to 1..6 when rendered.
      builder.enter({Kind::heading, {}, static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level), {}});
      break;
    case MD_BLOCK_UL:
      builder.enter({Kind::bulletList, {}, 0, {}});
      break;
    case MD_BLOCK_OL:
      // The list's start number is capped at 999999999 before it is narrowed to int.
      builder.enter({Kind::orderedList, {}, static_cast<int>(std::min<unsigned>(
                                                static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start, 999999999)),
                     {}});
      break;
    case MD_BLOCK_LI:
      builder.enter({Kind::item, {}, 0, {}});
      break;
    case MD_BLOCK_QUOTE:
      builder.enter({Kind::quote, {}, 0, {}});
      break;
    case MD_BLOCK_CODE:
      builder.enter({Kind::codeBlock, {}, 0, {}});
      break;
    case MD_BLOCK_HR:
      builder.enter({Kind::rule, {}, 0, {}});
      break;
    default:  // raw HTML blocks never come (no HTML); tables are off
      builder.enter({Kind::paragraph, {}, 0, {}});
      break;
  }
  return 0;
}

int leaveBlock(MD_BLOCKTYPE type, void*, void* data) {
  if (type != MD_BLOCK_DOC) static_cast<TreeBuilder*>(data)->leave();
  return 0;
}

int enterSpan(MD_SPANTYPE type, void* detail, void* data) {
  auto& builder = *static_cast<TreeBuilder*>(data);
  switch (type) {
    case MD_SPAN_EM:
      builder.enter({Kind::emphasis, {}, 0, {}});
      break;
    case MD_SPAN_STRONG:
      builder.enter({Kind::strong, {}, 0, {}});
      break;
    case MD_SPAN_DEL:
      builder.enter({Kind::strikethrough, {}, 0, {}});
      break;
    case MD_SPAN_A:
      // The link's href is kept in the element's text field for rendering.
      builder.enter({Kind::link, attribute(static_cast<MD_SPAN_A_DETAIL*>(detail)->href), 0, {}});
      break;
    case MD_SPAN_CODE:
      builder.enter({Kind::code, {}, 0, {}});
      break;
    default:  // an image shows its alt text, which md4c gives as its children
      // A document-kind wrapper renders only its children, so the alt text appears as plain text.
      builder.enter({Kind::document, {}, 0, {}});
      break;
  }
  return 0;
}

int leaveSpan(MD_SPANTYPE, void*, void* data) {
  // Every span type enters exactly one node, so every span leave pops one.
  static_cast<TreeBuilder*>(data)->leave();
  return 0;
}

int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* data) {
  auto& builder = *static_cast<TreeBuilder*>(data);
  switch (type) {
    case MD_TEXT_BR:
      // A hard break becomes its own node and ends the current text run, so the runs on either
      // side of it do not merge.
      builder.top().children.push_back({Kind::lineBreak, {}, 0, {}});
      break;
    case MD_TEXT_SOFTBR:
      // A soft line break joins the two lines with a single space.
      builder.text(Kind::text, " ");
      break;
    case MD_TEXT_NULLCHAR:
      builder.text(Kind::text, "\xEF\xBF\xBD");
      break;
    default:  // normal text, code, entities and raw HTML all stay literal text
      builder.text(Kind::text, std::string_view(text, size));
      break;
  }
  return 0;
}

// "::words::" and "==words==" inside one text run become marks: exactly two
// delimiters on each side, the inner text not starting or ending with a blank.
void markHighlights(NotesElement& element) {
  // Children are processed first, so nested runs are split before this element's own children are
  // scanned.
  for (auto& child : element.children) markHighlights(child);
  // Code spans and code blocks keep their delimiters as literal text.
  if (element.kind == Kind::code || element.kind == Kind::codeBlock) return;
  std::vector<NotesElement> result;
  for (auto& child : element.children) {
    if (child.kind != Kind::text) {
      result.push_back(std::move(child));
      continue;
    }
    const std::string& text = child.text;
    std::size_t plainFrom = 0;
    std::size_t at = 0;
    while (at + 1 < text.size()) {
      const char c = text[at];
      // Opens at exactly two equal delimiters that are not part of a longer run on either side and
      // are followed by a character other than a space.
      const bool opens = (c == ':' || c == '=') && text[at + 1] == c && (at + 2 >= text.size() || text[at + 2] != c) &&
                         (at == 0 || text[at - 1] != c) && at + 2 < text.size() && text[at + 2] != ' ';
      if (!opens) {
        ++at;
        continue;
      }
      const std::string delimiter(2, c);
      std::size_t close = text.find(delimiter, at + 2);
      // A closing pair followed by a third delimiter belongs to a longer run and is skipped;
      // "==a===" therefore finds no closer.
      while (close != std::string::npos && close + 2 < text.size() && text[close + 2] == c) {
        close = text.find(delimiter, close + 3);
      }
      // With no usable closer, or a space just inside it, the delimiter stays text and scanning
      // moves on by one character.
      if (close == std::string::npos || text[close - 1] == ' ') {
        ++at;
        continue;
      }
      // Text before the mark is flushed, the mark holds the inner text as a single text child, and
      // scanning resumes after the closer: "a ==hi== b" gives text "a ", mark "hi" and text " b".
      if (at > plainFrom) result.push_back({Kind::text, text.substr(plainFrom, at - plainFrom), 0, {}});
      result.push_back({Kind::mark, {}, 0, {{Kind::text, text.substr(at + 2, close - at - 2), 0, {}}}});
      at = close + 2;
      plainFrom = at;
    }
    // Whatever follows the last mark stays plain text.
    if (plainFrom < text.size()) result.push_back({Kind::text, text.substr(plainFrom), 0, {}});
  }
  element.children = std::move(result);
}

// Escapes the characters that matter in element content and in double-quoted attributes; every
// attribute written below uses double quotes.
void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// Declared ahead because rendering recurses through appendChildren and wrap.
void appendHtml(std::string& out, const NotesElement& element);

void appendChildren(std::string& out, const NotesElement& element) {
  for (const auto& child : element.children) appendHtml(out, child);
}

void wrap(std::string& out, const NotesElement& element, std::string_view open, std::string_view close) {
  out += open;
  appendChildren(out, element);
  out += close;
}

void appendHtml(std::string& out, const NotesElement& element) {
  switch (element.kind) {
    case Kind::document:
      return appendChildren(out, element);
    case Kind::paragraph:
      return wrap(out, element, "<p>", "</p>");
    case Kind::heading: {
      const std::string level = std::to_string(std::clamp(element.level, 1, 6));
      return wrap(out, element, "<h" + level + ">", "</h" + level + ">");
    }
    case Kind::bulletList:
      return wrap(out, element, "<ul>", "</ul>");
    case Kind::orderedList:
      // The ordered list's start number comes from level.
      return wrap(out, element, "<ol start=\"" + std::to_string(element.level) + "\">", "</ol>");
    case Kind::item:
      return wrap(out, element, "<li>", "</li>");
    case Kind::quote:
      return wrap(out, element, "<blockquote>", "</blockquote>");
    case Kind::codeBlock:
      return wrap(out, element, "<pre>", "</pre>");
    case Kind::rule:
      out += "<hr/>";
      return;
    case Kind::text:
      return appendEscaped(out, element.text);
    case Kind::code:
      return wrap(out, element, "<code>", "</code>");
    case Kind::emphasis:
      return wrap(out, element, "<i>", "</i>");
    case Kind::strong:
      return wrap(out, element, "<b>", "</b>");
    case Kind::strikethrough:
      return wrap(out, element, "<s>", "</s>");
    case Kind::mark:
      return wrap(out, element, "<span style=\"background-color:#f6e3a1\">", "</span>");
    case Kind::lineBreak:
      out += "<br/>";
      return;
    case Kind::link:
      // A link whose URL is refused keeps only its children, so its text still shows.
      if (!isSafeTaskEditorExternalUrl(element.text)) return appendChildren(out, element);
      out += "<a href=\"";
      appendEscaped(out, element.text);
      out += "\">";
      appendChildren(out, element);
      out += "</a>";
      return;
  }
}

// ASCII case-insensitive comparison. Casting to unsigned char keeps tolower defined for bytes
// above 127.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

NotesElement parseTaskEditorNotes(std::string_view markdown) {
  TreeBuilder builder;
  MD_PARSER parser{};
  parser.abi_version = 0;
  // Raw HTML is turned off, while strikethrough and permissive URL, www and email autolinks are
  // turned on.
  parser.flags = MD_FLAG_NOHTML | MD_FLAG_STRIKETHROUGH | MD_FLAG_PERMISSIVEURLAUTOLINKS |
                 MD_FLAG_PERMISSIVEWWWAUTOLINKS | MD_FLAG_PERMISSIVEEMAILAUTOLINKS;
  parser.enter_block = enterBlock;
  parser.leave_block = leaveBlock;
  parser.enter_span = enterSpan;
  parser.leave_span = leaveSpan;
  parser.text = onText;
  // The return value of md_parse is not checked; the tree holds whatever the callbacks built.
  md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &builder);
  // Highlights are found after parsing, on the finished tree.
  markHighlights(builder.root);
  return std::move(builder.root);
}

bool isSafeTaskEditorExternalUrl(std::string_view url) {
  // Accepts only http or https in any case, followed by "//" and a non-empty host, with no '@' in
  // the authority and no byte at or below a space anywhere.
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const auto scheme = url.substr(0, colon);
  if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) return false;
  const auto rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return false;
  // The authority runs from after "//" up to the first '/', '?' or '#', or to the end of the URL.
  const auto authority = rest.substr(2, rest.find_first_of("/?#", 2) == std::string_view::npos
                                            ? std::string_view::npos
                                            : rest.find_first_of("/?#", 2) - 2);
  if (authority.find('@') != std::string_view::npos) return false;  // user-info
  const auto host = authority.substr(0, authority.rfind(':') == std::string_view::npos ? authority.size()
                                                                                      : authority.rfind(':'));
  if (host.empty()) return false;
  // Rejects spaces and control bytes anywhere in the URL.
  return std::ranges::none_of(url, [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Renders a tree built by parseTaskEditorNotes into a single HTML string.
std::string taskEditorNotesPreviewHtml(const NotesElement& document) {
  std::string out;
  appendHtml(out, document);
  return out;
}

}  // namespace velmo
