#pragma once

#include <memory>
#include <string>

#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/permissions.h"

namespace fw::gtk {

class GtkWindowImpl;

// Answers a message from `window`'s page: a refusal when the permissions do
// not admit its call, a built-in operation's answer, or the system's `invoke`
// handler's (UI thread).
void route_page_message(App& app, const PermissionTable& permissions, const InvokeHandler& invoke,
                        const std::shared_ptr<GtkWindowImpl>& window, const std::string& text,
                        Responder respond);

}  // namespace fw::gtk
