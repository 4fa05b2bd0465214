// What a probe tells of an https endpoint's certificate: when it ends, who issued it, and when
// the handshake refused it, why. Users watch their own certificates' expiry with these.
#pragma once

#include <gio/gio.h>

#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"

namespace torvane::services {

using bridge::Json;

struct TlsFacts {
  std::string not_valid_after;  // ISO 8601 in UTC
  std::string issuer;           // the issuer's common name, or its whole name without one
  gint64 days_left = 0;         // whole days until not_valid_after, rounded down; negative after
};

// The peer certificate's facts as of `now`.
TlsFacts read_tls_facts(GTlsCertificate* certificate, GDateTime* now);

Json encode_tls_facts(const TlsFacts& facts);

enum class TlsRefusal { kExpired, kUnknownIssuer, kNameMismatch, kInvalid };

// Why a certificate was refused, by the one reason a user acts on first: GLib may report some of
// the faults and not all, so the kinds are read in this order.
TlsRefusal tls_refusal(GTlsCertificateFlags errors);

// "expired", "unknown-issuer", "name-mismatch" or "invalid".
std::string_view tls_refusal_text(TlsRefusal refusal);

// The CN of a distinguished name as GnuTLS writes it ("CN=R3,O=Example Trust,C=US"), its
// escapes undone; the whole name when it has no CN.
std::string issuer_common_name(std::string_view distinguished_name);

}  // namespace torvane::services
