/*
 * Two RAII owners for GLib objects: GObjectRef holds one reference and drops it on destruction,
 * and SignalConnections keeps each connected handler's instance and id and disconnects them
 * together.
 */
#pragma once

#include <glib-object.h>

#include <utility>
#include <vector>

namespace fw::gtk {

// Owns one reference to a GObject.
template <typename T>
class GObjectRef {
 public:
  // Adopts a reference the caller already owns; none is added.
  explicit GObjectRef(T* adopted = nullptr) : object_(adopted) {}
  ~GObjectRef() {
    if (object_) g_object_unref(object_);
  }
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    // Swapping hands the old object to `other`, whose destructor releases it.
    std::swap(object_, other.object_);
    return *this;
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_;
};

// Signal handlers of one owner, disconnected together, at the latest when
// the owner goes.
class SignalConnections {
 public:
  SignalConnections() = default;
  SignalConnections(const SignalConnections&) = delete;
  SignalConnections& operator=(const SignalConnections&) = delete;
  ~SignalConnections() { disconnect_all(); }

  void connect(gpointer instance, const char* signal, GCallback handler, gpointer data) {
    connected_.emplace_back(instance, g_signal_connect(instance, signal, handler, data));
  }

  void disconnect_all() {
    for (const auto& [instance, id] : connected_)
      if (g_signal_handler_is_connected(instance, id)) g_signal_handler_disconnect(instance, id);
    connected_.clear();
  }

 private:
  std::vector<std::pair<gpointer, gulong>> connected_;
};

}  // namespace fw::gtk
