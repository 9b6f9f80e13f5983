/*
 * One Cells for the process, constructed thread-safely on its first call.
 */
#include "app/cells.h"

namespace app {

Cells& process_cells() {
  static Cells cells;
  return cells;
}

}  // namespace app
