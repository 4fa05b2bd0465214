// The "opener" service: opens addresses with the desktop's default handler and reveals files
// in their folder.
//   opener.open_url           {url, with?: a known browser}          → null once started
//   opener.reveal_item_in_dir {path: absolute path of an existing item} → null
#pragma once

#include <string_view>

#include "bridge/command_registry.hpp"

namespace torvane::services {

class Opener {
 public:
  void register_operations(bridge::CommandRegistry& registry);
  std::string_view page_script() const;  // link interception
};

}  // namespace torvane::services
