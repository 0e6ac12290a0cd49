// A live list of a page's elements, as the browser's collections are: it follows the page,
// but gathers its items again only after the tree has changed, so that reading "length"
// and "item" over and over costs no walk of the page.
//
// Members: length; item (see item below); tags(tag), the items of one tag as another live
// list; namedItem(name).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/headless/html/html_node.h"

namespace hl {
class HtmlDocument;
}

namespace hl::html {

class Collection : public Object, public std::enable_shared_from_this<Collection> {
 public:
  struct Source {
    std::shared_ptr<const void> keep;                   // what the items belong to
    std::function<const Tree*()> tree;                  // whose changes make the list stale
    std::function<void(std::vector<HtmlNode*>&)> gather;  // the items, in document order
  };
  // How an item is handed out: the element itself, or (for the frames of a page) the
  // window it shows.
  enum class Items { elements, frame_windows };

  Collection(Source source, Items items = Items::elements);

  // The page's elements (the root included) that keep answers true for.
  static rt::Object of_document(const std::shared_ptr<HtmlDocument>& document,
                                std::function<bool(const HtmlNode&)> keep);
  // The elements below top (top left out) that keep answers true for.
  static rt::Object below(const HtmlNode::Ptr& top, std::function<bool(const HtmlNode&)> keep);
  // The frame and iframe elements of the page, handed out as their windows.
  static rt::Object frames_of(const std::shared_ptr<HtmlDocument>& document);
  // Any list, gathered from the source.
  static rt::Object of(Source source);

  const std::vector<HtmlNode*>& items() const;

 protected:
  Answer answer(const std::string& member, const std::vector<rt::Variant>& args) override;

 private:
  Answer item(const std::vector<rt::Variant>& args) const;
  rt::Variant hand_out(HtmlNode* node) const;
  std::vector<HtmlNode*> named(std::string_view key) const;
  rt::Object tags(std::string_view tag) const;

  Source m_source;
  Items m_items;
  mutable std::vector<HtmlNode*> m_cache;
  mutable const Tree* m_cached_tree = nullptr;
  mutable std::uint64_t m_cached_version = 0;
};

}  // namespace hl::html
