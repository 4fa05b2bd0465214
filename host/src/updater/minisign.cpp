#include "updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace torvane::updater {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text, const char* ignore) {
  // Rounds up generously: 56 characters give room for 45 bytes, while they decode to at most 42.
  std::vector<std::uint8_t> bytes(text.size() * 3 / 4 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium may succeed after stopping at a foreign character, so the end
  // is compared with the end of the text to refuse trailing junk. A null `ignore` tolerates no
  // extra characters at all.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), ignore, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

// The lines of a key or signature file; CRLF line ends are taken like LF.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The results are views into `text`, so its owner must outlive them. A final line break adds no
  // empty line: "a\r\nb\n" gives "a" and "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The settings and the manifest carry a whole file in Base64; tolerate the line break an editor
// or a shell leaves around it.
std::optional<std::string> decode_file(std::string_view base64_file) {
  auto bytes = decode_base64(base64_file, " \t\r\n");
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& out, const std::uint8_t* from) {
  std::memcpy(out.data(), from, N);
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

glib::Result<MinisignPublicKey, Failure> parse_public_key(std::string_view base64_file) {
  auto file = decode_file(base64_file);
  if (!file) return fail("the update public key is not valid Base64");
  auto lines = lines_of(*file);
  if (lines.size() < 2 || !starts_with(lines[0], kUntrustedPrefix))
    return fail("the update public key is not a minisign public key file");
  auto key = decode_base64(lines[1], nullptr);
  if (!key || key->size() != 42 || (*key)[0] != 'E' || (*key)[1] != 'd')
    return fail("the update public key is not an Ed25519 minisign key");
  MinisignPublicKey parsed;
  copy_into(parsed.key_id, key->data() + 2);
  copy_into(parsed.key, key->data() + 10);
  return parsed;
}

glib::Result<MinisignSignature, Failure> parse_signature(std::string_view base64_file) {
  auto file = decode_file(base64_file);
  if (!file)
    return fail("The signature " + std::string(base64_file) +
                " could not be decoded, please check if it is a valid base64 string.");
  auto lines = lines_of(*file);
  if (lines.size() < 4 || !starts_with(lines[0], kUntrustedPrefix) ||
      !starts_with(lines[2], kTrustedPrefix))
    return fail("the update signature is not a minisign signature file");
  auto signature = decode_base64(lines[1], nullptr);
  auto global = decode_base64(lines[3], nullptr);
  if (!signature || signature->size() != 74 || !global || global->size() != 64)
    return fail("the update signature is not a minisign signature file");
  const std::string_view algorithm(reinterpret_cast<const char*>(signature->data()), 2);
  if (algorithm != "ED" && algorithm != "Ed")
    return fail("the update signature uses an unsupported algorithm");
  MinisignSignature parsed;
  parsed.prehashed = algorithm == "ED";
  copy_into(parsed.key_id, signature->data() + 2);
  copy_into(parsed.signature, signature->data() + 10);
  parsed.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_into(parsed.global_signature, global->data());
  return parsed;
}

glib::Result<void, Failure> verify(std::string_view data, const MinisignSignature& signature,
                                   const MinisignPublicKey& key) {
  if (sodium_init() < 0) return fail("the signature library could not be initialised");
  if (signature.key_id != key.key_id)
    return fail("the update was signed with key " + key_id_text(signature.key_id) +
                ", not with the update public key " + key_id_text(key.key_id));

  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest;
  std::size_t signed_length = data.size();
  if (signature.prehashed) {
    crypto_generichash(digest.data(), digest.size(), bytes, data.size(), nullptr, 0);
    bytes = digest.data();
    signed_length = digest.size();
  }
  if (crypto_sign_verify_detached(signature.signature.data(), bytes, signed_length,
                                  key.key.data()) != 0)
    return fail("the update package does not match its signature");

  std::vector<unsigned char> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0)
    return fail("the trusted comment of the update signature does not match its signature");
  return {};
}

std::string key_id_text(const KeyId& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // Walks from the last byte to the first, high digit before low, so the bytes 0x2B, 0x1A become
  // "1A2B". If all digits are zero, the search below finds nothing and the size limit keeps a
  // single "0".
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    text += kHex[*it >> 4];
    text += kHex[*it & 0xF];
  }
  // Without leading zeros, as the signing tool writes it in its key comments.
  return text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
}

}  // namespace torvane::updater
