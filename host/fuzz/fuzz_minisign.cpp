// Minisign key and signature files as the update settings and the manifest carry them (Base64 of
// the whole file), and the check of downloaded bytes. The input is read as that Base64 text, as
// the decoded file itself (so the line reading is reached), and as a package checked against
// real signatures of one known package. Nothing throws; a file that parses reads the same after
// it is written out again; only the known package verifies, and only with the real key and
// signatures.
//
// The key is made from a fixed seed so the seed corpus can hold real files for it:
//   TORVANE_FUZZ_WRITE_SEEDS=host/fuzz/corpus/fuzz_minisign build/fuzz/fuzz_minisign -runs=0
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "updater/minisign.hpp"

namespace {

using namespace torvane::updater;

constexpr std::string_view kPackage = "#!/bin/sh\necho release 0.2.0\n";
constexpr std::string_view kTrustedComment = "timestamp:0\tfile:package";

void require(bool holds) {
  if (!holds) std::abort();
}

std::string base64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

template <std::size_t N>
std::string_view bytes_of(const std::array<std::uint8_t, N>& array) {
  return {reinterpret_cast<const char*>(array.data()), N};
}

std::string key_file(const MinisignPublicKey& key) {
  return "untrusted comment: minisign public key " + key_id_text(key.key_id) + "\n" +
         base64("Ed" + std::string(bytes_of(key.key_id)) + std::string(bytes_of(key.key))) + "\n";
}

// With CRLF line ends a trusted comment that itself ends in CR still reads back whole.
std::string signature_file(const MinisignSignature& signature, const std::string& eol = "\n") {
  const std::string payload = (signature.prehashed ? "ED" : "Ed") +
                              std::string(bytes_of(signature.key_id)) +
                              std::string(bytes_of(signature.signature));
  return "untrusted comment: signature from minisign secret key" + eol + base64(payload) + eol +
         "trusted comment: " + signature.trusted_comment + eol +
         base64(bytes_of(signature.global_signature)) + eol;
}

bool operator==(const MinisignPublicKey& a, const MinisignPublicKey& b) {
  return a.key_id == b.key_id && a.key == b.key;
}

bool operator==(const MinisignSignature& a, const MinisignSignature& b) {
  return a.prehashed == b.prehashed && a.key_id == b.key_id && a.signature == b.signature &&
         a.trusted_comment == b.trusted_comment && a.global_signature == b.global_signature;
}

// Signs as minisign does: over the BLAKE2b-512 digest ("ED") or the raw bytes ("Ed"), then the
// signature and trusted comment together.
struct Signer {
  MinisignPublicKey key{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};

  Signer() {
    require(sodium_init() >= 0);
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    seed.fill(0x5a);
    crypto_sign_seed_keypair(key.key.data(), secret.data(), seed.data());
    key.key_id = {0x17, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x70, 0x81};
  }

  MinisignSignature sign(std::string_view data, bool prehashed) const {
    MinisignSignature signature;
    signature.prehashed = prehashed;
    signature.key_id = key.key_id;
    signature.trusted_comment = kTrustedComment;
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest;
    const auto* signed_bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t signed_length = data.size();
    if (prehashed) {
      crypto_generichash(digest.data(), digest.size(), signed_bytes, signed_length, nullptr, 0);
      signed_bytes = digest.data();
      signed_length = digest.size();
    }
    crypto_sign_detached(signature.signature.data(), nullptr, signed_bytes, signed_length,
                         secret.data());
    const std::string global =
        std::string(bytes_of(signature.signature)) + signature.trusted_comment;
    crypto_sign_detached(signature.global_signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(global.data()), global.size(),
                         secret.data());
    return signature;
  }
};

const Signer& signer() {
  static const Signer instance;
  return instance;
}

const MinisignSignature& real_signature(bool prehashed) {
  static const MinisignSignature kPrehashed = signer().sign(kPackage, true);
  static const MinisignSignature kLegacy = signer().sign(kPackage, false);
  return prehashed ? kPrehashed : kLegacy;
}

void check_files(std::string_view base64_file) {
  auto signature = parse_signature(base64_file);
  if (signature) {
    const MinisignSignature& parsed = signature.value();
    auto again = parse_signature(base64(signature_file(parsed, "\r\n")));
    require(again.ok() && again.value() == parsed);
    if (verify(kPackage, parsed, signer().key)) require(parsed == real_signature(parsed.prehashed));
  }
  auto key = parse_public_key(base64_file);
  if (key) {
    const MinisignPublicKey& parsed = key.value();
    auto again = parse_public_key(base64(key_file(parsed)));
    require(again.ok() && again.value() == parsed);
    for (bool prehashed : {true, false})
      if (verify(kPackage, real_signature(prehashed), parsed)) require(parsed == signer().key);
  }
}

void check_package(std::string_view package) {
  for (bool prehashed : {true, false})
    require(verify(package, real_signature(prehashed), signer().key).ok() == (package == kPackage));
}

void write_seeds(const std::string& folder) {
  const auto write = [&folder](const char* name, const std::string& contents) {
    std::ofstream(folder + "/" + name, std::ios::binary) << contents;
  };
  write("key.pub", key_file(signer().key));
  write("package", std::string(kPackage));
  for (bool prehashed : {true, false}) {
    write(prehashed ? "package.minisig" : "package-legacy.minisig",
          signature_file(real_signature(prehashed)));
    write(prehashed ? "package-crlf.minisig" : "package-legacy-crlf.minisig",
          signature_file(real_signature(prehashed), "\r\n"));
  }
  write("key.pub.base64", base64(key_file(signer().key)));
  write("package.minisig.base64", base64(signature_file(real_signature(true))));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("TORVANE_FUZZ_WRITE_SEEDS")) write_seeds(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_files(text);
  check_files(base64(text));
  check_package(text);
  return 0;
}
