#include "platform/headless/html/html_url.h"

#include <vector>

#include "platform/headless/html/html_text.h"

namespace hl::html {

namespace {

struct Parts {
  std::string scheme;  // without ":", lower case
  bool has_authority = false;
  std::string authority;
  std::string path;
  bool has_query = false;
  std::string query;
  bool has_fragment = false;
  std::string fragment;
};

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::size_t scheme_length(std::string_view text) {
  if (text.empty() || !is_alpha(text[0])) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return i;
    if (!is_alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

bool is_web_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file" || scheme == "ws" ||
         scheme == "wss";
}

// Splits an address into its parts; the scheme is left empty for a relative reference.
Parts split(std::string_view text) {
  Parts p;
  if (const std::size_t n = scheme_length(text); n > 0) {
    p.scheme = lower(text.substr(0, n));
    text.remove_prefix(n + 1);
  }
  if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
    p.has_fragment = true;
    p.fragment = text.substr(hash + 1);
    text = text.substr(0, hash);
  }
  if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
    p.has_query = true;
    p.query = text.substr(question + 1);
    text = text.substr(0, question);
  }
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    const std::size_t slash = text.find('/');
    p.has_authority = true;
    p.authority = text.substr(0, slash);
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  p.path = text;
  return p;
}

// RFC 3986 section 5.2.4.
std::string remove_dot_segments(std::string_view path) {
  std::vector<std::string_view> kept;
  const bool absolute = path.starts_with('/');
  std::size_t at = absolute ? 1 : 0;
  bool trailing_slash = false;
  while (at <= path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::string_view segment = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    const bool last = slash == std::string_view::npos;
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
      trailing_slash = last;
    } else if (segment == ".") {
      trailing_slash = last;
    } else {
      kept.push_back(segment);
      trailing_slash = false;
    }
    if (last) break;
    at = slash + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  if (trailing_slash && !out.ends_with('/')) out += '/';
  return out;
}

std::string join(const Parts& p) {
  std::string out = p.scheme + ":";
  if (p.has_authority) out += "//" + p.authority;
  out += p.path;
  if (p.has_query) out += "?" + p.query;
  if (p.has_fragment) out += "#" + p.fragment;
  return out;
}

std::string cleaned(std::string_view reference) {
  std::size_t first = 0, last = reference.size();
  while (first < last && static_cast<unsigned char>(reference[first]) <= 0x20) ++first;
  while (last > first && static_cast<unsigned char>(reference[last - 1]) <= 0x20) --last;
  std::string out;
  for (const char c : reference.substr(first, last - first)) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

std::string merged_path(const Parts& base, std::string_view reference_path) {
  if (base.has_authority && base.path.empty()) return "/" + std::string(reference_path);
  const std::size_t slash = base.path.rfind('/');
  return (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + std::string(reference_path);
}

}  // namespace

std::string resolve_address(std::string_view base_text, std::string_view reference_text) {
  std::string reference = cleaned(reference_text);
  const Parts base = split(base_text);
  if (base.scheme.empty()) return reference;
  const std::size_t n = scheme_length(reference);
  const std::string scheme = n > 0 ? lower(std::string_view(reference).substr(0, n)) : base.scheme;
  if (is_web_scheme(scheme)) {
    for (char& c : reference) {
      if (c == '\\') c = '/';
    }
  }
  Parts r = split(reference);
  if (!r.scheme.empty()) {
    if (r.has_authority || is_web_scheme(r.scheme)) r.path = remove_dot_segments(r.path);
    if (r.has_authority && r.path.empty() && is_web_scheme(r.scheme)) r.path = "/";
    return join(r);
  }
  // A page without a hierarchy (about:blank, javascript:) has no folder to start from.
  if (!base.has_authority && !base.path.starts_with('/')) return reference;
  Parts out;
  out.scheme = base.scheme;
  if (r.has_authority) {
    out.has_authority = true;
    out.authority = r.authority;
    out.path = remove_dot_segments(r.path);
    out.has_query = r.has_query;
    out.query = r.query;
  } else {
    out.has_authority = base.has_authority;
    out.authority = base.authority;
    if (r.path.empty()) {
      out.path = base.path;
      out.has_query = r.has_query || base.has_query;
      out.query = r.has_query ? r.query : base.query;
    } else {
      out.path = remove_dot_segments(r.path.starts_with('/') ? r.path : merged_path(base, r.path));
      out.has_query = r.has_query;
      out.query = r.query;
    }
  }
  if (out.has_authority && out.path.empty() && is_web_scheme(out.scheme)) out.path = "/";
  out.has_fragment = r.has_fragment;
  out.fragment = r.fragment;
  return join(out);
}

}  // namespace hl::html
