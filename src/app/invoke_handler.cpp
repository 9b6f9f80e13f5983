#include "app/invoke_handler.h"

namespace app {

bool handle_invoke(fw::App&, fw::Invocation& call) {
  if (call.command == "show_pet") {
    if (call.caller) (void)call.caller->show();
    call.respond(fw::Json(nullptr));
    return true;
  }
  return false;
}

}  // namespace app
