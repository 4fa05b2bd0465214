// What the page posts on the call channel, decoded as the bridge does, and the arguments of a
// decoded call read by the proxy's and the bridge's own argument readers. Nothing may throw,
// and every accepted call can be written out again.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/call_message.hpp"
#include "bridge/page_script_text.hpp"
#include "bridge/web_bridge.hpp"
#include "services/http_wire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = bridge::decode_call_message(text);
  if (!decoded) return 0;
  const auto* call = &decoded.value();

  const bridge::Json args = bridge::scope_request_id(call->args, 7);
  (void)services::decode_fetch_request(args);
  (void)services::decode_probe_request(args);
  (void)services::decode_cancel_id(args);
  (void)bridge::read_channel_arg(args, call->cmd, "onEvent");
  (void)bridge::read_string_arg(args, call->cmd, "url");

  // The way answers and channel messages reach the page as text.
  bridge::channel_delivery_script(1, 0, args, false);
  bridge::js_string_literal(call->cmd);
  return 0;
}
