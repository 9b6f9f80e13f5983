#pragma once

#include <string>
#include <vector>

namespace os {

// Names of variables the process added to its environment after it started:
// set for its own helper processes, not for programs it opens for the user.
std::vector<std::string> variables_added_since_start();

// The names in `now` (entries "NAME=value") that `at_start` does not hold.
std::vector<std::string> names_added(const std::vector<std::string>& now,
                                     const std::vector<std::string>& at_start);

}  // namespace os
