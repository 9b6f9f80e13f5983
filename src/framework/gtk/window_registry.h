#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fw::gtk {

class GtkWindowImpl;

// The application's windows by label, with the labels of those still being
// built. Safe to use from any thread.
class WindowRegistry {
 public:
  std::shared_ptr<GtkWindowImpl> find(const std::string& label);
  // Holds `label` for a window about to be built; false when a window has it
  // or is being built with it.
  bool reserve(const std::string& label);
  // The window built for a reserved label.
  void add(const std::string& label, std::shared_ptr<GtkWindowImpl> window);
  std::vector<std::shared_ptr<GtkWindowImpl>> all();
  // Forgets a window; true when it was the last and none is being built.
  bool remove(const std::string& label);

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<GtkWindowImpl>> windows_;
  std::set<std::string> reserved_;
};

}  // namespace fw::gtk
