// The line protocol that the test pointer tools share: once the pointer is
// ready a tool prints "ready", then reads commands from standard input, one a
// line, and answers each with "ok" or "error <text>":
//
//   MOTION X Y        motion in compositor pixels, by the tool's own verb
//   button CODE 1|0   press or release an evdev button (272 left, 273 right)
//   click CODE N      N clicks of the button 80 ms apart, as a hand gives a
//                     double click (kept in the tool, away from the test's
//                     own pace)
//
// The end of input ends the reading.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What a tool does for each command; each gives "ok" or "error <text>".
struct PointerActions {
  // The motion's verb: "moveto" for absolute motion, "move" for relative.
  const char* motion_verb;
  std::function<std::string(double x, double y)> motion;
  std::function<std::string(uint32_t code, bool pressed)> button;
  // One press and release of the button.
  std::function<std::string(uint32_t code)> click;
};

// Prints "ready", then answers each command until the end of input.
void serve_pointer_commands(const PointerActions& actions);
