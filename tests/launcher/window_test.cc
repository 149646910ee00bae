// Starts the real program under the test display and looks at its window from outside.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Xlib's macros clash with gtest's names, so it comes after gtest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_paths.h"

namespace {

// The pid that a top-level window's owner recorded, or 0.
long windowPid(Display* display, Window window) {
  Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && count == 1) {
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return pid;
}

// The mapped top-level window titled "Veltaro" that belongs to `pid`. Windows come and go while
// we look, so X errors are trapped rather than fatal.
Window findVeltaroWindowUnchecked(Display* display, long pid);

Window findVeltaroWindow(GdkDisplay* gdkDisplay, long pid) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  gdk_x11_display_error_trap_push(gdkDisplay);
  Window found = findVeltaroWindowUnchecked(display, pid);
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
  return found;
}

Window findVeltaroWindowUnchecked(Display* display, long pid) {
  Window root = DefaultRootWindow(display), parent, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, children[i], &attrs) || attrs.map_state != IsViewable) {
      continue;
    }
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (std::string(name) == "Veltaro" && windowPid(display, children[i]) == pid) {
        found = children[i];
      }
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Stops the started programs however the test ends.
struct Started {
  std::vector<GPid> pids;
  ~Started() {
    for (GPid pid : pids) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      g_spawn_close_pid(pid);
    }
  }
};

// An X display of this test's own, so that windows of tests running beside it cannot cover the
// window it looks at.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    std::vector<const char*> argv = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                                     "1600x900x24", "-nolisten",  "tcp",      nullptr};
    g_autoptr(GError) error = nullptr;
    bool spawned = g_spawn_async(
        nullptr, const_cast<char**>(argv.data()), nullptr,
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_LEAVE_DESCRIPTORS_OPEN |
                                 G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                 G_SPAWN_STDERR_TO_DEV_NULL),
        nullptr, nullptr, &pid_, &error);
    close(fds[1]);
    if (spawned) {
      // Xvfb writes its display number once it accepts connections.
      std::string number;
      struct pollfd p = {fds[0], POLLIN, 0};
      char c;
      while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
      if (!number.empty()) name_ = ":" + number;
    }
    close(fds[0]);
    if (!name_.empty()) display_ = gdk_display_open(name_.c_str());
  }
  ~PrivateDisplay() {
    if (display_ != nullptr) gdk_display_close(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      g_spawn_close_pid(pid_);
    }
  }
  const std::string& name() const { return name_; }
  GdkDisplay* display() const { return display_; }

 private:
  GPid pid_ = 0;
  std::string name_;
  GdkDisplay* display_ = nullptr;
};

GPid startVeltaro(const std::string& displayName) {
  std::string program = veltaro::test::binDir() + "/veltaro";
  std::vector<char*> argv = {program.data(), nullptr};
  GPid pid = 0;
  g_autoptr(GError) error = nullptr;
  gchar** env = g_get_environ();
  env = g_environ_setenv(env, "ASAN_OPTIONS", "detect_leaks=0", TRUE);
  env = g_environ_setenv(env, "DISPLAY", displayName.c_str(), TRUE);
  EXPECT_TRUE(g_spawn_async(nullptr, argv.data(), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                            &pid, &error))
      << (error ? error->message : "");
  g_strfreev(env);
  return pid;
}

TEST(LauncherWindow, TwoStartsOpenTwoWindowsAndTheWindowIsScreenshotted) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) GTEST_SKIP() << "not an X11 display";
  PrivateDisplay privateDisplay;
  ASSERT_NE(privateDisplay.display(), nullptr) << "could not start a display of the test's own";
  GdkDisplay* gdkDisplay = privateDisplay.display();
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);

  Started started;
  GPid first = startVeltaro(privateDisplay.name());
  GPid second = startVeltaro(privateDisplay.name());
  started.pids = {first, second};
  Window firstWindow = 0, secondWindow = 0;
  veltaro::test::pumpUntil(
      [&] {
        XSync(display, False);
        if (firstWindow == 0) firstWindow = findVeltaroWindow(gdkDisplay, first);
        if (secondWindow == 0) secondWindow = findVeltaroWindow(gdkDisplay, second);
        if (firstWindow == 0 || secondWindow == 0) g_usleep(50 * 1000);
        return firstWindow != 0 && secondWindow != 0;
      },
      90000);
  EXPECT_NE(firstWindow, 0u) << "the first start showed no window";
  EXPECT_NE(secondWindow, 0u) << "the second start did not run as its own instance";

  if (firstWindow != 0) {
    g_usleep(2000 * 1000);  // let it finish drawing
    XWindowAttributes attrs;
    XGetWindowAttributes(display, firstWindow, &attrs);
    EXPECT_EQ(attrs.width, 1280);
    EXPECT_EQ(attrs.height, 720);
    // Read the screen where the window is: what a person sees.
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, firstWindow, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(gdkDisplay));
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, x, y, attrs.width, attrs.height);
    ASSERT_NE(shot, nullptr);
    std::string dir = veltaro::test::outputDir() + "/screenshots";
    g_mkdir_with_parents(dir.c_str(), 0755);
    std::string file = dir + "/launcher-window.png";
    EXPECT_TRUE(gdk_pixbuf_save(shot, file.c_str(), "png", nullptr, nullptr));
    g_object_unref(shot);
  }

  // Asked to end by the desktop (SIGTERM) or a terminal (SIGINT), each closes its window and
  // ends as on Ctrl+Q, writing what it still holds, not killed where it stands.
  const std::pair<GPid, int> asks[] = {{first, SIGTERM}, {second, SIGINT}};
  for (const auto& [pid, signum] : asks) {
    kill(pid, signum);
    int status = -1;
    if (veltaro::test::pumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000)) {
      std::erase(started.pids, pid);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "signal " << signum << ": status " << status;
  }
}

}  // namespace
