#include "platform/headless/html/html_collection.h"

#include <cmath>

#include "platform/headless/html/html_document.h"
#include "platform/headless/html/html_node_state.h"
#include "platform/headless/html/html_text.h"

namespace hl::html {

namespace {

bool is_number(const rt::Variant& v) {
  const auto kind = v.kind();
  return kind == rt::Variant::Kind::Int || kind == rt::Variant::Kind::Double || kind == rt::Variant::Kind::Bool;
}

// A number as the control converts an index, to the nearest whole number with halves to
// even (VariantChangeType's rounding); -1 for what no index can be.
long long index_of(double d) {
  if (std::isnan(d) || d < -1.0 || d > 2147483647.0) return -1;
  return static_cast<long long>(std::nearbyint(d));
}

bool has_tag(const HtmlNode& element, const std::string& lowered_tag) {
  if (lowered_tag == "*") return true;
  return element.space() == Namespace::html ? element.tag() == lowered_tag
                                            : equals_ignoring_case(element.tag(), lowered_tag);
}

}  // namespace

Collection::Collection(Source source, Items items) : m_source(std::move(source)), m_items(items) {}

rt::Object Collection::of(Source source) { return rt::Object(std::make_shared<Collection>(std::move(source))); }

rt::Object Collection::of_document(const std::shared_ptr<HtmlDocument>& document,
                                   std::function<bool(const HtmlNode&)> keep) {
  const HtmlDocument* d = document.get();
  return of({document, [d] { return d->tree().get(); },
             [d, keep = std::move(keep)](std::vector<HtmlNode*>& out) {
               for (HtmlNode* e : d->all_elements()) {
                 if (keep(*e)) out.push_back(e);
               }
             }});
}

rt::Object Collection::below(const HtmlNode::Ptr& top, std::function<bool(const HtmlNode&)> keep) {
  const HtmlNode* t = top.get();
  return of({top, [t] { return t->tree().get(); },
             [t, keep = std::move(keep)](std::vector<HtmlNode*>& out) {
               for (HtmlNode* e : elements_below(*t)) {
                 if (keep(*e)) out.push_back(e);
               }
             }});
}

rt::Object Collection::frames_of(const std::shared_ptr<HtmlDocument>& document) {
  const HtmlDocument* d = document.get();
  Source source{document, [d] { return d->tree().get(); },
                [d](std::vector<HtmlNode*>& out) {
                  for (HtmlNode* e : d->all_elements()) {
                    if (e->is("frame") || e->is("iframe")) out.push_back(e);
                  }
                }};
  return rt::Object(std::make_shared<Collection>(std::move(source), Items::frame_windows));
}

const std::vector<HtmlNode*>& Collection::items() const {
  const Tree* tree = m_source.tree();
  if (tree != m_cached_tree || tree->version != m_cached_version || m_cached_tree == nullptr) {
    m_cache.clear();
    m_source.gather(m_cache);
    m_cached_tree = tree;
    m_cached_version = tree->version;
  }
  return m_cache;
}

rt::Variant Collection::hand_out(HtmlNode* node) const {
  if (m_items == Items::frame_windows) return rt::Variant(rt::Object(node->frame_window()));
  return rt::Variant(rt::Object(node->shared_from_this()));
}

std::vector<HtmlNode*> Collection::named(std::string_view key) const {
  std::vector<HtmlNode*> found;
  if (key.empty()) return found;
  for (HtmlNode* e : items()) {
    const std::string* id = e->attr("id");
    const std::string* name = e->attr("name");
    if ((id != nullptr && *id == key) || (name != nullptr && *name == key)) found.push_back(e);
  }
  return found;
}

// The browser control's collections take a text argument as a name or id and turn any
// other argument into a number, so that a missing or empty one reads as index 0 and
// item() answers the first item. This is Microsoft's own account of its collections
// (whatwg/html issue 775, from the team of its engine) and what its later engine still
// did in 2016 (issue 1379: item() "behaves like item(0)"); the standard's later answer,
// null, is not the control's. The frames collection answers itself to an empty
// argument instead, as its documentation says.
Answer Collection::item(const std::vector<rt::Variant>& args) const {
  const std::vector<HtmlNode*>& list = items();
  const rt::Variant none;
  const rt::Variant& key = args.empty() ? none : args[0];
  const bool empty = key.is_empty() || key.kind() == rt::Variant::Kind::Null;
  if (empty && m_items == Items::frame_windows) {
    return Answer::of(rt::Object(std::const_pointer_cast<Collection>(shared_from_this())));
  }
  if (!empty && !is_number(key)) {
    std::vector<HtmlNode*> found = named(page_text(key.to_text()));
    if (args.size() > 1 && !args[1].is_empty()) {
      const long long at = index_of(args[1].to_double());
      return Answer::of(at >= 0 && at < static_cast<long long>(found.size()) ? hand_out(found[at]) : rt::Variant());
    }
    if (found.size() <= 1) return Answer::of(found.empty() ? rt::Variant() : hand_out(found.front()));
    // Several share the name: the browser answers a list of them.
    const std::string wanted = page_text(key.to_text());
    return Answer::of(of({shared_from_this(), m_source.tree,
                          [self = shared_from_this(), wanted](std::vector<HtmlNode*>& out) {
                            out = self->named(wanted);
                          }}));
  }
  const long long at = empty ? 0 : index_of(key.to_double());
  if (at < 0 || at >= static_cast<long long>(list.size())) return Answer::of({});
  return Answer::of(hand_out(list[static_cast<std::size_t>(at)]));
}

rt::Object Collection::tags(std::string_view tag) const {
  return of({shared_from_this(), m_source.tree,
             [self = shared_from_this(), wanted = lower(tag)](std::vector<HtmlNode*>& out) {
               for (HtmlNode* e : self->items()) {
                 if (has_tag(*e, wanted)) out.push_back(e);
               }
             }});
}

Answer Collection::answer(const std::string& member, const std::vector<rt::Variant>& args) {
  if (member == "length") return Answer::of(static_cast<std::int32_t>(items().size()));
  if (member == "item") return item(args);
  if (member == "tags" && !args.empty()) return Answer::of(tags(page_text(args[0].to_text())));
  if (member == "nameditem" && !args.empty()) {
    const std::vector<HtmlNode*> found = named(page_text(args[0].to_text()));
    return Answer::of(found.empty() ? rt::Variant() : hand_out(found.front()));
  }
  return Answer::missing();
}

}  // namespace hl::html
