// Starts the real program with no usable keyring and reads its console: start-up must get past
// the cloud services to the first page (sign-in, as nobody can be signed in) instead of waiting
// on the keyring: with no session bus, with a bus that has no Secret Service, and with one whose
// Secret Service never answers (a locked collection whose unlock prompt cannot show).
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace {

// A child process whose standard output is read line by line.
class Child {
 public:
  Child(std::vector<std::string> args, const std::vector<std::pair<std::string, std::string>>& env,
        bool quietErrors = false) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    gchar** envp = g_get_environ();
    for (const auto& [name, value] : env) {
      envp = value.empty() ? g_environ_unsetenv(envp, name.c_str())
                           : g_environ_setenv(envp, name.c_str(), value.c_str(), TRUE);
    }
    g_autoptr(GError) error = nullptr;
    auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                          (quietErrors ? G_SPAWN_STDERR_TO_DEV_NULL : 0));
    started_ = g_spawn_async_with_pipes(nullptr, argv.data(), envp, flags, nullptr, nullptr, &pid_,
                                        nullptr, &out_, nullptr, &error);
    g_strfreev(envp);
    if (!started_) {
      ADD_FAILURE() << "could not start " << args[0] << ": " << (error ? error->message : "");
      return;
    }
    fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
  }
  ~Child() {
    if (!started_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
    close(out_);
  }

  // Reads output until a line holding `text` arrives, the output ends or `timeoutMs` pass.
  bool waitForLine(const std::string& text, int timeoutMs) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
    while (started_) {
      for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        lines_.push_back(line);
        if (line.find(text) != std::string::npos) return true;
      }
      const gint64 left = (deadline - g_get_monotonic_time()) / 1000;
      if (left <= 0) return false;
      struct pollfd p = {out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n == 0) return false;  // the program ended
      if (n > 0) pending_.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
  }

  // Everything read so far, for failure messages.
  std::string transcript() const {
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    return all;
  }

 private:
  bool started_ = false;
  GPid pid_ = 0;
  int out_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
};

// A session bus of the test's own that offers no services: there is no Secret Service on it.
class BareSessionBus {
 public:
  explicit BareSessionBus(const std::string& dir) {
    const std::string config = dir + "/bus.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" << dir
                          << R"(</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    daemon_ =
        std::make_unique<Child>(std::vector<std::string>{"dbus-daemon", "--config-file=" + config,
                                                         "--nofork", "--print-address"},
                                std::vector<std::pair<std::string, std::string>>{}, true);
    if (daemon_->waitForLine("unix:", 30000)) {
      address_ = daemon_->transcript();
      while (!address_.empty() && address_.back() == '\n') address_.pop_back();
    }
  }
  const std::string& address() const { return address_; }

 private:
  std::unique_ptr<Child> daemon_;
  std::string address_;
};

TEST(LauncherWithoutKeyring, StartUpReachesTheFirstPageWhateverTheKeyringDoes) {
  if (g_getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  veltaro::test::TempDir dir;
  g_mkdir_with_parents((dir.path() + "/bare").c_str(), 0700);
  g_mkdir_with_parents((dir.path() + "/silent").c_str(), 0700);
  BareSessionBus bare(dir.path() + "/bare");
  BareSessionBus silent(dir.path() + "/silent");
  ASSERT_FALSE(bare.address().empty()) << "could not start a session bus of the test's own";
  ASSERT_FALSE(silent.address().empty()) << "could not start a session bus of the test's own";
  g_autofree gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  g_autofree gchar* exeDir = g_path_get_dirname(exe);
  Child service({std::string(exeDir) + "/silent_secret_service"},
                {{"DBUS_SESSION_BUS_ADDRESS", silent.address()}});
  ASSERT_TRUE(service.waitForLine("ready", 30000)) << "the silent Secret Service did not start";

  struct Case {
    const char* name;
    std::string busAddress;
  };
  const Case cases[] = {
      {"no session bus", "unix:path=" + dir.path() + "/nobody-listens-here"},
      {"a session bus without a keyring", bare.address()},
      {"a keyring that never answers", silent.address()},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A home of its own, so nothing of an earlier run (a saved session) is found.
    const std::string home = dir.path() + "/home" + std::to_string(++round);
    g_mkdir_with_parents((home + "/runtime").c_str(), 0700);
    Child app({veltaro::test::binDir() + "/veltaro"}, {{"DBUS_SESSION_BUS_ADDRESS", c.busAddress},
                                                       {"GNOME_KEYRING_CONTROL", ""},
                                                       {"HOME", home},
                                                       {"XDG_DATA_HOME", home + "/data"},
                                                       {"XDG_CONFIG_HOME", home + "/config"},
                                                       {"XDG_CACHE_HOME", home + "/cache"},
                                                       {"XDG_RUNTIME_DIR", home + "/runtime"},
                                                       {"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_TRUE(app.waitForLine("STARTUP: bootstrap: runApp starting", 120000)) << app.transcript();
    EXPECT_TRUE(app.waitForLine("User state is not authenticated", 120000)) << app.transcript();
  }
}

}  // namespace
