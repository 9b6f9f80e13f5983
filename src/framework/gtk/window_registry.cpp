/*
 * Keeps the windows by label under one mutex, with calls meant to come in order. Reserve claims a
 * label while its window is built, add moves the label from reserved to built, and remove reports
 * when no window is left or pending.
 */
#include "framework/gtk/window_registry.h"

namespace fw::gtk {

std::shared_ptr<GtkWindowImpl> WindowRegistry::find(const std::string& label) {
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second;
}

bool WindowRegistry::reserve(const std::string& label) {
  std::lock_guard lock(mutex_);
  if (windows_.count(label) || reserved_.count(label)) return false;
  reserved_.insert(label);
  return true;
}

void WindowRegistry::add(const std::string& label, std::shared_ptr<GtkWindowImpl> window) {
  std::lock_guard lock(mutex_);
  reserved_.erase(label);
  windows_[label] = std::move(window);
}

std::vector<std::shared_ptr<GtkWindowImpl>> WindowRegistry::all() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<GtkWindowImpl>> windows;
  for (auto& [_, window] : windows_) windows.push_back(window);
  return windows;
}

bool WindowRegistry::remove(const std::string& label) {
  std::lock_guard lock(mutex_);
  windows_.erase(label);
  // A pending reservation keeps this false. Removing an unknown label changes nothing but still
  // answers whether the registry is empty.
  return windows_.empty() && reserved_.empty();
}

}  // namespace fw::gtk
