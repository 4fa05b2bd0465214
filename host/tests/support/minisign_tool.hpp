// Real minisign keys and signatures, made by the minisign command line in a temporary folder
// that goes away with this object.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/scratch_dir.hpp"

namespace torvane::testing {

class MinisignTool {
 public:
  // Null when the key could not be made; `error` then says why.
  static std::unique_ptr<MinisignTool> create(std::string& error);

  // The public key file as the update settings carry it: Base64 of the whole file.
  std::string public_key_base64() const;
  // The signature file of `data` (empty on failure); prehashed unless `legacy`.
  std::string sign(std::string_view data, bool legacy = false,
                   const std::string& trusted_comment = "timestamp:0\tfile:package") const;
  std::string dir() const { return dir_.path().string(); }

 private:
  MinisignTool() = default;
  ScratchDir dir_{"torvane-minisign-XXXXXX"};
};

std::string base64(std::string_view bytes);

}  // namespace torvane::testing
