// The filter: on every tick of the page-scan timer each browser window's page is read,
// and a page whose markup or address holds a keyword line is replaced by the block page
// and logged with its time and address.
#pragma once

#include <string>
#include <string_view>

#include "runtime/services.h"

namespace tav {

class App;

inline constexpr char kBrowserFrameClass[] = "IEFrame";

// One tick: every top-level window of class "IEFrame" (byte-wise, case-sensitive), in
// the order of the desktop's list.
void scan_browser_pages(App& app);
// Sets the monitor's block_timestamp_text from the local time, as "2010-12-22 9:5:7".
void format_block_time(App& app);

// The block page around the address: the head ends with the opening tag of the span
// "placeholder", the tail begins with its closing tag. Images and links point at the
// maker's web host of the settings.
std::string block_page_head(const rt::Settings& settings);
std::string block_page_tail(const rt::Settings& settings);
std::string block_page(const rt::Settings& settings, std::string_view address);
// Ampersand, less-than, greater-than and double quotation mark as their named character
// references; every other byte unchanged.
std::string escape_html(std::string_view text);

}  // namespace tav
