#include "services/tls_facts.hpp"

namespace torvane::services {
namespace {

// The attribute's value from `at` (just past "CN=") to the first comma or plus sign that no
// backslash escapes, with the escapes undone.
std::string attribute_value(std::string_view name, size_t at) {
  std::string value;
  for (; at < name.size() && name[at] != ',' && name[at] != '+'; ++at) {
    if (name[at] == '\\' && at + 1 < name.size()) ++at;
    value += name[at];
  }
  return value;
}

bool starts_attribute(std::string_view name, size_t at) {
  if (at == 0) return true;
  size_t backslashes = 0;
  for (size_t i = at - 1; i > 0 && name[i - 1] == '\\'; --i) ++backslashes;
  return (name[at - 1] == ',' || name[at - 1] == '+') && backslashes % 2 == 0;
}

}  // namespace

std::string issuer_common_name(std::string_view distinguished_name) {
  for (size_t at = distinguished_name.find("CN="); at != std::string_view::npos;
       at = distinguished_name.find("CN=", at + 1)) {
    if (!starts_attribute(distinguished_name, at)) continue;
    std::string value = attribute_value(distinguished_name, at + 3);
    if (!value.empty()) return value;
  }
  return std::string(distinguished_name);
}

TlsFacts read_tls_facts(GTlsCertificate* certificate, GDateTime* now) {
  TlsFacts facts;
  g_autoptr(GDateTime) ends = g_tls_certificate_get_not_valid_after(certificate);
  if (ends) {
    g_autoptr(GDateTime) utc = g_date_time_to_utc(ends);
    g_autofree char* text = g_date_time_format_iso8601(utc);
    facts.not_valid_after = text ? text : "";
    const GTimeSpan left = g_date_time_difference(ends, now);
    facts.days_left = left / G_TIME_SPAN_DAY - (left % G_TIME_SPAN_DAY < 0 ? 1 : 0);
  }
  g_autofree char* issuer = g_tls_certificate_get_issuer_name(certificate);
  if (issuer) facts.issuer = issuer_common_name(issuer);
  return facts;
}

Json encode_tls_facts(const TlsFacts& facts) {
  return {{"notValidAfter", facts.not_valid_after},
          {"issuer", facts.issuer},
          {"daysLeft", facts.days_left}};
}

TlsRefusal tls_refusal(GTlsCertificateFlags errors) {
  if (errors & G_TLS_CERTIFICATE_EXPIRED) return TlsRefusal::kExpired;
  if (errors & G_TLS_CERTIFICATE_BAD_IDENTITY) return TlsRefusal::kNameMismatch;
  if (errors & G_TLS_CERTIFICATE_UNKNOWN_CA) return TlsRefusal::kUnknownIssuer;
  return TlsRefusal::kInvalid;
}

std::string_view tls_refusal_text(TlsRefusal refusal) {
  switch (refusal) {
    case TlsRefusal::kExpired:
      return "expired";
    case TlsRefusal::kUnknownIssuer:
      return "unknown-issuer";
    case TlsRefusal::kNameMismatch:
      return "name-mismatch";
    case TlsRefusal::kInvalid:
      return "invalid";
  }
  return "invalid";
}

}  // namespace torvane::services
