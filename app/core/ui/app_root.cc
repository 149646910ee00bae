#include "app/core/ui/app_root.h"

#include <glibmm/exceptionhandler.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <mutex>

#include "app/core/services/app_logger.h"
#include "app/core/services/crash_log.h"
#include "app/core/services/log_writer.h"
#include "veltaro/engine/view.h"

namespace veltaro::ui {

namespace {

RootViewBuilder& builderSlot() {
  static RootViewBuilder builder;
  return builder;
}

ProviderContainer*& scopeSlot() {
  static ProviderContainer* scope = nullptr;
  return scope;
}

void presentToolkitError(const std::string& text) {
  std::fprintf(stderr, "══╡ TOOLKIT ERROR ╞══\n%s\n", text.c_str());
  std::fflush(stderr);
}

void onSignalHandlerException() {
  std::exception_ptr error = std::current_exception();
  try {
    throw;
  } catch (const Glib::Exception& e) {
    const std::string text = e.what().raw();
    presentToolkitError(text);
    CrashLog::record("ToolkitError", std::string_view(text));
  } catch (const std::exception& e) {
    presentToolkitError(e.what());
    CrashLog::record("ToolkitError", error);
  } catch (...) {
    presentToolkitError("unknown error");
    CrashLog::record("ToolkitError", std::string_view("unknown error"));
  }
}

bool isToolkitDomain(const std::string& domain) {
  for (const char* d : {"Gtk", "Gdk", "GLib-GObject", "glibmm", "gtkmm"}) {
    if (domain == d) return true;
  }
  return false;
}

// A toolkit critical is a fault of ours to fix, but the app runs on: it is logged as a warning,
// never recorded as a fatal crash. The log writer prints it as well.
void onToolkitCritical(const LogMessage& m) {
  if ((m.level & G_LOG_LEVEL_CRITICAL) == 0 || !isToolkitDomain(m.domain)) return;
  AppLogger::w("Toolkit critical: " + m.domain + ": " + m.message);
}

}  // namespace

void setRootViewBuilder(RootViewBuilder builder) {
  builderSlot() = std::move(builder);
}

ProviderContainer* appProviderScope() {
  return scopeSlot();
}

void runApp(VeltaroView* view, std::unique_ptr<ProviderContainer> scope) {
  // The scope and its root view go with the view, on the main loop, when the window closes:
  // the root view first, then the scope.
  struct AppScope {
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<RootView> root;
    ~AppScope() {
      root.reset();
      if (scopeSlot() == container.get()) scopeSlot() = nullptr;
      container.reset();
    }
  };
  auto* held = new AppScope{std::move(scope), nullptr};
  scopeSlot() = held->container.get();
  g_object_set_data_full(G_OBJECT(view), "veltaro-provider-scope", held,
                         [](gpointer data) { delete static_cast<AppScope*>(data); });
  GtkWidget* root = nullptr;
  if (builderSlot()) {
    held->root = builderSlot()(*held->container);
    if (held->root != nullptr) {
      root = held->root->widget().gobj();
      veltaro_view_set_root(view, root);
    }
  }
  if (root == nullptr) root = gtk_bin_get_child(GTK_BIN(view));
  if (root == nullptr) {
    AppLogger::i("App startup trace completed");
    return;
  }
  // After the root's first frame.
  gtk_widget_add_tick_callback(
      root,
      [](GtkWidget*, GdkFrameClock*, gpointer) -> gboolean {
        AppLogger::i("App startup trace completed");
        return G_SOURCE_REMOVE;
      },
      nullptr, nullptr);
}

void installToolkitErrorHook() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    Glib::add_exception_handler(&onSignalHandlerException);
    // At the writer, not with g_log_set_handler: GTK logs its own criticals structured, and
    // those reach only the writer.
    addLogTap(onToolkitCritical);
  });
}

}  // namespace veltaro::ui
