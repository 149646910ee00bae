#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/core/state/provider.h"

typedef struct _VeltaroView VeltaroView;

namespace veltaro::ui {

// Builds the app's root view inside the provider scope (registered by the root view's module).
using RootViewBuilder = std::function<Gtk::Widget*(ProviderContainer& scope)>;
void setRootViewBuilder(RootViewBuilder builder);

// Starts the root: keeps `scope` for the life of `view`, shows the registered root view in it
// (the start-up frame stays until one is registered) and logs "App startup trace completed"
// after the root's first frame.
void runApp(VeltaroView* view, std::unique_ptr<ProviderContainer> scope);

// The app's one provider scope once runApp ran, else null.
ProviderContainer* appProviderScope();

// Toolkit errors (exceptions escaping signal handlers, GTK criticals): shown on the console and
// written to the crash log as "ToolkitError"; the app goes on.
void installToolkitErrorHook();

}  // namespace veltaro::ui
