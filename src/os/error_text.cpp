#include "os/error_text.h"

#include <cstring>

namespace os {

std::string os_error_text(int error_number) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be in buffer.
  std::string text = strerror_r(error_number, buffer, sizeof buffer);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ||
                           text.back() == '\t')) {
    text.pop_back();
  }
  return text + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace os
