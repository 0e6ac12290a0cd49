#include "platform/headless/html/html_parse.h"

#include <gumbo.h>

#include <array>
#include <cstring>

#include "platform/headless/html/html_text.h"

namespace hl::html {

namespace {

// Gumbo's memory for one parse. Gumbo frees its own tree by recursion, one call per level,
// which a deeply nested page would run out of stack with; so its blocks come from here
// and go all at once with the arena, and Gumbo's own freeing is never called. Blocks that
// Gumbo lets go of during the parse (grown buffers) are kept by size class and handed out
// again, so the arena stays a small multiple of the page.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  static void* allocate(void* arena, std::size_t size) { return static_cast<Arena*>(arena)->take(size); }
  static void deallocate(void* arena, void* block) { static_cast<Arena*>(arena)->give(block); }

 private:
  // Each block starts with a header holding its size class, which keeps the payload on
  // the 16-byte alignment that malloc gives.
  static constexpr std::size_t kHeader = 16;
  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  static constexpr int kClasses = 48;

  static int size_class(std::size_t bytes) {
    int c = 5;  // 32 bytes at least: a header and a little
    while ((std::size_t{1} << c) < bytes) ++c;
    return c;
  }

  void* take(std::size_t size) {
    const int c = size_class(size + kHeader);
    if (c >= kClasses) return nullptr;
    char* block = nullptr;
    if (m_free[c] != nullptr) {
      block = m_free[c];
      std::memcpy(&m_free[c], block + kHeader, sizeof(char*));
    } else {
      block = carve(std::size_t{1} << c);
    }
    block[0] = static_cast<char>(c);
    return block + kHeader;
  }

  void give(void* payload) {
    if (payload == nullptr) return;
    char* block = static_cast<char*>(payload) - kHeader;
    const int c = block[0];
    std::memcpy(block + kHeader, &m_free[c], sizeof(char*));
    m_free[c] = block;
  }

  char* carve(std::size_t bytes) {
    // Left uninitialised, as malloc leaves it: Gumbo writes what it reads.
    if (bytes > kChunk / 4) {
      m_chunks.emplace_back(new char[bytes]);
      return m_chunks.back().get();
    }
    if (m_left < bytes) {
      m_chunks.emplace_back(new char[kChunk]);
      m_at = m_chunks.back().get();
      m_left = kChunk;
    }
    char* block = m_at;
    m_at += bytes;
    m_left -= bytes;
    return block;
  }

  std::vector<std::unique_ptr<char[]>> m_chunks;
  char* m_at = nullptr;
  std::size_t m_left = 0;
  std::array<char*, kClasses> m_free{};
};

GumboOutput* run_gumbo(Arena& arena, std::string_view markup, GumboTag context, GumboNamespaceEnum space) {
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &Arena::allocate;
  options.deallocator = &Arena::deallocate;
  options.userdata = &arena;
  options.max_errors = 0;  // the errors are not wanted, and recording them costs time
  options.fragment_context = context;
  options.fragment_namespace = space;
  return gumbo_parse_with_options(&options, markup.data(), markup.size());
}

Namespace namespace_of(GumboNamespaceEnum space) {
  switch (space) {
    case GUMBO_NAMESPACE_SVG: return Namespace::svg;
    case GUMBO_NAMESPACE_MATHML: return Namespace::math;
    default: return Namespace::html;
  }
}

GumboNamespaceEnum gumbo_namespace(Namespace space) {
  switch (space) {
    case Namespace::svg: return GUMBO_NAMESPACE_SVG;
    case Namespace::math: return GUMBO_NAMESPACE_MATHML;
    default: return GUMBO_NAMESPACE_HTML;
  }
}

// The tag as the page serialises it: lower case, but with SVG's mixed-case names.
std::string tag_name(const GumboElement& element) {
  if (element.tag == GUMBO_TAG_UNKNOWN) {
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return lower(std::string_view(piece.data, piece.length));
  }
  if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    if (const char* adjusted = gumbo_normalize_svg_tagname(&piece)) return adjusted;
  }
  return gumbo_normalized_tagname(element.tag);
}

