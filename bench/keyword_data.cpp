#include "keyword_data.h"

#include <algorithm>
#include <cmath>

namespace tav::bench {

std::uint64_t Random::next() {
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

const char* list_kind_name(ListKind kind) { return kind == ListKind::Keywords ? "keywords" : "addresses"; }

namespace {

constexpr char kLower[] = "abcdefghijklmnopqrstuvwxyz";
constexpr char kAlnum[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The 3,755 characters of the common range of code page 936 (lead bytes B0 to D7, trail
// bytes A1 to FE, D7FA to D7FE unassigned), in a fixed shuffled order that stands for
// their ranks of frequency.
const std::vector<std::uint16_t>& common_characters() {
  static const std::vector<std::uint16_t> chars = [] {
    std::vector<std::uint16_t> c;
    for (int lead = 0xB0; lead <= 0xD7; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        if (lead == 0xD7 && trail > 0xF9) break;
        c.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
      }
    }
    Random r(936);
    for (std::size_t i = c.size() - 1; i > 0; --i) std::swap(c[i], c[r.below(static_cast<std::uint32_t>(i + 1))]);
    return c;
  }();
  return chars;
}

// A character whose rank follows a Zipf-like law, log-uniform over [offset, offset + N):
// with an offset of 10 the first 100 ranks give about 40% of the characters and the first
// 1,000 about 80%, as in Chinese text. A larger offset flattens the law.
void add_chinese(Random& r, std::string& out, double offset) {
  const auto& chars = common_characters();
  const double n = static_cast<double>(chars.size());
  const double rank = std::exp(std::log(offset) + r.unit() * (std::log(offset + n) - std::log(offset))) - offset;
  const std::uint16_t c = chars[std::min(chars.size() - 1, static_cast<std::size_t>(rank))];
  out += static_cast<char>(c >> 8);
  out += static_cast<char>(c & 0xFF);
}

constexpr double kTextOffset = 10;
// Keywords are words a parent blocks, not the commonest words of the language: their
// characters are spread more evenly than those of running text.
constexpr double kKeywordOffset = 300;

void add_chinese_run(Random& r, std::string& out, int chars, double offset = kTextOffset) {
  for (int i = 0; i < chars; ++i) add_chinese(r, out, offset);
}

void add_from(Random& r, std::string& out, const char* set, std::size_t set_size, int len) {
  for (int i = 0; i < len; ++i) out += set[r.below(static_cast<std::uint32_t>(set_size))];
}
void add_letters(Random& r, std::string& out, int len) { add_from(r, out, kLower, 26, len); }
void add_alnum(Random& r, std::string& out, int len) { add_from(r, out, kAlnum, 36, len); }

template <std::size_t N>
const char* pick(Random& r, const char* const (&items)[N]) {
  return items[r.below(N)];
}

constexpr const char* kTlds[] = {".com", ".net", ".cn", ".com.cn", ".org", ".cc", ".info"};
constexpr const char* kPageNames[] = {"index", "list", "show", "view", "play", "detail", "news", "bbs"};
constexpr const char* kPageExts[] = {".html", ".htm", ".shtml", ".php", ".asp", "/"};

// A site name as a host part: pronounceable runs of letters, sometimes with digits.
void add_host_word(Random& r, std::string& out, int min_len, int max_len) {
  add_letters(r, out, r.between(min_len, max_len));
  if (r.below(4) == 0) add_alnum(r, out, r.between(1, 3));
}

std::string keyword_line(Random& r) {
  std::string k;
  if (r.below(4) != 0) {
    // Two to eight characters, most of them short.
    static constexpr int kLengths[] = {2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6, 6, 7, 8};
    add_chinese_run(r, k, kLengths[r.below(std::size(kLengths))], kKeywordOffset);
  } else {
    add_host_word(r, k, 4, 10);
    if (r.below(2) == 0) k += pick(r, kTlds);
  }
  return k;
}

std::string address_line(Random& r) {
  std::string a;
  if (r.below(3) != 0) a += "www.";
  add_host_word(r, a, 6, 12);
  a += pick(r, kTlds);
  a += '/';
  add_letters(r, a, r.between(3, 9));
  a += '/';
  if (r.below(2) == 0) {
    add_from(r, a, kAlnum + 26, 10, r.between(4, 8));
  } else {
    a += pick(r, kPageNames);
    add_from(r, a, kAlnum + 26, 10, r.between(1, 4));
  }
  a += pick(r, kPageExts);
  return a;
}

// Page pieces. The page holds the shapes of the blacklist's addresses (hosts, top-level
// domains, paths) without holding its lines, and Chinese text in the keywords' range.
class PageWriter {
 public:
  PageWriter(std::string& out, std::uint64_t seed) : m_out(out), m_r(seed) {}

  void head() {
    m_out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
             "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\n<title>";
    add_chinese_run(m_r, m_out, m_r.between(6, 14));
    m_out += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"";
    address();
    m_out += "\" />\n";
    style();
    script();
    m_out += "</head>\n<body>\n";
  }

  void module() {
    m_out += "<div class=\"";
    word();
    m_out += "\" id=\"mod";
    number(1, 999);
    m_out += "\">\n<div class=\"hd\"><h2><a href=\"";
    address();
    m_out += "\">";
    add_chinese_run(m_r, m_out, m_r.between(2, 5));
    m_out += "</a></h2></div>\n<ul class=\"list\">\n";
    for (int i = m_r.between(5, 12); i > 0; --i) {
      m_out += "<li><a href=\"";
      address();
      m_out += "\" target=\"_blank\">";
      add_chinese_run(m_r, m_out, m_r.between(8, 20));
      m_out += "</a></li>\n";
    }
    m_out += "</ul>\n</div>\n";
  }

  void paragraph() {
    m_out += "<p class=\"txt\">";
    for (int i = m_r.between(10, 40); i > 0; --i) {
      word();
      m_out += i > 1 ? " " : ".";
    }
    m_out += "</p>\n";
  }

  void picture() {
    m_out += "<div class=\"pic\"><a href=\"";
    address();
    m_out += "\"><img src=\"";
    address();
    m_out += "\" width=\"";
    number(60, 300);
    m_out += "\" height=\"";
    number(40, 250);
    m_out += "\" alt=\"";
    add_chinese_run(m_r, m_out, m_r.between(4, 10));
    m_out += "\" /></a></div>\n";
  }

  void script() {
    m_out += "<script type=\"text/javascript\">\nvar ";
    word();
    m_out += "_config = {id: ";
    number(1000, 99999);
    m_out += ", width: ";
    number(100, 960);
    m_out += ", src: \"";
    address();
    m_out += "\"};\nif (typeof window.";
    word();
    m_out += " != \"undefined\") { document.write('<img src=\"";
    address();
    m_out += "\" />'); }\n</script>\n";
  }

  void style() {
    m_out += "<style type=\"text/css\">\n";
    for (int i = m_r.between(3, 8); i > 0; --i) {
      m_out += '.';
      word();
      m_out += " { margin: ";
      number(0, 20);
      m_out += "px; color: #";
      add_from(m_r, m_out, "0123456789abcdef", 16, 6);
      m_out += "; }\n";
    }
    m_out += "</style>\n";
  }

  void any_block() {
    const std::uint32_t k = m_r.below(10);
    if (k < 6) {
      module();
    } else if (k < 8) {
      paragraph();
    } else if (k < 9) {
      picture();
    } else {
      script();
    }
  }

 private:
  static constexpr const char* kSubdomains[] = {"www", "news", "sports", "ent", "finance", "tech", "auto",
                                                "blog", "bbs", "v", "img", "i", "mail"};
  static constexpr const char* kWords[] = {
      "the", "news", "home", "more", "top", "video", "photo", "sport", "game", "music", "city", "world",
      "china", "today", "hot", "new", "list", "item", "left", "right", "main", "box", "nav", "link",
      "content", "title", "time", "data", "page", "view", "show", "click", "search", "login", "user",
      "share", "comment", "channel", "focus", "report", "read", "online", "free", "best", "club"};

  void word() {
    if (m_r.below(3) == 0) {
      add_letters(m_r, m_out, m_r.between(2, 9));
    } else {
      m_out += pick(m_r, kWords);
    }
  }
  void number(int lo, int hi) { m_out += std::to_string(m_r.between(lo, hi)); }
  void address() {
    m_out += "http://";
    m_out += pick(m_r, kSubdomains);
    m_out += '.';
    add_host_word(m_r, m_out, 4, 10);
    m_out += pick(m_r, kTlds);
    m_out += '/';
    if (m_r.below(2) == 0) {
      number(2008, 2010);
      m_out += '/';
      add_from(m_r, m_out, kAlnum + 26, 10, 4);
      m_out += '/';
      add_from(m_r, m_out, kAlnum + 26, 10, 6);
    } else {
      add_letters(m_r, m_out, m_r.between(3, 8));
      m_out += '/';
      m_out += pick(m_r, kPageNames);
      number(1, 9999);
    }
    m_out += pick(m_r, kPageExts);
  }

  std::string& m_out;
  Random m_r;
};

}  // namespace

std::vector<std::string> list_lines(ListKind kind, std::size_t count) {
  Random r(kind == ListKind::Keywords ? 20101222 : 20110309);
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i) lines.push_back(kind == ListKind::Keywords ? keyword_line(r) : address_line(r));
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string list;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) list += "\r\n";
    list += lines[i];
  }
  return list;
}

