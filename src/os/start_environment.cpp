/*
 * Lists the variables set since the process started by comparing the live environ with the block
 * /proc kept from its start. Entries are compared by name only, the text before the first '=', so
 * a changed value is not reported. Without a readable /proc the list is empty.
 */
#include "os/start_environment.h"

#include <fstream>
#include <iterator>
#include <set>

extern char** environ;

namespace os {

namespace {

std::string name_of(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// /proc keeps the environment the process was started with, untouched by
// setenv.
std::vector<std::string> environment_at_start() {
  std::ifstream file("/proc/self/environ", std::ios::binary);
  const std::string block((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> entries;
  size_t begin = 0;
  while (begin < block.size()) {
    size_t end = block.find('\0', begin);
    if (end == std::string::npos) end = block.size();
    // Skips empty pieces, such as the one after a trailing NUL.
    if (end > begin) entries.push_back(block.substr(begin, end - begin));
    begin = end + 1;
  }
  return entries;
}

std::vector<std::string> environment_now() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

}  // namespace

// For now A=5, C=3 and at_start A=1, B=2, the result is C only; names that vanished are not
// reported either.
std::vector<std::string> names_added(const std::vector<std::string>& now,
                                     const std::vector<std::string>& at_start) {
  std::set<std::string> before;
  for (const std::string& entry : at_start) before.insert(name_of(entry));
  std::vector<std::string> added;
  for (const std::string& entry : now) {
    std::string name = name_of(entry);
    // An entry starting with '=' has an empty name and is dropped.
    if (!name.empty() && before.count(name) == 0) added.push_back(std::move(name));
  }
  return added;
}

std::vector<std::string> variables_added_since_start() {
  const std::vector<std::string> at_start = environment_at_start();
  // Without /proc nothing is known to be added; the environment passes as it is.
  if (at_start.empty()) return {};
  return names_added(environment_now(), at_start);
}

}  // namespace os
