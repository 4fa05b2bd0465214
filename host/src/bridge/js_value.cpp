#include "bridge/js_value.hpp"

#include <cmath>
#include <string>

namespace torvane::bridge {
namespace {

JSCValue* js_string(JSCContext* context, const std::string& text) {
  if (g_utf8_validate_len(text.data(), text.size(), nullptr)) {
    // Static: the text outlives the call, and JSC copies it into its own string.
    g_autoptr(GBytes) bytes = g_bytes_new_static(text.data(), text.size());
    return jsc_value_new_string_from_bytes(context, bytes);
  }
  g_autofree char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  g_autoptr(GBytes) bytes = g_bytes_new_static(valid, std::char_traits<char>::length(valid));
  return jsc_value_new_string_from_bytes(context, bytes);
}

bool has_nul(const std::string& key) { return key.find('\0') != std::string::npos; }

JSCValue* js_object(JSCContext* context, const Json& json) {
  for (const auto& [key, value] : json.items()) {
    // Property names go in as C strings; the rare name with a NUL takes the parser's way.
    if (has_nul(key)) {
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
