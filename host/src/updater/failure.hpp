// The updater's steps answer with a glib::Result whose error is the one text the document's
// promise rejects with.
#pragma once

#include <string>

#include "glib/result.hpp"

namespace torvane::updater {

struct Failure {
  std::string text;
};

// The error side of an updater step: `return fail("…");`.
inline glib::Fail<Failure> fail(std::string text) { return {Failure{std::move(text)}}; }

}  // namespace torvane::updater
