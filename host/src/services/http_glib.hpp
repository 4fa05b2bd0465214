// Ownership helpers for the proxy's GLib and libsoup objects.
#pragma once

#include <glib-object.h>

#include <memory>

#include "app/gobject_ptr.hpp"

namespace torvane::services {

// Takes over a reference the caller already owns (from a _new or _finish call).
template <class T>
app::GObjectPtr<T> adopt(T* object) {
  return app::GObjectPtr<T>(object);
}

// Adds a reference of our own.
template <class T>
app::GObjectPtr<T> share(T* object) {
  return app::GObjectPtr<T>::share(object);
}

// An async step's state rides in the callback's user_data: handed over when the _async call
// starts, taken back first thing in the callback, so it lives exactly as long as the step.
template <class T>
gpointer hand_to_callback(std::unique_ptr<T> state) {
  return state.release();
}

template <class T>
std::unique_ptr<T> take_from_callback(gpointer user_data) {
  return std::unique_ptr<T>(static_cast<T*>(user_data));
}

}  // namespace torvane::services
