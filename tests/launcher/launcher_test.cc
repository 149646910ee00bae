#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <clocale>
#include <string>
#include <vector>

#include "my_application.h"
#include "tests/support/test_paths.h"

namespace {

// The test app module's record of its entry, read from the copy the engine loaded.
struct ModuleRecord {
  bool entered = false;
  bool visibleAtEntry = true;
  bool visibleBeforeRelease = true;
  std::string arguments;
  std::string windowReply;
  std::string number;
};

ModuleRecord readModuleRecord() {
  g_autofree gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  g_autofree gchar* dir = g_path_get_dirname(exe);
  g_autofree gchar* path = g_build_filename(dir, "lib", "libappmodule.so", nullptr);
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  ModuleRecord record;
  if (handle == nullptr) return record;
  record.entered = reinterpret_cast<bool (*)()>(dlsym(handle, "veltaro_test_module_entered"))();
  record.visibleAtEntry =
      reinterpret_cast<bool (*)()>(dlsym(handle, "veltaro_test_module_visible_at_entry"))();
  record.visibleBeforeRelease =
      reinterpret_cast<bool (*)()>(dlsym(handle, "veltaro_test_module_visible_before_release"))();
  record.arguments =
      reinterpret_cast<const char* (*)()>(dlsym(handle, "veltaro_test_module_arguments"))();
  record.windowReply =
      reinterpret_cast<const char* (*)()>(dlsym(handle, "veltaro_test_module_window_reply"))();
  record.number =
      reinterpret_cast<const char* (*)()>(dlsym(handle, "veltaro_test_module_number"))();
  dlclose(handle);
  return record;
}

struct LauncherRun {
  int status = -1;
  bool hadWindow = false;
  bool becameVisible = false;
  int width = 0;
  int height = 0;
  bool headerBar = false;
  bool iconAtShow = false;  // an icon when the window first showed
  bool icon = false;        // an icon once the main loop was idle after it
  int iconWidth = 0;
  std::string title;
  std::string headerTitle;
  ModuleRecord module;
};

// Runs the launcher in this process with `args` after the program name, waits for its window to
// be shown, records it and closes it.
LauncherRun runLauncher(const std::vector<std::string>& args) {
  LauncherRun run;
  MyApplication* app = my_application_new();
  struct Watch {
    LauncherRun* run;
    GtkApplication* app;
    gint64 deadline;
  } watch{&run, GTK_APPLICATION(app), g_get_monotonic_time() + 15 * G_USEC_PER_SEC};
  guint poll = g_timeout_add(
      10,
      [](gpointer data) -> gboolean {
        auto* w = static_cast<Watch*>(data);
        GtkWindow* window = gtk_application_get_active_window(w->app);
        if (window == nullptr) {
          GList* windows = gtk_application_get_windows(w->app);
          window = windows != nullptr ? GTK_WINDOW(windows->data) : nullptr;
        }
        bool timedOut = g_get_monotonic_time() > w->deadline;
        if (window == nullptr) {
          return timedOut ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        }
        if (!w->run->hadWindow) {
          // What the window has as it is shown, not some polls later.
          g_signal_connect(window, "show", G_CALLBACK(+[](GtkWindow* shown, gpointer data) {
                             static_cast<LauncherRun*>(data)->iconAtShow =
                                 gtk_window_get_icon(shown) != nullptr ||
                                 gtk_window_get_icon_name(shown) != nullptr;
                           }),
                           w->run);
        }
        w->run->hadWindow = true;
        if (!gtk_widget_get_visible(GTK_WIDGET(window)) && !timedOut) return G_SOURCE_CONTINUE;
        // The module's window-channel request has its answer.
        if (readModuleRecord().windowReply.empty() && !timedOut) return G_SOURCE_CONTINUE;
        w->run->becameVisible = gtk_widget_get_visible(GTK_WIDGET(window));
        auto hasIcon = [window] {
          return gtk_window_get_icon(window) != nullptr ||
                 gtk_window_get_icon_name(window) != nullptr;
        };
        // Let the first layout settle, then read the size.
        while (gtk_events_pending()) gtk_main_iteration();
        w->run->icon = hasIcon();
        if (GdkPixbuf* icon = gtk_window_get_icon(window)) {
          w->run->iconWidth = gdk_pixbuf_get_width(icon);
        }
        gtk_window_get_size(window, &w->run->width, &w->run->height);
        GtkWidget* titlebar = gtk_window_get_titlebar(window);
        w->run->headerBar = titlebar != nullptr && GTK_IS_HEADER_BAR(titlebar);
        if (w->run->headerBar) {
          const gchar* t = gtk_header_bar_get_title(GTK_HEADER_BAR(titlebar));
          w->run->headerTitle = t != nullptr ? t : "";
        }
        const gchar* title = gtk_window_get_title(window);
        w->run->title = title != nullptr ? title : "";
        w->run->module = readModuleRecord();
        gtk_widget_destroy(GTK_WIDGET(window));
        return G_SOURCE_REMOVE;
      },
      &watch);
  std::vector<char*> argv;
  std::string program = "veltaro";
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  run.status =
      g_application_run(G_APPLICATION(app), static_cast<int>(argv.size()) - 1, argv.data());
  g_source_remove(poll);
  g_object_unref(app);
  return run;
}

TEST(Launcher, TitleStyleRule) {
  struct Case {
    gboolean hasScreen;
    gboolean isX11;
    const char* wmName;
    bool headerBar;
  };
  const Case cases[] = {
      {TRUE, TRUE, "GNOME Shell", true},   // X11 under GNOME Shell
      {TRUE, TRUE, "Mutter", false},       // X11 under another window manager
      {TRUE, TRUE, "unknown", false},      // X11 without a known window manager
      {TRUE, TRUE, nullptr, false},        // X11, no name reported
      {TRUE, TRUE, "gnome shell", false},  // the name must match exactly
      {TRUE, FALSE, nullptr, true},        // Wayland or another non-X11 screen
      {FALSE, FALSE, nullptr, true},       // no screen
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<bool>(my_application_wants_header_bar(c.hasScreen, c.isX11, c.wmName)),
              c.headerBar)
        << (c.wmName ? c.wmName : "(none)") << " x11=" << c.isX11;
  }
}

