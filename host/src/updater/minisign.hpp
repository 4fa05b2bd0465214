// Minisign public keys and signatures as the update settings and the release manifest carry
// them (the whole key or signature file, Base64-encoded), and their verification with Ed25519:
// the signature over the file ("ED": over its BLAKE2b-512 digest; "Ed": over the raw bytes,
// which minisign still accepts) and the global signature over signature + trusted comment.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "updater/failure.hpp"

namespace torvane::updater {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  KeyId key_id;
  std::array<std::uint8_t, 32> key;
};

struct MinisignSignature {
  bool prehashed = true;  // "ED"; false for the legacy "Ed"
  KeyId key_id;
  std::array<std::uint8_t, 64> signature;
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature;
};

glib::Result<MinisignPublicKey, Failure> parse_public_key(std::string_view base64_file);
glib::Result<MinisignSignature, Failure> parse_signature(std::string_view base64_file);

// Success when `data` carries a valid signature by `key`, else why not.
glib::Result<void, Failure> verify(std::string_view data, const MinisignSignature& signature,
                                   const MinisignPublicKey& key);

// The key id as minisign prints it (upper-case hex, last byte first, no leading zeros).
std::string key_id_text(const KeyId& id);

}  // namespace torvane::updater
