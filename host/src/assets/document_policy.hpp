// The content security policy the asset table's responses carry. The document reaches the
// network only through the host bridge, so it may connect to nothing but itself; scripts come
// only from the table (the host's page scripts are injected by the web view and are not subject
// to the policy). Provider avatars are the one outside content: images from the one host that
// serves them (GitHub's avatar_url), no other.
#pragma once

#include <string_view>

namespace torvane::assets {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self'; "
    // Libraries of the document add <style> elements and style attributes at run time.
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob: https://avatars.githubusercontent.com; "
    "font-src 'self'; "
    "connect-src 'self'; "
    "frame-src 'none'; "
    "child-src 'none'; "
    "object-src 'none'; "
    "base-uri 'none'; "
    "form-action 'none'";

}  // namespace torvane::assets
