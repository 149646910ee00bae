// Starts the real program under the test display and looks at its window from outside.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>

// Xlib's macros clash with gtest's names, so it comes after gtest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <string>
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
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && count == 1) {
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return pid;
}

// The mapped top-level window titled "Veltaro" that belongs to `pid`. Windows come and go while
// we look, so X errors are trapped rather than fatal.
Window findVeltaroWindowUnchecked(Display* display, long pid);

Window findVeltaroWindow(Display* display, long pid) {
  GdkDisplay* gdkDisplay = gdk_display_get_default();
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
      g_spawn_close_pid(pid);
    }
  }
};

GPid startVeltaro() {
  std::string program = veltaro::test::binDir() + "/veltaro";
  std::vector<char*> argv = {program.data(), nullptr};
  GPid pid = 0;
  g_autoptr(GError) error = nullptr;
  gchar** env = g_get_environ();
  env = g_environ_setenv(env, "ASAN_OPTIONS", "detect_leaks=0", TRUE);
  EXPECT_TRUE(g_spawn_async(nullptr, argv.data(), env, G_SPAWN_DEFAULT, nullptr, nullptr, &pid,
                            &error))
      << (error ? error->message : "");
  g_strfreev(env);
  return pid;
}

TEST(LauncherWindow, TwoStartsOpenTwoWindowsAndTheWindowIsScreenshotted) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdkDisplay)) GTEST_SKIP() << "not an X11 display";
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);

  Started started;
  GPid first = startVeltaro();
  GPid second = startVeltaro();
  started.pids = {first, second};
  Window firstWindow = 0, secondWindow = 0;
  veltaro::test::pumpUntil(
      [&] {
        XSync(display, False);
        if (firstWindow == 0) firstWindow = findVeltaroWindow(display, first);
        if (secondWindow == 0) secondWindow = findVeltaroWindow(display, second);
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
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, attrs.width, attrs.height);
    ASSERT_NE(shot, nullptr);
    std::string dir = veltaro::test::outputDir() + "/screenshots";
    g_mkdir_with_parents(dir.c_str(), 0755);
    std::string file = dir + "/launcher-window.png";
    EXPECT_TRUE(gdk_pixbuf_save(shot, file.c_str(), "png", nullptr, nullptr));
    // The view's background is black where the app draws nothing.
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    EXPECT_EQ(pixels[0] + pixels[1] + pixels[2], 0) << "top-left pixel is not black";
    g_object_unref(shot);
  }
}

}  // namespace
