// Markup in and out of the fake page: a forgiving parser of the HTML that tests write,
// and the serialisation that innerHTML and outerHTML read.
#include <array>

#include "platform/headless/fake_dom.h"
#include "runtime/text.h"

namespace hl {

namespace {

// Names are in lower case, as element tags are. The parser leaves these elements closed and the
// serialiser writes no end tag for them, so both sides must use the same list.
constexpr std::array<std::string_view, 15> kVoidTags = {
    "area", "base", "br", "col", "embed", "frame", "hr", "img",
    "input", "link", "meta", "param", "source", "wbr", "basefont"};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The position of the ">" that ends the tag opened at `open`, skipping quoted attribute
// values; npos when the tag is never closed.
std::size_t tag_end(std::string_view markup, std::size_t open) {
  // Holds the quote character that is open, or 0 outside quotes. In "<div title='a "q" > b'>" the
  // inner double quotes and the first ">" are passed over because the single quote is still open.
  char quote = 0;
  for (std::size_t i = open + 1; i < markup.size(); ++i) {
    const char c = markup[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

struct StartTag {
  FakeElement::Ptr element;
  bool self_closing = false;
};

// "input type=submit value='Go now' checked": the tag name, then attributes with quoted,
// unquoted or no values.
StartTag parse_start_tag(std::string_view inside) {
  std::size_t i = 0;
  while (i < inside.size() && !is_space(inside[i]) && inside[i] != '/') ++i;
  StartTag tag{FakeElement::element(inside.substr(0, i))};
  // Each pass takes one attribute. The example above gives type "submit", value "Go now" and
  // checked with an empty value.
  while (i < inside.size()) {
    while (i < inside.size() && (is_space(inside[i]) || inside[i] == '/')) ++i;
    const std::size_t name_start = i;
    while (i < inside.size() && !is_space(inside[i]) && inside[i] != '=' && inside[i] != '/') ++i;
    const std::string_view name = inside.substr(name_start, i - name_start);
    while (i < inside.size() && is_space(inside[i])) ++i;
    std::string_view value;
    if (i < inside.size() && inside[i] == '=') {
      ++i;
      while (i < inside.size() && is_space(inside[i])) ++i;
      if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
        const char quote = inside[i++];
        const std::size_t end = inside.find(quote, i);
        // A quote that is not closed takes the rest of the tag. The index may then end one past
        // the size, which the "<" comparisons tolerate.
        const std::size_t stop = end == std::string_view::npos ? inside.size() : end;
        value = inside.substr(i, stop - i);
        i = stop + 1;
      } else {
        // Only white space ends an unquoted value, so the slashes of an address such as href=/a/b
        // stay in it.
        const std::size_t value_start = i;
        while (i < inside.size() && !is_space(inside[i])) ++i;
        value = inside.substr(value_start, i - value_start);
      }
    }
    // The first of two attributes with the same name wins, as in HTML. The name is empty after
    // trailing spaces or a stray "=".
    if (!name.empty() && !tag.element->has_attribute(name)) tag.element->set_attribute(name, value);
  }
  tag.self_closing = !inside.empty() && inside.back() == '/';
  return tag;
}

// Keeps a stack of open elements, and new nodes go into the one on top. At the bottom lies a
// holder element that collects the top-level nodes and is not part of the result.
class FragmentParser {
 public:
  explicit FragmentParser(std::string_view markup)
      : m_markup(markup), m_holder(FakeElement::element("#fragment")) {
    m_open.push_back(m_holder);
  }

  std::vector<FakeElement::Ptr> run() {
    while (m_at < m_markup.size()) {
      if (m_markup[m_at] == '<') {
        markup_at_bracket();
      } else {
        const std::size_t next = m_markup.find('<', m_at);
        const std::size_t stop = next == std::string_view::npos ? m_markup.size() : next;
        add_text(m_markup.substr(m_at, stop - m_at));
        m_at = stop;
      }
    }
    // The list is copied before the holder is emptied, which keeps the nodes alive. Emptying it
    // clears their parent links, so the caller gets free nodes to place.
    std::vector<FakeElement::Ptr> nodes = m_holder->children();
    m_holder->replace_children({});
    return nodes;
  }

 private:
  void markup_at_bracket() {
    // Comments are handled before tag_end is asked, since a ">" or a quote inside one would
    // mislead it. A comment without an end swallows the rest of the markup.
    if (m_markup.substr(m_at, 4) == "<!--") {
      const std::size_t end = m_markup.find("-->", m_at + 4);
      m_at = end == std::string_view::npos ? m_markup.size() : end + 3;
      return;
    }
    const std::size_t end = tag_end(m_markup, m_at);
    const char next = m_at + 1 < m_markup.size() ? m_markup[m_at + 1] : 0;
    // A "<" that opens no tag is text, as a browser shows it.
    if (end == std::string_view::npos || (next != '/' && next != '!' && !is_letter(next))) {
      // Only the bracket is consumed, and scanning goes on behind it. "a < b" arrives as "a ", "<"
      // and " b", which add_text joins into one run.
      add_text("<");
      ++m_at;
      return;
    }
    const std::string_view inside = m_markup.substr(m_at + 1, end - m_at - 1);
    m_at = end + 1;
    if (next == '!') return;  // a declaration such as <!DOCTYPE html>
    if (next == '/') {
      close(rt::ascii_lower(inside.substr(1)));
      return;
    }
    StartTag tag = parse_start_tag(inside);
    m_open.back()->append(tag.element);
    // Void and self-closed elements are not opened, so what follows them becomes a sibling.
    if (!tag.self_closing && !is_void_tag(tag.element->tag())) m_open.push_back(tag.element);
  }

  void close(std::string name) {
    while (!name.empty() && is_space(name.back())) name.pop_back();
    // Index 0 is the holder and is never closed. In "<p>open<b>bold</p>tail</i>" the stack at
    // "</p>" is holder, p, b; cutting it to size 1 closes b along with p, "tail" goes to the
    // holder, and "</i>" finds no match.
    for (std::size_t i = m_open.size(); i-- > 1;) {
      if (m_open[i]->tag() == name) {
        m_open.resize(i);
        return;
      }
    }
  }

  void add_text(std::string_view text) {
    if (text.empty()) return;
    FakeElement& parent = *m_open.back();
    if (!parent.children().empty() && parent.children().back()->is_text()) {
      const FakeElement::Ptr last = parent.children().back();
      // Adjacent text is kept as one run by putting a joined run in place of the last one.
      parent.children().back()->replace_with({FakeElement::text(last->inner_text() + std::string(text))});
      return;
    }
    parent.append(FakeElement::text(text));
  }

  std::string_view m_markup;
  std::size_t m_at = 0;
  FakeElement::Ptr m_holder;
  std::vector<FakeElement::Ptr> m_open;
};

// Only the double quote is escaped, because the value is always written between double quotes; ">"
// and "&" stay as they are.
std::string quoted(std::string_view value) {
  return "\"" + rt::replace_text(value, "\"", "&quot;") + "\"";
}

}  // namespace

bool is_void_tag(std::string_view tag) {
  for (std::string_view v : kVoidTags) {
    if (v == tag) return true;
  }
  return false;
}

std::vector<FakeElement::Ptr> parse_fragment(std::string_view markup) {
  return FragmentParser(markup).run();
}

std::string FakeElement::inner_html() const {
  std::string html;
  for (const Ptr& child : m_children) html += child->outer_html();
  return html;
}

std::string FakeElement::outer_html() const {
  if (is_text()) return m_text;
  std::string html = "<" + m_tag;
  for (const auto& [name, value] : m_attributes) {
    html += " " + name;
    // An empty value is written as the bare name, so checked and checked="" come out alike.
    if (!value.empty()) html += "=" + quoted(value);
  }
  html += ">";
  if (is_void()) return html;
  return html + inner_html() + "</" + m_tag + ">";
}

// Runs are joined with nothing between them, so a br or the border between two paragraphs adds no
// space or line break.
std::string FakeElement::inner_text() const {
  if (is_text()) return m_text;
  std::string text;
  for (const Ptr& child : m_children) text += child->inner_text();
  return text;
}

}  // namespace hl
