// The updater's steps answer with a value or the one text the document's promise rejects with.
#pragma once

#include <string>
#include <variant>

namespace torvane::updater {

struct Failure {
  std::string text;
};

template <class T>
using Outcome = std::variant<T, Failure>;

}  // namespace torvane::updater
