#include "pointer-commands.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

constexpr auto kClickGap = std::chrono::milliseconds(80);

std::string run_command(const PointerActions& actions, const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == actions.motion_verb) {
    double x = 0;
    double y = 0;
    if (words >> x >> y) return actions.motion(x, y);
  } else if (verb == "button") {
    uint32_t code = 0;
    int pressed = 0;
    if (words >> code >> pressed) return actions.button(code, pressed != 0);
  } else if (verb == "click") {
    uint32_t code = 0;
    int count = 0;
    if (words >> code >> count && count > 0) {
      for (int n = 0; n < count; ++n) {
        if (n > 0) std::this_thread::sleep_for(kClickGap);
        const std::string answer = actions.click(code);
        if (answer != "ok") return answer;
      }
      return "ok";
    }
  }
  return "error not a command: " + line;
}

}  // namespace

void serve_pointer_commands(const PointerActions& actions) {
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    std::printf("%s\n", run_command(actions, line).c_str());
    std::fflush(stdout);
  }
}
