// The tree of a headless page: nodes, attributes, the changes that keep every node of a
// tree on one version counter, and the freeing of a subtree without recursion.
#include <algorithm>

#include "platform/headless/html/html_node_state.h"
#include "platform/headless/html/html_text.h"

namespace hl {

using html::Namespace;

HtmlNode::HtmlNode(Key, Kind kind, std::string name, Namespace ns, std::shared_ptr<html::Tree> tree)
    : m_kind(kind), m_ns(ns), m_name(std::move(name)), m_tree(std::move(tree)) {}

HtmlNode::Ptr HtmlNode::make(Kind kind, std::string name, Namespace ns, std::shared_ptr<html::Tree> tree) {
  return std::make_shared<HtmlNode>(Key(), kind, std::move(name), ns, std::move(tree));
}

HtmlNode::Ptr HtmlNode::element(std::string_view tag) {
  return make(Kind::element, html::lower(tag), Namespace::html, std::make_shared<html::Tree>());
}

HtmlNode::Ptr HtmlNode::text(std::string_view text) {
  return make(Kind::text, html::page_text(text), Namespace::html, std::make_shared<html::Tree>());
}

// A node's children are released here one by one instead of by their own destructors,
// which would recurse once per level: a child that nobody else holds hands its children
// to this loop before it goes, so no destructor below ever has children left to free.
HtmlNode::~HtmlNode() {
  std::vector<Ptr> pending = std::move(m_children);
  for (const Ptr& child : pending) child->m_parent = nullptr;
  while (!pending.empty()) {
    Ptr node = std::move(pending.back());
    pending.pop_back();
    if (node.use_count() != 1) continue;  // held elsewhere: it keeps its subtree
    for (Ptr& child : node->m_children) {
      child->m_parent = nullptr;
      pending.push_back(std::move(child));
    }
    node->m_children.clear();
  }
}

HtmlNode::State& HtmlNode::state() const {
  if (!m_state) m_state = std::make_unique<State>();
  return *m_state;
}

const std::string* HtmlNode::attr(std::string_view name) const {
  for (const Attribute& a : m_attributes) {
    if (html::equals_ignoring_case(a.name, name)) return &a.value;
  }
  return nullptr;
}

void HtmlNode::set_attr(std::string_view name, std::string value) {
  changed();
  for (Attribute& a : m_attributes) {
    if (html::equals_ignoring_case(a.name, name)) {
      a.value = std::move(value);
      return;
    }
  }
  // Attributes set by script are named in lower case on HTML elements, as the parser
  // names them.
  m_attributes.push_back({m_ns == Namespace::html ? html::lower(name) : std::string(name), std::move(value)});
}

void HtmlNode::remove_attr(std::string_view name) {
  changed();
  std::erase_if(m_attributes, [&](const Attribute& a) { return html::equals_ignoring_case(a.name, name); });
}

std::string HtmlNode::attribute(std::string_view name) const {
  const std::string* value = attr(name);
  return value == nullptr ? std::string() : html::core_text(*value);
}

bool HtmlNode::has_attribute(std::string_view name) const { return attr(name) != nullptr; }

void HtmlNode::set_attribute(std::string_view name, std::string_view value) {
  set_attr(name, html::page_text(value));
}

void HtmlNode::remove_attribute(std::string_view name) { remove_attr(name); }

HtmlNode::Ptr HtmlNode::parent() const { return m_parent == nullptr ? nullptr : m_parent->shared_from_this(); }

// A node taken into another tree takes that tree's counter, with everything below it.
void HtmlNode::adopt(HtmlNode& child) {
  if (HtmlNode* old = child.m_parent) old->detach(child);
  child.m_parent = this;
  if (child.m_tree == m_tree) return;
  child.m_tree = m_tree;
  html::walk_below(child, [this](const HtmlNode& below) {
    const_cast<HtmlNode&>(below).m_tree = m_tree;
    return true;
  });
}

void HtmlNode::detach(HtmlNode& child) {
  const auto at = std::find_if(m_children.begin(), m_children.end(),
                               [&](const Ptr& p) { return p.get() == &child; });
  if (at == m_children.end()) return;
  const Ptr keep = *at;  // the child outlives its removal
  m_children.erase(at);
  child.m_parent = nullptr;
  changed();
}

void HtmlNode::append(Ptr child) {
  if (!child || child.get() == this) return;
  adopt(*child);
  m_children.push_back(std::move(child));
  changed();
}

void HtmlNode::append_parsed(Ptr child) {
  child->m_parent = this;
  m_children.push_back(std::move(child));
}

void HtmlNode::replace_children(std::vector<Ptr> nodes) {
  // Each old child frees its own subtree with the loop of its destructor.
  const std::vector<Ptr> old = std::move(m_children);
  for (const Ptr& child : old) child->m_parent = nullptr;
  m_children.clear();
  for (Ptr& node : nodes) append(std::move(node));
  changed();
}

bool HtmlNode::replace_with(std::vector<Ptr> nodes) {
  HtmlNode* parent = m_parent;
  if (parent == nullptr) return false;
  const Ptr self = shared_from_this();  // keeps this node alive until it is out
  for (Ptr& node : nodes) parent->adopt(*node);
  auto at = std::find(parent->m_children.begin(), parent->m_children.end(), self);
  at = parent->m_children.erase(at);
  parent->m_children.insert(at, std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
  m_parent = nullptr;
  changed();
  return true;
}

std::vector<HtmlNode::Ptr> HtmlNode::descendants() const {
  std::vector<Ptr> found;
  for (HtmlNode* e : html::elements_below(*this)) found.push_back(e->shared_from_this());
  return found;
}

void HtmlNode::set_rect(HtmlRect rect) { state().rect = rect; }

std::optional<HtmlRect> HtmlNode::rect() const {
  return m_state ? m_state->rect : std::nullopt;
}

int HtmlNode::clicks() const { return m_state ? m_state->clicks : 0; }
int HtmlNode::focuses() const { return m_state ? m_state->focuses : 0; }
int HtmlNode::submits() const { return m_state ? m_state->submits : 0; }

std::vector<HtmlNode::FiredEvent> HtmlNode::fired() const {
  return m_state ? m_state->fired : std::vector<FiredEvent>{};
}

void HtmlNode::refuse_submits_for_testing(bool refuse) { state().refuses_submits = refuse; }

std::string HtmlNode::inner_html() const { return html::core_text(inner_html_u8()); }
std::string HtmlNode::outer_html() const { return html::core_text(outer_html_u8()); }
std::string HtmlNode::inner_text() const { return html::core_text(inner_text_u8()); }

namespace html {

std::vector<HtmlNode*> elements_below(const HtmlNode& top) {
  std::vector<HtmlNode*> found;
  walk_below(top, [&](const HtmlNode& node) {
    if (!node.is_element()) return false;
    found.push_back(const_cast<HtmlNode*>(&node));
    return true;
  });
  return found;
}

bool is_void(const HtmlNode& element) {
  static constexpr std::string_view kVoid[] = {"area",   "base",  "basefont", "bgsound", "br",   "col",
                                               "embed",  "frame", "hr",       "img",     "input", "keygen",
                                               "link",   "meta",  "param",    "source",  "track", "wbr"};
  if (!element.is_element() || element.space() != Namespace::html) return false;
  return std::find(std::begin(kVoid), std::end(kVoid), element.tag()) != std::end(kVoid);
}

}  // namespace html
}  // namespace hl
