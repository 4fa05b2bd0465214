// Owning handle for a GObject reference, so windows, views and contexts are released on every
// path out of a function or an object, including early returns on errors.
#pragma once

#include <glib-object.h>

#include <utility>

namespace torvane::glib {

template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a full reference (the one a *_new() function returns).
  explicit GObjectPtr(T* owned) : ptr_(owned) {}
  // Adds a reference of our own to an object someone else owns.
  static GObjectPtr share(T* borrowed) {
    return GObjectPtr(borrowed ? static_cast<T*>(g_object_ref(borrowed)) : nullptr);
  }

  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  GObjectPtr(GObjectPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  ~GObjectPtr() { reset(); }

  void reset() {
    if (ptr_) g_object_unref(std::exchange(ptr_, nullptr));
  }
  T* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

// Takes over a reference the caller already owns (from a _new or _finish call).
template <class T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

// Adds a reference of our own.
template <class T>
GObjectPtr<T> share(T* object) {
  return GObjectPtr<T>::share(object);
}

}  // namespace torvane::glib
