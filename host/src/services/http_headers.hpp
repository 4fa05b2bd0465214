// Request headers as the proxy sends them: ordered [name, value] pairs exactly as the page gave
// them, plus the few the proxy adds itself.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane::services {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Names this component and its version, for requests that bring no User-Agent of their own.
extern const std::string_view kDefaultUserAgent;

bool header_name_equals(std::string_view a, std::string_view b);
bool has_header(const HeaderList& headers, std::string_view name);
HeaderList without_header(HeaderList headers, std::string_view name);

// A name must be an HTTP token and a value may not break the header block (CR, LF, NUL).
bool is_valid_header(std::string_view name, std::string_view value);

// True for the headers a browser never lets a page set (Host, Content-Length, Connection,
// Transfer-Encoding, Upgrade, Proxy-*, Sec-*, …): they describe the connection or the user,
// not the request, and on a shared edge a page-chosen Host could route a token elsewhere.
bool is_forbidden_request_header(std::string_view name);

// Drops the forbidden headers, then adds what every proxied request carries: Content-Length "0" for
// a POST or PUT without body, Accept-Encoding "identity" next to a Range (byte ranges of a
// compressed body are useless), the default User-Agent when none is given, and the document origin
// as Origin.
HeaderList complete_request_headers(std::string_view method, HeaderList headers, bool has_body,
                                    std::string_view document_origin);

// Drops what identifies the user (Authorization, Proxy-Authorization, Cookie), for requests that
// leave the providers' origins.
HeaderList without_credentials(HeaderList headers);

// The page's headers a health probe carries: Accept, Cache-Control and User-Agent, and
// Authorization when `to_provider` (a provider's own health endpoint takes its token). Every
// other header is dropped without a word: a probe goes to any host the page names, and a header
// of the page's choosing (a token under any name) would go with it.
HeaderList probe_request_headers(HeaderList headers, bool to_provider);

}  // namespace torvane::services