std::string attribute_name(const GumboAttribute& attribute) {
  switch (attribute.attr_namespace) {
    case GUMBO_ATTR_NAMESPACE_XLINK: return std::string("xlink:") + attribute.name;
    case GUMBO_ATTR_NAMESPACE_XML: return std::string("xml:") + attribute.name;
    case GUMBO_ATTR_NAMESPACE_XMLNS:
      return std::strcmp(attribute.name, "xmlns") == 0 ? std::string("xmlns") : "xmlns:" + std::string(attribute.name);
    default: return attribute.name;
  }
}

HtmlNode::Ptr make_node(const GumboNode& from, const std::shared_ptr<Tree>& tree) {
  switch (from.type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
      const GumboElement& e = from.v.element;
      HtmlNode::Ptr node = HtmlNode::make(HtmlNode::Kind::element, tag_name(e), namespace_of(e.tag_namespace), tree);
      for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
        node->set_parsed_attr(attribute_name(*a), a->value);
      }
      return node;
    }
    case GUMBO_NODE_COMMENT:
      return HtmlNode::make(HtmlNode::Kind::comment, from.v.text.text, Namespace::html, tree);
    case GUMBO_NODE_DOCUMENT:
      return nullptr;
    default:  // text, white space and CDATA
      return HtmlNode::make(HtmlNode::Kind::text, from.v.text.text, Namespace::html, tree);
  }
}

const GumboVector* children_of(const GumboNode& node) {
  if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE) return &node.v.element.children;
  if (node.type == GUMBO_NODE_DOCUMENT) return &node.v.document.children;
  return nullptr;
}

// Copies what lies below `from` into `into`, level by level from an explicit list, so that
// the depth of the page costs no stack.
void copy_children(const GumboNode& from, HtmlNode& into, const std::shared_ptr<Tree>& tree) {
  std::vector<std::pair<const GumboNode*, HtmlNode*>> pending{{&from, &into}};
  while (!pending.empty()) {
    const auto [source, target] = pending.back();
    pending.pop_back();
    const GumboVector* children = children_of(*source);
    if (children == nullptr) continue;
    target->reserve_children(children->length);
    for (unsigned i = 0; i < children->length; ++i) {
      const auto* child = static_cast<const GumboNode*>(children->data[i]);
      HtmlNode::Ptr node = make_node(*child, tree);
      if (!node) continue;
      HtmlNode* raw = node.get();
      target->append_parsed(std::move(node));
      if (children_of(*child) != nullptr) pending.emplace_back(child, raw);
    }
  }
}

GumboTag context_tag(std::string_view tag) {
  const GumboTag found = gumbo_tagn_enum(tag.data(), static_cast<unsigned>(tag.size()));
  // Content of an element the parser does not know is parsed as the content of a div.
  return found == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_DIV : found;
}

}  // namespace

HtmlNode::Ptr parse_page(std::string_view markup, const std::shared_ptr<Tree>& tree) {
  Arena arena;
  const GumboOutput* output = run_gumbo(arena, markup, GUMBO_TAG_LAST, GUMBO_NAMESPACE_HTML);
  if (output == nullptr || output->root == nullptr) {
    return HtmlNode::make(HtmlNode::Kind::element, "html", Namespace::html, tree);
  }
  HtmlNode::Ptr root = make_node(*output->root, tree);
  copy_children(*output->root, *root, tree);
  return root;
}

std::vector<HtmlNode::Ptr> parse_fragment(std::string_view markup, std::string_view context, Namespace space,
                                          const std::shared_ptr<Tree>& tree) {
  Arena arena;
  const GumboOutput* output = run_gumbo(arena, markup, context_tag(context), gumbo_namespace(space));
  if (output == nullptr || output->root == nullptr) return {};
  // The fragment's nodes are the children of the html element the parser puts them in.
  const HtmlNode::Ptr holder = HtmlNode::make(HtmlNode::Kind::element, "html", Namespace::html, tree);
  copy_children(*output->root, *holder, tree);
  std::vector<HtmlNode::Ptr> nodes = holder->children();
  holder->replace_children({});
  return nodes;
}

}  // namespace hl::html