std::string portal_page(std::size_t bytes, std::uint64_t seed) {
  std::string page;
  page.reserve(bytes + 4096);
  PageWriter w(page, seed);
  w.head();
  while (page.size() < bytes) w.any_block();
  page.resize(bytes);
  return page;
}

std::size_t clean_page(std::string& page, const FirstMatchEnd& first_match_end) {
  std::size_t blanks = 0;
  std::size_t from = 0;
  while (from < page.size()) {
    const std::size_t end = first_match_end(std::string_view(page).substr(from));
    if (end == std::string_view::npos) break;
    page[from + end - 1] = ' ';
    ++blanks;
    // Every occurrence that ends later starts after the blank.
    from += end;
  }
  return blanks;
}

void put_hit(std::string& page, std::string_view line, std::size_t before_end) {
  std::string hit(1, ' ');
  hit.append(line);
  hit += ' ';
  const std::size_t at = page.size() - before_end - hit.size();
  page.replace(at, hit.size(), hit);
}

double chinese_share(std::string_view page) {
  std::size_t chinese = 0;
  for (std::size_t i = 0; i + 1 < page.size(); ++i) {
    const auto lead = static_cast<unsigned char>(page[i]);
    if (lead >= 0x81 && lead <= 0xFE) {
      chinese += 2;
      ++i;
    }
  }
  return page.empty() ? 0.0 : static_cast<double>(chinese) / static_cast<double>(page.size());
}

}  // namespace tav::bench
