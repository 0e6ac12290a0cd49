// State of the page monitor: the blacklist entries of the last load, the time of the
// latest block, and the automaton of the keyword list that the scan last used.
#pragma once

#include <string>
#include <vector>

#include "monitor/keyword_matcher.h"

namespace tav {

struct MonitorState {
  std::vector<std::string> blacklist_items;
  std::string block_timestamp_text;
  // Rebuilt only when the text of keyword_box changes; pages are never remembered.
  KeywordMatcherCache keyword_matchers;
};

}  // namespace tav
