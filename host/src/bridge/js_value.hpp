// Answers become JavaScript values without their long texts passing through JSON text: those and
// the byte texts (response bodies) go from their bytes into JS strings; the small rest is parsed
// from JSON text in one go.
#pragma once

#include <jsc/jsc.h>

#include "bridge/command_registry.hpp"

namespace torvane::bridge {

// The value `json` has in `context`, as JSON.parse(JSON.stringify) would give it: NaN and the
// infinities become null, text that is not UTF-8 has its faults replaced by U+FFFD.
JSCValue* js_value_from_json(JSCContext* context, const Json& json);

// The value of a successful answer, byte texts included.
JSCValue* js_value_from_answer(JSCContext* context, const Answer& answer);

}  // namespace torvane::bridge
