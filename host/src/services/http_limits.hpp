// How long a proxied request may take and how much of a response it takes in. A peer that says
// nothing, answers slowly or sends without end must still leave every call settled and its
// connection closed; tests shorten the limits, the host keeps these.
#pragma once

#include <glib.h>

namespace torvane::services {

struct HttpLimits {
  // From the first step of a new connection (name lookup) until the request can go out on it,
  // TLS handshake included. The page's connectTimeout takes its place for one request.
  unsigned connect_ms = 15'000;
  // From the end of the request until the response head is in.
  unsigned response_head_ms = 30'000;
  // From the call until its answer: queueing, every redirect and the whole body. A probe's own
  // time limit is never longer.
  unsigned total_ms = 120'000;
  // The provider answers the document reads are a few hundred KiB at most.
  gsize max_body_bytes = 32 << 20;
};

}  // namespace torvane::services
