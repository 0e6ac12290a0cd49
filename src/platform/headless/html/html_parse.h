// Markup into nodes, by the HTML5 parsing algorithm as Gumbo implements it: implied end
// tags, raw text in scripts and styles, entities decoded, the tree fixed up as every
// browser fixes it. Markup and results are page texts (UTF-8).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/headless/html/html_node.h"

namespace hl::html {

// The root html element of a whole page, with the head and body that the parser makes.
HtmlNode::Ptr parse_page(std::string_view markup, const std::shared_ptr<Tree>& tree);

// The nodes of markup parsed as the content of an element of the tag and namespace, as
// innerHTML, outerHTML and pasted HTML are parsed.
std::vector<HtmlNode::Ptr> parse_fragment(std::string_view markup, std::string_view context_tag,
                                          Namespace context_space, const std::shared_ptr<Tree>& tree);

}  // namespace hl::html
