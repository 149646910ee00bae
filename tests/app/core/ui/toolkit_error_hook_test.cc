#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/scrollbar.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/core/services/app_logger.h"
#include "app/core/services/crash_log.h"
#include "app/core/ui/app_root.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A toolkit critical is a fault to fix, not a crash: the app runs on, so it is logged as a
// warning and never written to the crash log as fatal.
TEST(ToolkitErrorHook, ACriticalIsAWarningNotAFatalCrashRecord) {
  test::TempDir dir;
  CrashLog::reset();
  CrashLog::init(dir.path(), dir.path());
  ui::installToolkitErrorHook();
  g_log("Gtk", G_LOG_LEVEL_CRITICAL, "gtk_widget_draw: assertion '%s' failed",
        "!widget->priv->alloc_needed");
  const auto path = CrashLog::crashLogPath();
  std::string crash;
  if (path) {
    std::ifstream in(*path);
    std::stringstream s;
    s << in.rdbuf();
    crash = s.str();
  }
  EXPECT_EQ(crash.find("FATAL"), std::string::npos) << crash;
  CrashLog::reset();
}

class Warnings : public LogSink {
 public:
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string& t) override { lines.push_back(t); }
  void error(const std::string&, const std::optional<std::string>&,
             const std::optional<std::string>&) override {}
  int count(const std::string& part) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  std::vector<std::string> lines;
};

// GTK logs its own criticals structured, past every g_log_set_handler handler; the hook sees
// those and the older kind (a failed argument check) alike, each once.
TEST(ToolkitErrorHook, GtksStructuredAndPlainCriticalsAreLoggedOnce) {
  test::UiTester t({.width = 200, .height = 200});
  auto* bar = Gtk::make_managed<Gtk::Scrollbar>();
  t.mount(bar);
  auto warnings = std::make_shared<Warnings>();
  AppLogger::setSinkForTesting(warnings);
  ui::installToolkitErrorHook();

  GtkAllocation belowItsMinimum{0, 0, 10, 1};
  gtk_widget_size_allocate(GTK_WIDGET(bar->gobj()), &belowItsMinimum);
  gtk_widget_set_size_request(nullptr, 1, 1);
  AppLogger::setSinkForTesting(nullptr);

  std::string all;
  for (const auto& l : warnings->lines) all += l + "\n";
  EXPECT_EQ(warnings->count("Toolkit critical: Gtk: gtk_box_gadget_distribute"), 1) << all;
  EXPECT_EQ(warnings->count("Toolkit critical: Gtk: gtk_widget_set_size_request"), 1) << all;
}

}  // namespace
}  // namespace veltaro
