#include "bridge/js_value.hpp"

#include <string>
#include <string_view>
#include <unordered_set>

#include "bridge/utf8_text.hpp"

namespace torvane::bridge {
namespace {

// Texts at least this long go into JS strings from their bytes; shorter ones, and everything
// else, go through JSON text, which JSC parses much faster than it takes values one at a time.
constexpr std::size_t kLongText = 1024;

// The nodes of a value that hold a long text, themselves included.
using LongTextPaths = std::unordered_set<const Json*>;

bool mark_long_texts(const Json& json, LongTextPaths& marked) {
  bool holds = json.is_string() && json.get_ref<const std::string&>().size() >= kLongText;
  if (json.is_structured()) {
    for (const auto& item : json) holds = mark_long_texts(item, marked) || holds;
  }
  if (holds) marked.insert(&json);
  return holds;
}

JSCValue* js_value_of_text(JSCContext* context, const Json& json) {
  const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
  return jsc_value_new_from_json(context, text.c_str());
}

// A text with faults (rare) takes the parser's way, which replaces them by U+FFFD.
JSCValue* js_string(JSCContext* context, const Json& json) {
  const auto& text = json.get_ref<const std::string&>();
  if (!is_utf8_with_nul(text)) return js_value_of_text(context, json);
  // Static bytes: the text outlives the call, and JSC copies it into its own string.
  g_autoptr(GBytes) bytes = g_bytes_new_static(text.data(), text.size());
  return jsc_value_new_string_from_bytes(context, bytes);
}

JSCValue* js_value_marked(JSCContext* context, const Json& json, const LongTextPaths& marked);

JSCValue* js_object(JSCContext* context, const Json& json, const LongTextPaths& marked) {
  for (const auto& [key, value] : json.items()) {
    // Names go in as C strings of UTF-8: the rare one with a NUL or a fault takes the parser's way.
    if (!is_utf8_without_nul(key)) return js_value_of_text(context, json);
  }
  JSCValue* object = jsc_value_new_object(context, nullptr, nullptr);
  for (const auto& [key, value] : json.items()) {
    g_autoptr(JSCValue) property = js_value_marked(context, value, marked);
    jsc_value_object_set_property(object, key.c_str(), property);
  }
  return object;
}

JSCValue* js_array(JSCContext* context, const Json& json, const LongTextPaths& marked) {
  g_autoptr(GPtrArray) items = g_ptr_array_new_full(json.size(), g_object_unref);
  for (const auto& item : json) g_ptr_array_add(items, js_value_marked(context, item, marked));
  return jsc_value_new_array_from_garray(context, items);
}

JSCValue* js_value_marked(JSCContext* context, const Json& json, const LongTextPaths& marked) {
  if (!marked.contains(&json)) return js_value_of_text(context, json);
  if (json.is_object()) return js_object(context, json, marked);
  if (json.is_array()) return js_array(context, json, marked);
  return js_string(context, json);
}

}  // namespace

JSCValue* js_value_from_json(JSCContext* context, const Json& json) {
  LongTextPaths marked;
  mark_long_texts(json, marked);
  return js_value_marked(context, json, marked);
}

JSCValue* js_value_from_answer(JSCContext* context, const Answer& answer) {
  JSCValue* value = js_value_from_json(context, answer.json);
  if (!answer.texts.empty() && !jsc_value_is_object(value)) {
    g_object_unref(value);
    value = jsc_value_new_object(context, nullptr, nullptr);
  }
  for (const auto& [key, bytes] : answer.texts) {
    g_autoptr(JSCValue) text = jsc_value_new_string_from_bytes(context, bytes.get());
    jsc_value_object_set_property(value, key.c_str(), text);
  }
  return value;
}

}  // namespace torvane::bridge
