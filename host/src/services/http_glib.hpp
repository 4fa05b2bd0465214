// Ownership helpers for the proxy's GLib and libsoup objects.
#pragma once

#include <glib-object.h>

#include <memory>

namespace torvane::services {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <class T>
using GObjectHandle = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (from a _new or _finish call).
template <class T>
GObjectHandle<T> adopt(T* object) {
  return GObjectHandle<T>(object);
}

// Adds a reference of our own.
template <class T>
GObjectHandle<T> share(T* object) {
  return GObjectHandle<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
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
