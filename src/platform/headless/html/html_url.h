// Addresses in a page, resolved as a browser resolves a link's href or an image's src.
#pragma once

#include <string>
#include <string_view>

namespace hl::html {

// The absolute address that the reference stands for on a page at the base address, by
// the reference resolution of RFC 3986: the reference's own scheme wins, "//host" keeps
// the base's scheme, "/path" its host, "?query" and "#fragment" its path, anything else
// is merged with the base's folder; "." and ".." segments are taken out. As browsers do,
// white space around the reference and tabs and line breaks inside it are dropped, and
// "\" counts as "/" in web addresses. A base that is not absolute leaves the reference as
// written.
std::string resolve_address(std::string_view base, std::string_view reference);

}  // namespace hl::html
