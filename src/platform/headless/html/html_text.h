// Texts of the headless page model. The model keeps a page as the HTML parser gives it, in
// UTF-8, as a browser keeps its page in Unicode; every text that crosses into the core
// (member answers, and the C++ accessors that tests read) is code page 936, as the core's
// own texts are, and every text from the core is converted the other way.
//
// Why the conversion sits at that boundary and not at parse time only: the parser decodes
// entities ("&nbsp;", "&#x1F600;") into characters that code page 936 has no bytes for,
// and the serialiser must still write "&nbsp;" back as the browser does. Kept in UTF-8,
// nothing is lost inside the model, and the bytes the page scan reads are the page's own
// bytes again for every well-formed code page 936 sequence (the conversion round-trips
// them exactly). A damaged sequence reads as U+FFFD inside and "?" outside, which is what
// the browser's own decoding and the guard's conversion of its BSTR make of it on
// Windows; characters without a code page 936 form read as "?" too. The page's address
// is never converted: it is kept as the core gave it, byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace hl::html {

// Core text (code page 936) as the page's text (UTF-8).
std::string page_text(std::string_view cp936);
// Page text (UTF-8) as core text (code page 936).
std::string core_text(std::string_view utf8);

// ASCII case folding for page texts: unlike the core's rule, which skips the trail byte
// of a double-byte character, it folds every ASCII byte, because in UTF-8 no byte of a
// multi-byte character is below 0x80.
std::string lower(std::string_view text);
std::string upper(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);

// HTML's ASCII whitespace: tab, line feed, form feed, carriage return and space.
bool is_space(char c);
// The text with leading and trailing whitespace removed and every inner run of it made
// one space, as option texts and titles are read.
std::string strip_and_collapse(std::string_view text);

}  // namespace hl::html
