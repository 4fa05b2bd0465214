// A step's answer: its value, or why it has none. The error is the text the document's promise
// rejects with (a std::string), or a small typed error where a caller needs its kind, which the
// bridge turns into that text. Errors travel as values: nothing here throws across GLib.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace torvane::glib {

// The error side of a Result, spelled at the return: `return glib::Fail{text};`.
template <class E>
struct Fail {
  E error;
};
template <class E>
Fail(E) -> Fail<E>;

template <class U>
struct IsFail : std::false_type {};
template <class E>
struct IsFail<Fail<E>> : std::true_type {};

template <class T, class E = std::string>
class [[nodiscard]] Result {
  // A Result<void> carries no value, only whether the step succeeded.
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  template <class U>
  static constexpr bool is_result_or_fail =
      std::is_same_v<std::remove_cvref_t<U>, Result> || IsFail<std::remove_cvref_t<U>>::value;

 public:
  Result() requires std::is_void_v<T>
  = default;

  template <class U>
  requires(!std::is_void_v<T> && !is_result_or_fail<U> && std::constructible_from<Value, U&&>)
      Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}

  template <class F>
  requires std::constructible_from<E, F&&> Result(Fail<F> failure)
      : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only on success.
  template <class U = Value>
  requires(!std::is_void_v<T>) U& value() & { return std::get<0>(state_); }
  template <class U = Value>
  requires(!std::is_void_v<T>) const U& value() const& { return std::get<0>(state_); }
  template <class U = Value>
  requires(!std::is_void_v<T>) U && value() && {
    return std::get<0>(std::move(state_));
  }

  template <class U = Value>
  requires(!std::is_void_v<T>) U* operator->() { return &std::get<0>(state_); }
  template <class U = Value>
  requires(!std::is_void_v<T>) const U* operator->() const { return &std::get<0>(state_); }

  // Only on failure.
  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<Value, E> state_;
};

}  // namespace torvane::glib
