#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/core/services/crash_log.h"
#include "app/core/ui/app_root.h"
#include "tests/support/test_paths.h"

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

}  // namespace
}  // namespace veltaro
