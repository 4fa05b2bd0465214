#include "bridge/js_value.hpp"

#include <cmath>
#include <string>
#include <string_view>

namespace torvane::bridge {
namespace {

// GLib's checks refuse NUL, which is a character like any other in a JS string.
bool is_utf8(std::string_view text) {
  const char* end = nullptr;
  while (!g_utf8_validate_len(text.data(), text.size(), &end)) {
    if (end == text.data() + text.size() || *end != '\0') return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  }
  return true;
}

// Each fault replaced by U+FFFD; NUL characters kept.
std::string made_valid(std::string_view text) {
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t nul = text.find('\0', start);
    const auto piece = text.substr(start, nul == std::string_view::npos ? nul : nul - start);
    g_autofree char* valid = g_utf8_make_valid(piece.data(), static_cast<gssize>(piece.size()));
    out += valid;
    if (nul == std::string_view::npos) return out;
    out += '\0';
    start = nul + 1;
  }
}

// `text` must be valid UTF-8 (NUL allowed).
JSCValue* js_string_of_utf8(JSCContext* context, std::string_view text) {
  // Static bytes: the text outlives the call, and JSC copies it into its own string.
  g_autoptr(GBytes) bytes = g_bytes_new_static(text.data(), text.size());
  return jsc_value_new_string_from_bytes(context, bytes);
}

JSCValue* js_string(JSCContext* context, const std::string& text) {
  if (is_utf8(text)) return js_string_of_utf8(context, text);
  return js_string_of_utf8(context, made_valid(text));
}

// Property names go in as C strings of UTF-8.
bool is_plain_name(const std::string& key) {
  return g_utf8_validate_len(key.data(), key.size(), nullptr);
}

JSCValue* js_object(JSCContext* context, const Json& json) {
  for (const auto& [key, value] : json.items()) {
    // The rare name with a NUL or a fault takes the parser's way.
    if (!is_plain_name(key)) {
      const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
      return jsc_value_new_from_json(context, text.c_str());
    }
  }
  JSCValue* object = jsc_value_new_object(context, nullptr, nullptr);
  for (const auto& [key, value] : json.items()) {
    g_autoptr(JSCValue) property = js_value_from_json(context, value);
    jsc_value_object_set_property(object, key.c_str(), property);
  }
  return object;
}

JSCValue* js_array(JSCContext* context, const Json& json) {
  g_autoptr(GPtrArray) items = g_ptr_array_new_full(json.size(), g_object_unref);
  for (const auto& item : json) g_ptr_array_add(items, js_value_from_json(context, item));
  return jsc_value_new_array_from_garray(context, items);
}

}  // namespace

JSCValue* js_value_from_json(JSCContext* context, const Json& json) {
  switch (json.type()) {
    case Json::value_t::object:
      return js_object(context, json);
    case Json::value_t::array:
      return js_array(context, json);
    case Json::value_t::string:
      return js_string(context, json.get_ref<const std::string&>());
    case Json::value_t::boolean:
      return jsc_value_new_boolean(context, json.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      const double number = json.get<double>();
      return std::isfinite(number) ? jsc_value_new_number(context, number)
                                   : jsc_value_new_null(context);
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
    case Json::value_t::null:
      break;
  }
  return jsc_value_new_null(context);
}

JSCValue* js_value_from_answer(JSCContext* context, const Outcome& answer) {
  JSCValue* value = js_value_from_json(context, answer.value());
  if (!answer.texts().empty() && !jsc_value_is_object(value)) {
    g_object_unref(value);
    value = jsc_value_new_object(context, nullptr, nullptr);
  }
  for (const auto& [key, bytes] : answer.texts()) {
    g_autoptr(JSCValue) text = jsc_value_new_string_from_bytes(context, bytes.get());
    jsc_value_object_set_property(value, key.c_str(), text);
  }
  return value;
}

}  // namespace torvane::bridge
