// A bare gtkmm window, as a person would write the smallest desktop app: an application, a
// 1280 x 720 window with one label. The start-up benchmark starts it beside the real program and
// compares their times to the first painted frame and their resident memory. It prints
// "bare-first-frame <TAB> monotonic clock (us)" when its first frame is painted, then stays open.
//
// Built with VELTARO_WITH_LIBRARIES (startup_floor_window), the same window also does the least
// the program's own start does with the libraries it needs there, and nothing else: the HTTP
// client set up and one request made (to a closed port), a database file written, the crypto
// library set up, the keyring asked for a value, a tray icon shown and a text in each of the
// design's four weights. Its memory is the floor under the program's: what those libraries keep
// before any of the program's own code, data or widgets.
#include <gtkmm.h>
#include <time.h>

#include <cstdio>

#ifdef VELTARO_WITH_LIBRARIES
#include <curl/curl.h>
#include <libayatana-appindicator/app-indicator.h>
#include <libsecret/secret.h>
#include <sodium.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#endif

namespace {

long long monotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

#ifdef VELTARO_WITH_LIBRARIES
void useTheLibraries() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  if (CURL* request = curl_easy_init()) {
    curl_easy_setopt(request, CURLOPT_URL, "http://127.0.0.1:1/");
    curl_easy_perform(request);
    curl_easy_cleanup(request);
  }
  if (sodium_init() < 0) std::fprintf(stderr, "libsodium did not start\n");
  char folder[] = "/tmp/veltaro-floor-XXXXXX";
  if (mkdtemp(folder) != nullptr) {
    const std::string file = std::string(folder) + "/box.sqlite";
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
      sqlite3_exec(db,
                   "CREATE TABLE box(k TEXT PRIMARY KEY, v BLOB); INSERT INTO box VALUES('a', 'b');"
                   "SELECT * FROM box;",
                   nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    unlink(file.c_str());
    rmdir(folder);
  }
  static const SecretSchema schema = {
      "app.zembrak.veltaro.FloorWindow",
      SECRET_SCHEMA_NONE,
      {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  secret_password_lookup(
      &schema, nullptr,
      +[](GObject*, GAsyncResult* result, gpointer) {
        g_autoptr(GError) error = nullptr;
        secret_password_free(secret_password_lookup_finish(result, &error));
      },
      nullptr, "key", "session", nullptr);
  AppIndicator* tray = app_indicator_new("veltaro-floor-window", "applications-internet",
                                         APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  app_indicator_set_menu(tray, GTK_MENU(gtk_menu_new()));
  app_indicator_set_status(tray, APP_INDICATOR_STATUS_ACTIVE);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  auto app = Gtk::Application::create(argc, argv, "app.zembrak.veltaro.bare-window",
                                      Gio::APPLICATION_NON_UNIQUE);
  Gtk::Window window;
  window.set_title("Bare window");
  window.set_default_size(1280, 720);
#ifdef VELTARO_WITH_LIBRARIES
  Gtk::Box texts(Gtk::ORIENTATION_VERTICAL);
  Gtk::Label weights[4];
  const char* const kWeights[] = {"400", "500", "600", "700"};
  for (int i = 0; i < 4; ++i) {
    weights[i].set_markup(std::string("<span font_family='Inter' weight='") + kWeights[i] +
                          "'>A window with the program's libraries 1,234.56</span>");
    texts.pack_start(weights[i], false, false);
  }
  window.add(texts);
  texts.show_all();
  useTheLibraries();
#else
  Gtk::Label label("A bare gtkmm window");
  window.add(label);
  label.show();
#endif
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
