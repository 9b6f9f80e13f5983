/*
 * Stores a setup hook and an invoke handler through chained setters, then build passes both, with
 * the context, to a new GTK application.
 */
#include "framework/builder.h"

#include "framework/gtk/gtk_app.h"

namespace fw {

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
  invoke_ = std::move(handler);
  return *this;
}

util::Result<std::unique_ptr<Application>> Builder::build(Context context) {
  auto app = std::make_unique<gtk::GtkAppImpl>(std::move(context), setup_, invoke_);
  // A failed init returns its error.
  if (auto status = app->init(); !status)
    return util::fail<std::unique_ptr<Application>>(status.error());
  return std::unique_ptr<Application>(std::move(app));
}

}  // namespace fw