TEST(Launcher, NoArgumentsGiveTheAppAnEmptyList) {
  LauncherRun run = runLauncher({});
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.module.entered);
  EXPECT_EQ(run.module.arguments, "");
}

TEST(Launcher, ArgumentsArriveInOrderWithoutTheProgramName) {
  LauncherRun run = runLauncher({"--route", "/stock-detail?symbol=NABIL", "two words", ""});
  ASSERT_TRUE(run.module.entered);
  EXPECT_EQ(run.module.arguments, "[--route]|[/stock-detail?symbol=NABIL]|[two words]|[]");
}

TEST(Launcher, TheWindowChannelIsAnswered) {
  LauncherRun run = runLauncher({});
  ASSERT_TRUE(run.module.entered);
  EXPECT_EQ(run.module.windowReply, "success");
}

TEST(Launcher, WindowShowsOnlyAfterTheFirstFrame) {
  LauncherRun run = runLauncher({});
  ASSERT_TRUE(run.hadWindow);
  ASSERT_TRUE(run.module.entered);
  EXPECT_FALSE(run.module.visibleAtEntry) << "the window was shown before the app drew anything";
  EXPECT_FALSE(run.module.visibleBeforeRelease)
      << "the window was shown while the app held its first frame back";
  EXPECT_TRUE(run.becameVisible);
  EXPECT_EQ(run.width, 1280);
  EXPECT_EQ(run.height, 720);
  // The icon is looked up after the window shows, not before its first frame.
  EXPECT_FALSE(run.iconAtShow);
  EXPECT_TRUE(run.icon);
  EXPECT_EQ(run.iconWidth, 256) << "the logo is decoded at the size a desktop shows";
}

// Under a decimal-comma locale the app still writes and reads numbers with a point; the other
// categories stay the user's.
TEST(Launcher, NumbersKeepThePointUnderADecimalCommaLocale) {
  const std::string before = setlocale(LC_ALL, nullptr);
  const char* comma = setlocale(LC_ALL, "de_DE.utf8");
  if (comma == nullptr) GTEST_SKIP() << "no de_DE.utf8 locale on this machine";
  g_setenv("LC_ALL", "de_DE.utf8", TRUE);
  LauncherRun run = runLauncher({});
  const std::string time = setlocale(LC_TIME, nullptr);
  g_unsetenv("LC_ALL");
  setlocale(LC_ALL, before.c_str());
  ASSERT_TRUE(run.module.entered);
  EXPECT_EQ(run.module.number, "1234.50|100.250000");
  EXPECT_EQ(time, "de_DE.utf8");
}

TEST(Launcher, PlainTitleUnderAnX11WindowManagerOtherThanGnomeShell) {
  // The test display runs without GNOME Shell.
  GdkScreen* screen = nullptr;
  if (gtk_init_check(nullptr, nullptr)) screen = gdk_screen_get_default();
  if (screen == nullptr) GTEST_SKIP() << "no display";
  LauncherRun run = runLauncher({});
  EXPECT_FALSE(run.headerBar);
  EXPECT_EQ(run.title, "Veltaro");
}

struct CapturedWarning {
  std::vector<std::string> messages;
};

TEST(Launcher, FailedRegistrationWarnsAndExitsWithOne) {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    GTEST_SKIP() << "registration can only fail on a session bus: run through scripts/test";
  }
  // Another application object of this process already holds the application's object path
  // on the bus, so this one cannot register.
  g_autoptr(GApplication) holder =
      g_application_new("app.zembrak.veltaro", G_APPLICATION_NON_UNIQUE);
  ASSERT_TRUE(g_application_register(holder, nullptr, nullptr));

  CapturedWarning captured;
  guint handler = g_log_set_handler(
      nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_FLAG_FATAL),
      [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
        static_cast<CapturedWarning*>(data)->messages.emplace_back(message);
      },
      &captured);
  LauncherRun run = runLauncher({});
  g_log_remove_handler(nullptr, handler);

  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(run.hadWindow);
  EXPECT_FALSE(run.module.entered);
  ASSERT_EQ(captured.messages.size(), 1u);
  EXPECT_EQ(captured.messages[0].rfind("Failed to register: ", 0), 0u) << captured.messages[0];
}

}  // namespace
