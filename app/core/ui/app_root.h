#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/core/state/provider.h"

typedef struct _VeltaroView VeltaroView;

namespace veltaro::ui {

// The app's root view: owns the widget shown in the window. It is destroyed before the provider
// scope goes, so its pages can still reach their providers while they close.
class RootView {
 public:
  virtual ~RootView() = default;
  virtual Gtk::Widget& widget() = 0;
};

// Builds the app's root view inside the provider scope (registered by the root view's module).
using RootViewBuilder = std::function<std::unique_ptr<RootView>(ProviderContainer& scope)>;
void setRootViewBuilder(RootViewBuilder builder);

// Starts the root: keeps `scope` (and the root view built in it) for the life of `view`, shows
// the registered root view in it (the start-up frame stays until one is registered) and logs
// "App startup trace completed" after the root's first frame.
void runApp(VeltaroView* view, std::unique_ptr<ProviderContainer> scope);

// The app's one provider scope once runApp ran, else null.
ProviderContainer* appProviderScope();

// Toolkit errors: an exception escaping a signal handler is shown on the console and written to
// the crash log as "ToolkitError"; a critical of the toolkit's domains (GTK's structured ones
// too, taken at the log writer) is logged as a warning. The app goes on. Installs once.
void installToolkitErrorHook();

}  // namespace veltaro::ui
