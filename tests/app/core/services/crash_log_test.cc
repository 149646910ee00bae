#include "app/core/services/crash_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <glib.h>
#include <fstream>
#include <sstream>

#include "app/core/services/app_logger.h"
#include "app/core/services/log_redaction.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

bool fullMatch(const std::string& text, const std::string& pattern) {
  return g_regex_match_simple(("^" + pattern + "$").c_str(), text.c_str(),
                              static_cast<GRegexCompileFlags>(0), static_cast<GRegexMatchFlags>(0));
}

const char* kStamp = R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(\d{3})?)";

class CrashLogTest : public ::testing::Test {
 protected:
  void TearDown() override { CrashLog::reset(); }
  test::TempDir dir;
};

TEST_F(CrashLogTest, BothLogsGoToTheSupportFolderAndAppendAcrossRuns) {
  const std::string support = dir.path() + "/data/app.zembrak.veltaro";
  CrashLog::init(support, dir.path() + "/tmp");
  EXPECT_EQ(CrashLog::startupLogPath(), support + "/veltaro_startup.log");
  EXPECT_EQ(CrashLog::crashLogPath(), support + "/veltaro_crash.log");
  CrashLog::info("Main entered");
  CrashLog::init(support, dir.path() + "/tmp");  // a second run
  const auto got = lines(readFile(*CrashLog::startupLogPath()));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(
      fullMatch(got[0], ("\\[" + std::string(kStamp) + "\\] CrashLog initialized at " + support)));
  EXPECT_TRUE(fullMatch(got[1], ("\\[" + std::string(kStamp) + "\\] Main entered")));
  struct stat st {};
  ASSERT_EQ(::stat(CrashLog::startupLogPath()->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(CrashLogTest, UnwritableSupportFolderFallsBackToAPrivateTempFolder) {
  const std::string blocker = dir.path() + "/file";
  std::ofstream(blocker) << "x";
  const std::string tempBase = dir.path() + "/tmp";
  ::mkdir(tempBase.c_str(), 0777);
  CrashLog::init(blocker + "/app", tempBase);
  ASSERT_TRUE(CrashLog::startupLogPath());
  const std::string privateDir = tempBase + "/veltaro-" + std::to_string(::getuid());
  EXPECT_EQ(*CrashLog::startupLogPath(), privateDir + "/veltaro_startup.log");
  struct stat st {};
  ASSERT_EQ(::lstat(privateDir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(readFile(*CrashLog::startupLogPath()).find("CrashLog initialized at " + privateDir),
            std::string::npos);
}

TEST_F(CrashLogTest, AForeignLinkInTheTempFolderIsRefusedAndNothingIsWritten) {
  const std::string tempBase = dir.path() + "/tmp";
  ::mkdir(tempBase.c_str(), 0777);
  const std::string target = dir.path() + "/elsewhere";
  ::mkdir(target.c_str(), 0700);
  ::symlink(target.c_str(), (tempBase + "/veltaro-" + std::to_string(::getuid())).c_str());
  CrashLog::init(dir.path() + "/nofolder\n/../x", tempBase);
  // The support folder here is creatable, so make it fail: a file in the way.
  std::ofstream(dir.path() + "/blocked") << "x";
  CrashLog::init(dir.path() + "/blocked/app", tempBase);
  EXPECT_FALSE(CrashLog::startupLogPath());
  CrashLog::info("console only");  // must not write anywhere
  EXPECT_FALSE(std::ifstream(target + "/veltaro_startup.log").good());
}

TEST_F(CrashLogTest, CrashBlockFormatWithAndWithoutStack) {
  CrashLog::init(dir.path() + "/app", dir.path());
  CrashLog::record("uncaught zone error", std::string_view("boom"));
  CrashLog::record("ToolkitError", std::string_view("bad layout"), std::string("#0 a\n#1 b"));
  const auto got = lines(readFile(*CrashLog::crashLogPath()));
  ASSERT_EQ(got.size(), 4u + 7u);
  EXPECT_EQ(got[0], std::string(40, '='));
  EXPECT_TRUE(
      fullMatch(got[1], ("\\[" + std::string(kStamp) + "\\] FATAL during: uncaught zone error")));
  EXPECT_TRUE(got[2].starts_with("Platform: linux "));
  EXPECT_EQ(got[3], "Error: boom");
  EXPECT_EQ(got[4], std::string(40, '='));
  EXPECT_EQ(got[7], "Error: bad layout");
  EXPECT_EQ(got[8], "Stack:");
  EXPECT_EQ(got[9], "#0 a");
  EXPECT_EQ(got[10], "#1 b");
}

TEST_F(CrashLogTest, InfoBeforeInitWritesNothing) {
  CrashLog::info("early");
  EXPECT_FALSE(CrashLog::startupLogPath());
}

TEST(LogRedaction, HidesPersonalDataAndSecrets) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"UserRepository: signed in ram@example.com", "UserRepository: signed in [email]"},
      {"User state is loaded: UserModel(email: ram@mail_box.com, uid: 1)",
       "User state is loaded: UserModel(email: [email], uid: 1)"},
      {"to sita.rai+x@sub.example.123", "to [email]"},
      {"version 1.2.3 at host:8080", "version 1.2.3 at host:8080"},
      {"Authorization: Bearer abc.def-123", "Authorization: Bearer [redacted]"},
      {"token eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig_nature", "token [token]"},
      {R"(body {"password":"hunter2","pin": "1234"})",
       R"(body {"password":"[redacted]","pin": "[redacted]"})"},
      {"login password=hunter2&user=x", "login password=[redacted]&user=x"},
      {"call 9841234567 or +977 9801234567", "call [phone] or [phone]"},
      {"StockRepository: loaded 212 stocks at 1767600000000",
       "StockRepository: loaded 212 stocks at 1767600000000"},
      {"[2026-01-05T15:00:00.123] Main entered", "[2026-01-05T15:00:00.123] Main entered"},
      // Field names and schemes in any case, beside text beyond ASCII.
      {"Pin=4321 set", "Pin=[redacted] set"},
      {R"({"API_KEY": "k1"})", R"({"API_KEY": "[redacted]"})"},
      {"AUTHORIZATION: BEARER xyz", "AUTHORIZATION: BEARER [redacted]"},
      {"NEPSE ▲1.2% · Token: abc", "NEPSE ▲1.2% · Token: [redacted]"},
      {"ChartNotifier: market open -> open, asOf=2026-01-05 15:00",
       "ChartNotifier: market open -> open, asOf=2026-01-05 15:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(redactLogText(c.in), c.out) << c.in;
}

class RecordingSink : public LogSink {
 public:
  void log(const std::string& t) override { lines.push_back("log " + t); }
  void info(const std::string& t) override { lines.push_back("info " + t); }
  void warning(const std::string& t) override { lines.push_back("warning " + t); }
  void error(const std::string& t, const std::optional<std::string>& e,
             const std::optional<std::string>& s) override {
    lines.push_back("error " + t + " | " + e.value_or("-") + " | " + (s ? "stack" : "-"));
  }
  std::vector<std::string> lines;
};

TEST(AppLogger, LevelsReachTheirChannels) {
  auto sink = std::make_shared<RecordingSink>();
  AppLogger::setSinkForTesting(sink);
  AppLogger::d("Quiet: never");
  AppLogger::i("Stock: x");
  AppLogger::w("Stock: careful", std::make_exception_ptr(std::runtime_error("why")));
  AppLogger::e("Stock: failed", std::make_exception_ptr(std::runtime_error("disk full")),
               std::string("#0 f"));
  AppLogger::e("Stock: plain");
  AppLogger::setSinkForTesting(nullptr);
  EXPECT_EQ(sink->lines, (std::vector<std::string>{
                             "info AppLogger: Stock: x",
                             "warning AppLogger: Stock: careful",
                             "error AppLogger: Stock: failed | disk full | stack",
                             "error AppLogger: Stock: plain | - | -",
                         }));
}

TEST(AppLogger, RepeatedLinesAreLimitedPerWindowAndTheGapIsCounted) {
  auto sink = std::make_shared<RecordingSink>();
  AppLogger::setSinkForTesting(sink);
  auto now = std::chrono::steady_clock::time_point{};
  Logger::setRepeatClockForTesting([&] { return now; });
  for (int i = 0; i < 1000; ++i) {
    AppLogger::i("SSE[/sse/market] reconnecting in 0ms");
    AppLogger::w("SSE[/sse/market] socket closed by server");
  }
  AppLogger::i("SSE[/sse/market] connecting");  // another line has its own allowance
  EXPECT_EQ(sink->lines.size(), 2u * Logger::kRepeatBurst + 1);
  now += Logger::kRepeatWindow;
  AppLogger::i("SSE[/sse/market] reconnecting in 0ms");
  Logger::setRepeatClockForTesting({});
  AppLogger::setSinkForTesting(nullptr);
  EXPECT_EQ(sink->lines.back(),
            "info AppLogger: SSE[/sse/market] reconnecting in 0ms (the same "
            "line 990 more times before)");
}

// Each fatal signal, raised in a child that logs to `dir`, leaves one block naming it and the
// route (without its query), and ends the child as the signal would.
TEST_F(CrashLogTest, AFatalSignalWritesItsBlockAndEndsTheProcessAsTheSignalWould) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGSEGV, "SIGSEGV"},
               {SIGBUS, "SIGBUS"},
               {SIGFPE, "SIGFPE"},
               {SIGILL, "SIGILL"},
               {SIGABRT, "SIGABRT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir.path() + "/" + c.name;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CrashLog::init(folder, dir.path() + "/tmp");
      CrashLog::setCurrentRoute("/stock/NABIL?tab=chart");
      CrashLog::setCurrentRoute("/auth/action?oob-code=secret-code");
      CrashLog::installFatalSignalHandlers();
      ::raise(c.signal);
      ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal);
    const std::string text = readFile(folder + "/veltaro_crash.log");
    const auto got = lines(text);
    ASSERT_GE(got.size(), 5u) << text;
    EXPECT_EQ(got[0], std::string(40, '='));
    EXPECT_TRUE(fullMatch(
        got[1], std::string("\\[") + kStamp + "\\] FATAL during: fatal signal on /auth/action"))
        << got[1];
    EXPECT_TRUE(fullMatch(got[2], "Platform: linux .+")) << got[2];
    EXPECT_EQ(got[3].rfind(std::string("Error: ") + c.name + " (", 0), 0u) << got[3];
    EXPECT_EQ(got[4], "Stack:");
    EXPECT_GE(got.size(), 6u) << "a backtrace follows";
    EXPECT_EQ(text.find("secret-code"), std::string::npos);
  }
}

// A library that puts its own handler over ours and passes on the faults it does not claim (as a
// web engine does) still sees the process end, with one block written: the signal comes back
// to the toolkit's default, not to the library's handler and then ours again.
struct sigaction libraryPrevious {};
void libraryHandler(int sig) {
  if (libraryPrevious.sa_handler != SIG_DFL && libraryPrevious.sa_handler != SIG_IGN) {
    libraryPrevious.sa_handler(sig);
  }
}

TEST_F(CrashLogTest, AFatalSignalPassedOnByAnotherHandlerStillEndsTheProcess) {
  const std::string folder = dir.path() + "/chained";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);  // the old fault went round for ever: end it as a failure
    CrashLog::init(folder, dir.path() + "/tmp");
    CrashLog::installFatalSignalHandlers();
    struct sigaction library {};
    library.sa_handler = libraryHandler;
    sigemptyset(&library.sa_mask);
    ::sigaction(SIGSEGV, &library, &libraryPrevious);
    ::raise(SIGSEGV);
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  const std::string text = readFile(folder + "/veltaro_crash.log");
  std::size_t blocks = 0;
  for (const auto& line : lines(text)) blocks += line == std::string(40, '=') ? 1 : 0;
  EXPECT_EQ(blocks, 1u) << text.substr(0, 2000);
}

}  // namespace
}  // namespace veltaro
