#include "framework/gtk/page_routing.h"

#include <webkit2/webkit2.h>

#include "framework/bridge_protocol.h"
#include "framework/gtk/builtins.h"
#include "framework/gtk/gtk_window.h"

namespace fw::gtk {

void route_page_message(App& app, const PermissionTable& permissions, const InvokeHandler& invoke,
                        const std::shared_ptr<GtkWindowImpl>& window, const std::string& text,
                        Responder respond) {
  auto message = parse_bridge_message(text);
  if (!message) {
    respond(util::fail<util::Json>(message.error()));
    return;
  }
  // WebKit does not say which frame sent a message. The page guard keeps every
  // frame of the view on the window's own page, so the view's address is that
  // of whichever frame sent it.
  const char* uri = webkit_web_view_get_uri(window->web_view());
  const Origin origin = origin_of(uri ? uri : "");
  switch (route_call(permissions, message->cmd, window->label(), origin)) {
    case CallRoute::refused:
      respond(util::fail<util::Json>(acl_refusal(message->cmd)));
      return;
    case CallRoute::builtin:
      respond(run_builtin(*window, message->cmd, message->args));
      return;
    case CallRoute::invoke_handler:
      break;
  }
  Invocation call{message->cmd, std::move(message->args), window, respond};
  if (!invoke || !invoke(app, call))
    respond(util::fail<util::Json>("Command " + message->cmd + " not found"));
}

}  // namespace fw::gtk
