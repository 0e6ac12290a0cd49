// State of the page monitor: the blacklist entries of the last load and the time of the
// latest block.
#pragma once

#include <string>
#include <vector>

namespace tav {

struct MonitorState {
  std::vector<std::string> blacklist_items;
  std::string block_timestamp_text;
};

}  // namespace tav
