// Handing a C++ value to a GLib callback through its `gpointer user_data`: handed over when the
// _async call (or the source) starts, taken back first thing in the callback, so the value lives
// exactly as long as the step and is freed on every path out of the callback.
#pragma once

#include <glib.h>

#include <memory>

namespace torvane::glib {

template <class T>
gpointer hand_to_callback(std::unique_ptr<T> state) {
  return state.release();
}

template <class T>
std::unique_ptr<T> take_from_callback(gpointer user_data) {
  return std::unique_ptr<T>(static_cast<T*>(user_data));
}

}  // namespace torvane::glib
