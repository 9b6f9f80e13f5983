/*
 * Routes each page command to dispatch with the process cells and with services built once, on the
 * first call.
 */
#include "app/invoke_handler.h"

#include "app/cells.h"
#include "app/commands.h"

namespace app {

bool handle_invoke(fw::App& app, fw::Invocation& call) {
  static const Services services = system_services();
  return dispatch(app, process_cells(), services, call);
}

}  // namespace app
