// A bare gtkmm window, as a person would write the smallest desktop app: an application, a
// 1280 x 720 window with one label. The start-up benchmark starts it beside the real program and
// compares their times to the first painted frame and their resident memory. It prints
// "bare-first-frame <TAB> monotonic clock (us)" when its first frame is painted, then stays open.
#include <gtkmm.h>
#include <time.h>

#include <cstdio>

namespace {

long long monotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  auto app = Gtk::Application::create(argc, argv, "app.zembrak.veltaro.bare-window",
                                      Gio::APPLICATION_NON_UNIQUE);
  Gtk::Window window;
  window.set_title("Bare window");
  window.set_default_size(1280, 720);
  Gtk::Label label("A bare gtkmm window");
  window.add(label);
  label.show();
  static gulong handler = 0;
  window.signal_realize().connect([&window] {
    GdkFrameClock* clock = window.get_frame_clock()->gobj();
    handler = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c, gpointer) {
                                 std::printf("bare-first-frame\t%lld\n", monotonicMicros());
                                 std::fflush(stdout);
                                 g_signal_handler_disconnect(c, handler);
                               }),
                               nullptr);
  });
  return app->run(window);
}
