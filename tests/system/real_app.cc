#include "tests/system/real_app.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace veltaro::test {

namespace {

using Clock = std::chrono::steady_clock;

// Prints how long a step of a journey took when it took long, so that a slow journey's log shows
// where its time went.
class StepTimer {
 public:
  StepTimer(const char* what, std::string detail)
      : what_(what), detail_(std::move(detail)), start_(Clock::now()) {}
  ~StepTimer() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    if (ms >= 2000)
      std::fprintf(stderr, "journey step: %s %s took %lld ms\n", what_, detail_.c_str(),
                   static_cast<long long>(ms));
  }
  StepTimer(const StepTimer&) = delete;
  StepTimer& operator=(const StepTimer&) = delete;

 private:
  const char* what_;
  std::string detail_;
  Clock::time_point start_;
};

// Where a test's time goes (printed when its program is done with).
struct Tally {
  long long looks = 0, lookUs = 0, parseUs = 0, xdotools = 0, xdotoolUs = 0, pointers = 0,
            pointerUs = 0, sleepUs = 0;
};
Tally& tally() {
  static Tally t;
  return t;
}
long long usSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t).count();
}

void sleepMs(int ms) {
  tally().sleepUs += ms * 1000LL;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The fields of one tab-separated line, as views into it.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t tab = line.find('\t');
    parts.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return parts;
}

template <typename N>
N number(std::string_view text) {
  N value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A drawn text's line: "drawn\tX,Y,W,H\tRX,RY,RW,RH (or -)\tFAULTS\tTEXT".
template <typename Parts>
ShownWidget::Drawn parseDrawn(const Parts& p) {
  ShownWidget::Drawn d;
  auto four = [](std::string_view text, int* n) {
    for (int k = 0; k < 4; ++k) {
      const std::size_t comma = text.find(',');
      n[k] = number<int>(text.substr(0, comma));
      if (comma == std::string_view::npos) break;
      text.remove_prefix(comma + 1);
    }
  };
  int ink[4] = {0, 0, 0, 0}, room[4] = {0, 0, 0, 0};
  four(p[1], ink);
  if (p[2] != "-") four(p[2], room);
  d.x = ink[0], d.y = ink[1], d.width = ink[2], d.height = ink[3];
  d.roomX = room[0], d.roomY = room[1], d.roomWidth = room[2], d.roomHeight = room[3];
  d.faults = p[3];
  d.text = p[4];
  return d;
}

// A description runs to thousands of lines on a full page, read many times a second: read
// without streams.
WindowView parseView(const std::string& text) {
  WindowView v;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.empty()) continue;
    const auto p = splitTabs(line);
    if (p[0] == "count" && p.size() >= 3) {
      v.counts[std::string(p[1])] = number<long long>(p[2]);
    } else if (p[0] == "route" && p.size() >= 2) {
      std::istringstream route{std::string(p[1])};
      route >> v.location >> v.page >> v.depth;
      std::string paths;
      route >> paths;
      std::istringstream each(paths);
      for (std::string path; std::getline(each, path, ',');) v.stack.push_back(path);
    } else if (p[0] == "drawn" && p.size() >= 5) {
      if (!v.widgets.empty()) v.widgets.back().drawn.push_back(parseDrawn(p));
    } else if (p[0] == "window" && p.size() >= 4) {
      v.width = number<int>(p[1]);
      v.height = number<int>(p[2]);
      v.mapped = p[3] == "mapped";
    } else if (p.size() >= 7) {
      ShownWidget& w = v.widgets.emplace_back();
      w.depth = number<int>(p[0]);
      w.type = p[1];
      w.name = p[2];
      w.x = number<int>(p[3]);
      w.y = number<int>(p[4]);
      w.width = number<int>(p[5]);
      w.height = number<int>(p[6]);
      if (p.size() >= 8) w.text = p[7];
      if (p.size() >= 9) w.focused = p[8] == "focus";
      if (p.size() >= 10) w.value = p[9];
      if (p.size() >= 11) w.state = p[10];
    }
  }
  return v;
}

// A text field, plain or made through the C++ wrappers (gtkmm__GtkEntry).
bool isEntry(const ShownWidget& w) {
  return w.type == "GtkEntry" || w.type == "gtkmm__GtkEntry";
}

std::string readFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// Lines a sound run never writes; the sanitizers' reports run on for many lines, and the first
// names what happened.
std::string faultLinesOf(const std::string& log, std::string* crashDir = nullptr) {
  static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                       "runtime error:", "-CRITICAL **", "FATAL"};
  std::string found;
  std::istringstream in(log);
  std::string line;
  const std::string crashLogAt = "STARTUP: CrashLog initialized at ";
  while (std::getline(in, line)) {
    if (crashDir != nullptr && line.rfind(crashLogAt, 0) == 0)
      *crashDir = line.substr(crashLogAt.size());
    for (const char* mark : kMarks) {
      if (line.find(mark) != std::string::npos) {
        found += line + "\n";
        break;
      }
    }
  }
  return found;
}

}  // namespace

// ----- ShownWidget -----

bool ShownWidget::hasState(const std::string& word) const {
  std::istringstream words(state);
  for (std::string w; words >> w;) {
    if (w == word) return true;
  }
  return false;
}

std::string ShownWidget::stateValue(const std::string& key) const {
  std::istringstream words(state);
  const std::string prefix = key + ":";
  for (std::string w; words >> w;) {
    if (w.rfind(prefix, 0) == 0) return w.substr(prefix.size());
  }
  return {};
}

int ShownWidget::scrollOffset() const {
  std::istringstream words(state);
  for (std::string w; words >> w;) {
    if (w.rfind("scroll:", 0) == 0) return std::stoi(w.substr(7));
  }
  return -1;
}

// ----- WindowView -----

const ShownWidget* WindowView::withText(const std::string& text) const {
  for (const auto& w : widgets) {
    if (w.text == text && w.width > 0 && w.height > 0) return &w;
  }
  return nullptr;
}

const ShownWidget* WindowView::withTextEndingWith(const std::string& end) const {
  for (const auto& w : widgets) {
    if (w.width > 0 && w.height > 0 && w.text.size() >= end.size() &&
        w.text.compare(w.text.size() - end.size(), end.size(), end) == 0)
      return &w;
  }
  return nullptr;
}

const ShownWidget* WindowView::named(const std::string& name) const {
  for (const auto& w : widgets) {
    if (w.name == name && w.width > 0 && w.height > 0) return &w;
  }
  return nullptr;
}

std::vector<std::pair<std::string, bool>> WindowView::railEntries() const {
  std::vector<std::pair<std::string, bool>> entries;
  for (const auto& w : widgets) {
    if (!w.name.starts_with("rail-") || w.name.starts_with("rail-tool-")) continue;
    if (w.name == "rail-toggle" || w.name == "rail-initials") continue;
    if (w.width <= 0 || w.height <= 0) continue;
    entries.emplace_back(w.name.substr(5), w.hasState("selected"));
  }
  return entries;
}

const ShownWidget* WindowView::field(const std::string& key) const {
  const ShownWidget* best = nullptr;
  for (const auto& w : widgets) {
    if (!isEntry(w)) continue;
    if (w.name == key || w.text == key) return &w;
  }
  const ShownWidget* label = withText(key);
  if (label == nullptr) return nullptr;
  // The entry nearest below the label that shares its column.
  for (const auto& w : widgets) {
    if (!isEntry(w) || w.y < label->y) continue;
    if (w.x + w.width < label->x || w.x > label->x + label->width + 400) continue;
    if (best == nullptr || w.y < best->y) best = &w;
  }
  return best;
}

long long WindowView::count(const std::string& name) const {
  auto it = counts.find(name);
  return it == counts.end() ? 0 : it->second;
}

namespace {

// Whether a label's text says no more than a row's rank ("1", "#12", "3.").
bool rankOnly(const std::string& text) {
  return text.find_first_not_of("#0123456789. ") == std::string::npos;
}

bool covers(const ShownWidget& w, int x, int y) {
  return x >= w.x && x < w.x + w.width && y >= w.y && y < w.y + w.height;
}

}  // namespace

std::vector<ShownRow> WindowView::tableRows(const std::string& within) const {
  const ShownWidget* area = within.empty() ? nullptr : named(within);
  std::vector<ShownRow> rows;
  if (!within.empty() && area == nullptr) return rows;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const ShownWidget& row = widgets[i];
    if (!row.hasState("table-row") || row.width <= 0 || row.height <= 0) continue;
    const int y = row.centreY();
    if (y < 0 || y >= height || row.x + row.width <= 0 || row.x >= width) continue;
    if (area != nullptr && (y < area->y || y >= area->y + area->height)) continue;
    ShownRow shown{.row = &row};
    for (std::size_t j = i + 1; j < widgets.size() && widgets[j].depth > row.depth; ++j) {
      const ShownWidget& w = widgets[j];
      if (w.isLabel() && !w.text.empty() && !rankOnly(w.text)) {
        shown.name = w.text;
        break;
      }
    }
    if (!shown.name.empty()) rows.push_back(shown);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ShownRow& a, const ShownRow& b) { return a.row->y < b.row->y; });
  return rows;
}

bool WindowView::pointerHeldAt(int x, int y) const {
  for (const auto& w : widgets) {
    if (w.hasState("pointer-held") && covers(w, x, y)) return true;
  }
  return false;
}

// ----- RealApp -----

void RealApp::startDisplay() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("Xvfb: pipe failed");
  const pid_t parent = getpid();
  xvfb_ = fork();
  if (xvfb_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(fds[1], 3);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  pollfd pfd{fds[0], POLLIN, 0};
  while (poll(&pfd, 1, 30000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number;
}

RealApp::RealApp(RealAppOptions options) {
  startDisplay();
  // The backend's operator functions ask the program's account store, as scripts/run sets it up.
  std::vector<std::string> backendArgs = options.backendArgs;
  backendArgs.insert(backendArgs.end(),
                     {"--accounts-file", dir_.path() + "/data/cloud/cloud.sqlite"});
  backend_ = std::make_unique<SampleBackend>(backendArgs);
  backendArgs_ = backendArgs;
  probe_ = dir_.path() + "/window.txt";
  notes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notes_ >= 0 && inotify_add_watch(notes_, dir_.path().c_str(), IN_MOVED_TO) < 0) {
    ::close(notes_);
    notes_ = -1;
  }
  log_ = dir_.path() + "/veltaro.log";
  if (options.prepare) options.prepare(dataDir());
  asan_ = "detect_leaks=0";
  if (!options.asanOptions.empty()) asan_ += ":" + options.asanOptions;
  wrapper_ = options.wrapper;
  timeZone_ = options.timeZone;
  if (!options.deferStart) start();
}

void RealApp::stopBackend() {
  if (!backend_) return;
  backend_->stop();
  stoppedBackends_.push_back(std::move(backend_));
}

void RealApp::startBackend() {
  if (backend_ || stoppedBackends_.empty()) return;
  std::vector<std::string> args = backendArgs_;
  args.insert(args.end(), {"--port", std::to_string(stoppedBackends_.back()->port()),
                           "--id-token-key-file", stoppedBackends_.front()->idTokenKeyFile()});
  // The port may take a moment to be free again after the stop.
  for (int attempt = 0;; ++attempt) {
    try {
      backend_ = std::make_unique<SampleBackend>(args);
      return;
    } catch (const std::runtime_error&) {
      if (attempt >= 20) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }
}

void RealApp::start() {
  if (pid_ > 0) return;
  const std::string program = binDir() + "/veltaro";
  // With the backend stopped, the program starts on its address all the same (where it comes
  // back), trusting the key every backend of this test trusts.
  const SampleBackend& backend = backend_ ? *backend_ : *stoppedBackends_.back();
  const std::string keyFile = (backend_ ? *backend_ : *stoppedBackends_.front()).idTokenKeyFile();
  std::vector<std::string> args = wrapper_;
  args.insert(args.end(),
              {program, "--backend-url=" + backend.baseUrl(), "--data-dir=" + dataDir()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A description left by an earlier run is not this run's.
  for (const char* end : {"", ".asked", ".request"}) std::remove((probe_ + end).c_str());
  window_ = 0;
  status_ = -1;

  earlierFaults_ += faultLinesOf(readFile(log_));
  const int logFd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t parent = getpid();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  startedAt_ = static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (logFd >= 0) {
      dup2(logFd, STDOUT_FILENO);
      dup2(logFd, STDERR_FILENO);
    }
    setenv("VELTARO_UI_PROBE", probe_.c_str(), 1);
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("ASAN_OPTIONS", asan_.c_str(), 1);
    // The program signs its users' tokens with the backend's key, as scripts/run sets it up.
    setenv("VELTARO_ID_TOKEN_KEY_FILE", keyFile.c_str(), 1);
    unsetenv("VELTARO_BACKEND_URL");
    unsetenv("VELTARO_DATA_DIR");
    if (!timeZone_.empty()) setenv("TZ", timeZone_.c_str(), 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (logFd >= 0) ::close(logFd);
  if (pid_ < 0) throw std::runtime_error("cannot start " + program);
}

// Asks a child to end and reaps it, SIGKILL after five seconds. `again`: SIGTERM again every half
// second (Xvfb can take one between its look at the flag and its sleep, and then sleeps on with no
// client to wake it).
static void endChild(pid_t pid, int* status, bool again) {
  kill(pid, SIGTERM);
  for (int i = 1; i <= 50; ++i) {
    if (waitpid(pid, status, WNOHANG) == pid) return;
    sleepMs(100);
    if (again && i % 5 == 0) kill(pid, SIGTERM);
  }
  kill(pid, SIGKILL);
  waitpid(pid, status, 0);
}

void RealApp::stop() {
  if (pid_ <= 0) return;
  endChild(pid_, &status_, false);
  pid_ = -1;
}

RealApp::~RealApp() {
  const Tally& t = tally();
  std::printf(
      "real program: %lld looks (%lld ms answering, %lld ms reading), %lld xdotool runs "
      "(%lld ms), %lld pointer events (%lld ms), %lld ms in pauses\n",
      t.looks, t.lookUs / 1000, t.parseUs / 1000, t.xdotools, t.xdotoolUs / 1000, t.pointers,
      t.pointerUs / 1000, t.sleepUs / 1000);
  std::fflush(stdout);
  tally() = {};
  stop();
  if (const std::string faults = logFaults(); !faults.empty() && onLogFaults()) {
    onLogFaults()(faults);
  }
  if (x_ != nullptr) XCloseDisplay(x_);
  if (xvfb_ > 0) endChild(xvfb_, nullptr, true);
  if (notes_ >= 0) ::close(notes_);
  // The program's own log, for a failing run.
  std::ofstream(outputDir() + "/system-" + std::to_string(getpid()) + ".log") << readFile(log_);
}

bool RealApp::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    status_ = status;
    return false;
  }
  return true;
}

bool RealApp::grantOperator(const std::string& email) {
  const std::string grant = "'" + binDir() + "/veltaro-cloud-admin' grant '" + email +
                            "' --data-dir '" + dir_.path() + "/data/cloud' >/dev/null";
  return std::system(grant.c_str()) == 0;
}

std::function<void(const std::string&)>& RealApp::onLogFaults() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

std::string RealApp::logFaults() {
  return earlierFaults_ + faultLinesOf(readFile(log_));
}

std::string RealApp::problems() {
  std::string crashDir;
  std::string found = faultLinesOf(readFile(log_), &crashDir);
  if (!running() && status_ != -1) {
    if (WIFSIGNALED(status_)) {
      found += "the program ended on signal " + std::to_string(WTERMSIG(status_)) + "\n";
    } else if (WIFEXITED(status_)) {
      found += "the program ended with status " + std::to_string(WEXITSTATUS(status_)) + "\n";
    }
  }
  if (!crashDir.empty()) found += readFile(crashDir + "/veltaro_crash.log");
  return found;
}

WindowView RealApp::view() {
  // The program writes a first description when its probe is in place; only then may it be
  // asked (before that, the signal would end it).
  if (::access(probe_.c_str(), F_OK) != 0) return {};
  const std::string asked = probe_ + ".asked";
  std::remove(asked.c_str());
  std::rename(probe_.c_str(), asked.c_str());
  if (!running()) return {};
  const auto asking = Clock::now();
  ++tally().looks;
  // The answer is waited for as it lands (the program renames it into place), not looked for
  // every few milliseconds.
  drainNotes();
  painted_ = false;
  kill(pid_, SIGWINCH);
  const auto deadline = asking + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    if (::access(probe_.c_str(), F_OK) == 0) {
      tally().lookUs += usSince(asking);
      const auto parsing = Clock::now();
      WindowView v = parseView(readFile(probe_));
      tally().parseUs += usSince(parsing);
      return v;
    }
    if (!running()) return {};
    pollfd note{notes_, POLLIN, 0};
    if (notes_ < 0 || poll(&note, 1, 100) > 0) drainNotes();
    if (notes_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // No answer in time: the last one stays available for the next ask.
  std::rename(asked.c_str(), probe_.c_str());
  return {};
}

void RealApp::drainNotes() {
  if (notes_ < 0) return;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(notes_, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* note = reinterpret_cast<const inotify_event*>(buffer + at);
      if (note->len > 0 && std::string_view(note->name) == "window.txt.painted") painted_ = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + note->len);
    }
  }
}

void RealApp::pause(int minMs, int maxMs) {
  const auto began = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(minMs));
  const auto until = began + std::chrono::milliseconds(maxMs);
  drainNotes();
  while (!painted_ && notes_ >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd note{notes_, POLLIN, 0};
    if (poll(&note, 1, static_cast<int>(left)) <= 0) break;
    drainNotes();
  }
  if (notes_ < 0) std::this_thread::sleep_until(until);
  tally().sleepUs += usSince(began);
}

bool RealApp::waitFor(const std::function<bool(const WindowView&)>& ok, int timeoutMs,
                      WindowView* last) {
  const StepTimer timer("wait", "");
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    WindowView v = view();
    const bool done = ok(v);
    if (last != nullptr) *last = v;
    if (done) return true;
    if (Clock::now() > deadline || !running()) return false;
    pause();
  }
}

bool RealApp::waitForPaint(const WindowView& seen, int timeoutMs) {
  const StepTimer timer("paint", "");
  const long long frames = seen.count("frames");
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // A window at rest paints no frame of its own: each ask brings one.
    request("paint");
    if (view().count("frames") >= frames + 2) return true;
    if (Clock::now() > deadline || !running()) return false;
    pause(0, 50);
  }
}

bool RealApp::waitForText(const std::string& text, int timeoutMs) {
  return waitFor([&](const WindowView& v) { return v.withText(text) != nullptr; }, timeoutMs);
}

int RealApp::xdotool(const std::vector<std::string>& args, std::string* out) {
  std::string command = "DISPLAY=" + display_ + " xdotool";
  for (const auto& a : args) {
    std::string quoted = "'";
    for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += " " + quoted + "'";
  }
  const auto started = Clock::now();
  ++tally().xdotools;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  std::string text;
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  const int status = pclose(pipe);
  tally().xdotoolUs += usSince(started);
  if (out != nullptr) *out = text;
  return status;
}

unsigned long RealApp::windowId() {
  if (window_ != 0) return window_;
  std::string out;
  for (int i = 0; i < 100 && window_ == 0; ++i) {
    xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid_)}, &out);
    std::istringstream in(out);
    unsigned long id = 0;
    if (in >> id) window_ = id;
    if (window_ == 0) sleepMs(100);
  }
  return window_;
}

bool RealApp::waitForWindow(const std::string& title, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int held = 0;
  while (std::chrono::steady_clock::now() < until) {
    std::string found;
    xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(pid_), "--name",
             "^" + title + "$"},
            &found);
    unsigned long id = 0, has = 0;
    if (std::istringstream(found) >> id) {
      // The test display runs no window manager: the keyboard goes where it is given. A window
      // just mapped can lose it again while the toolkit settles it, so it must keep the keyboard
      // across two looks before keys are typed to it.
      std::string focused;
      xdotool({"getwindowfocus"}, &focused);
      if ((std::istringstream(focused) >> has) && has == id) {
        if (++held == 2) return true;
      } else {
        held = 0;
        xdotool({"windowfocus", "--sync", std::to_string(id)});
      }
    }
    sleepMs(300);
  }
  return false;
}

void RealApp::request(const std::string& line) {
  // Whole or not at all: written beside, then renamed into place.
  const std::string file = probe_ + ".request";
  // A request not yet taken stays: the program takes them all at its next description.
  std::ofstream(file + ".part") << readFile(file) << line << "\n";
  std::rename((file + ".part").c_str(), file.c_str());
}

void RealApp::resize(int width, int height) {
  xdotool(
      {"windowsize", std::to_string(windowId()), std::to_string(width), std::to_string(height)});
}

// A point outside the window is a test's mistake (a place read while the view still moved):
// said at once, instead of a pointer that stays where it was (xdotool takes "-4" for an option).
static void checkInWindow(const char* what, int x, int y) {
  if (x < 0 || y < 0) {
    throw std::runtime_error(std::string(what) + " outside the window at " + std::to_string(x) +
                             "," + std::to_string(y));
  }
}

void RealApp::click(int x, int y) {
  checkInWindow("click", x, y);
  pointerTo(x, y);
  pressButton(1);
}

void RealApp::pointTo(int x, int y) {
  checkInWindow("pointer", x, y);
  pointerTo(x, y);
}

Display* RealApp::xDisplay() {
  if (x_ == nullptr) {
    x_ = XOpenDisplay(display_.c_str());
    if (x_ == nullptr) throw std::runtime_error("no X display " + display_);
  }
  return x_;
}

// The pointer and its buttons are moved through the X server's test extension, as xdotool moves
// them, from this process: a run of xdotool costs a process start, tens of milliseconds on a busy
// machine, and a journey moves the pointer hundreds of times.
void RealApp::pointerTo(int x, int y) {
  const auto started = Clock::now();
  Display* d = xDisplay();
  int rootX = 0, rootY = 0;
  Window child = 0;
  const unsigned long window = windowId();
  if (window == 0 ||
      !XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child)) {
    throw std::runtime_error("pointer: no window of the program");
  }
  XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
  XSync(d, False);
  tally().pointerUs += usSince(started);
  ++tally().pointers;
}

void RealApp::pressButton(unsigned button) {
  const auto started = Clock::now();
  Display* d = xDisplay();
  XTestFakeButtonEvent(d, button, True, CurrentTime);
  XSync(d, False);
  // Held a moment, as a finger holds it (xdotool holds it as long).
  std::this_thread::sleep_for(std::chrono::milliseconds(12));
  XTestFakeButtonEvent(d, button, False, CurrentTime);
  XSync(d, False);
  tally().pointerUs += usSince(started);
  ++tally().pointers;
}

void RealApp::typeText(const std::string& text) {
  // "--" ends the options: a text such as "-5" is typed, not read as one.
  xdotool({"type", "--delay", "25", "--", text});
}

void RealApp::replaceText(const std::string& text) {
  xdotool({"key", "ctrl+a", "type", "--delay", "25", "--", text});
}

void RealApp::clearText() {
  xdotool({"key", "ctrl+a", "BackSpace"});
}

void RealApp::pasteText(const std::string& text) {
  Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) throw std::runtime_error("paste: no X display " + display_);
  const Window owner =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  const Atom texts[] = {XInternAtom(display, "UTF8_STRING", False), XA_STRING,
                        XInternAtom(display, "TEXT", False),
                        XInternAtom(display, "text/plain;charset=utf-8", False)};
  XSetSelectionOwner(display, clipboard, owner, CurrentTime);
  XFlush(display);
  const bool owned = XGetSelectionOwner(display, clipboard) == owner;
  if (owned) xdotool({"key", "ctrl+v"});
  // The program asks for the clipboard's targets, then for its text: answered until a moment
  // after the text went out.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  std::optional<Clock::time_point> served;
  while (owned && Clock::now() < deadline &&
         (!served || Clock::now() < *served + std::chrono::milliseconds(300))) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& asked = event.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.display = display;
      reply.requestor = asked.requestor;
      reply.selection = asked.selection;
      reply.target = asked.target;
      reply.time = asked.time;
      reply.property = None;
      const Atom property = asked.property != None ? asked.property : asked.target;
      if (asked.target == targets) {
        Atom offered[] = {targets, texts[0], texts[1], texts[2], texts[3]};
        XChangeProperty(display, asked.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(offered), std::size(offered));
        reply.property = property;
      } else if (std::find(std::begin(texts), std::end(texts), asked.target) != std::end(texts)) {
        XChangeProperty(display, asked.requestor, property, asked.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
        reply.property = property;
        served = Clock::now();
      }
      XSendEvent(display, asked.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
      XFlush(display);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XDestroyWindow(display, owner);
  XCloseDisplay(display);
  if (!owned) throw std::runtime_error("paste: the clipboard could not be taken");
}

void RealApp::key(const std::string& keysym) {
  xdotool({"key", keysym});
}

void RealApp::scroll(int x, int y, int notches) {
  checkInWindow("wheel", x, y);
  pointerTo(x, y);
  for (int i = 0; i < std::abs(notches); ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pressButton(notches < 0 ? 4 : 5);
  }
}

bool RealApp::scrollIntoView(const std::string& name, WindowView* last) {
  WindowView v;
  bool shown = false;
  for (int turn = 0; turn < 10 && !shown; ++turn) {
    v = view();
    const ShownWidget* w = v.named(name);
    if (w == nullptr) break;
    shown = w->y >= 0 && w->y + w->height <= v.height;
    if (shown) break;
    scroll(w->centreX(), v.height / 2, w->y < 0 ? -3 : 3);
    waitForPaint(view());
  }
  if (last != nullptr) *last = v;
  return shown;
}

bool RealApp::scrollTextIntoView(const std::string& text, int timeoutMs, WindowView* last) {
  // A wheel turned while the dialog still slides in can land beside it, on the barrier.
  int lastX = -1;
  return waitFor(
      [&](const WindowView& now) {
        const ShownWidget* w = now.withText(text);
        if (w == nullptr) return false;
        // In view above the window's bottom, or above a dialog's when it lies in one: below it
        // the dialog's scroller hides it, and a click there lands on the barrier.
        int bottom = now.height;
        for (const ShownWidget& m : now.widgets) {
          if (m.hasState("modal") && m.x <= w->x && w->x < m.x + m.width && m.y <= w->y) {
            bottom = std::min(bottom, m.y + m.height);
          }
        }
        if (w->y + w->height < bottom - 8) return true;
        const bool still = w->x == lastX;
        lastX = w->x;
        if (still) scroll(w->x + 10, now.height / 2, 3);
        return false;
      },
      timeoutMs, last);
}

bool RealApp::clickUntil(const std::string& textOrName,
                         const std::function<bool(const WindowView&)>& ok, int timeoutMs,
                         WindowView* last) {
  const StepTimer timer("click", textOrName);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  WindowView v;
  while (Clock::now() < deadline && running()) {
    v = view();
    const ShownWidget* w = v.withText(textOrName);
    if (w == nullptr) w = v.named(textOrName);
    // Only where it is on screen: a widget sliding in or scrolled away lies outside the window.
    const bool onScreen = w != nullptr && w->centreX() >= 0 && w->centreY() >= 0 &&
                          w->centreX() < v.width && w->centreY() < v.height;
    if (onScreen) {
      waitForPaint(v);
      // Where it is once painted: a sheet or dialog sliding in moves it, and a click where it
      // was lands on what lies under it (a barrier that closes the sheet).
      const int x = w->centreX(), y = w->centreY();
      WindowView now = view();
      const ShownWidget* there = now.withText(textOrName);
      if (there == nullptr) there = now.named(textOrName);
      if (there == nullptr || there->centreX() != x || there->centreY() != y) {
        v = now;
        continue;
      }
      click(x, y);
      if (waitFor(ok, 3000, &v)) {
        if (last != nullptr) *last = v;
        return true;
      }
    } else {
      pause(30, 200);
    }
  }
  if (last != nullptr) *last = v;
  return false;
}

bool RealApp::clickRow(const std::function<std::string(const std::vector<ShownRow>&)>& pick,
                       const std::function<bool(const WindowView&)>& ok, int timeoutMs,
                       WindowView* last, const std::string& within) {
  const StepTimer timer("click", "row");
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The row `pick` names among those of `v`, and the point of it to click: the middle of the part
  // of it in the window (and in `within`); nullptr when it is not shown.
  auto aimAt = [&](const WindowView& v, int* x, int* y) -> const ShownWidget* {
    const std::vector<ShownRow> rows = v.tableRows(within);
    if (rows.empty()) return nullptr;
    const std::string name = pick(rows);
    for (const ShownRow& r : rows) {
      if (name.empty() || r.name != name) continue;
      int left = std::max(0, r.row->x), right = std::min(v.width, r.row->x + r.row->width);
      if (const ShownWidget* area = within.empty() ? nullptr : v.named(within)) {
        left = std::max(left, area->x);
        right = std::min(right, area->x + area->width);
      }
      if (right <= left) return nullptr;
      *x = (left + right) / 2;
      *y = r.row->centreY();
      return r.row;
    }
    return nullptr;
  };
  WindowView v;
  while (Clock::now() < deadline && running()) {
    v = view();
    int x = 0, y = 0;
    if (aimAt(v, &x, &y) == nullptr) {
      pause(30, 200);
      continue;
    }
    waitForPaint(v);
    pointTo(x, y);
    // A live list says it has taken the pointer; one that does not reorder never does, and its
    // rows stand where they are after a short wait.
    WindowView arrived;
    waitFor([x, y](const WindowView& a) { return a.pointerHeldAt(x, y); }, 1500, &arrived);
    int atX = 0, atY = 0;
    const ShownWidget* row = aimAt(arrived, &atX, &atY);
    if (row == nullptr || !covers(*row, x, y)) continue;  // it moved on the way: aim again
    auto modals = [](const WindowView& w) {
      return std::count_if(w.widgets.begin(), w.widgets.end(),
                           [](const ShownWidget& s) { return s.width > 0 && s.hasState("modal"); });
    };
    const auto modalsBefore = modals(arrived);
    click(x, y);
    if (waitFor(ok, 3000, &v)) {
      if (last != nullptr) *last = v;
      return true;
    }
    // The click opened something that is not ready yet (a preview still loading): wait for it
    // there, since a second click on the row would land on what now covers it.
    if (modals(v) > modalsBefore) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      const bool done = left.count() > 0 && waitFor(ok, static_cast<int>(left.count()), &v);
      if (last != nullptr) *last = v;
      return done;
    }
  }
  if (last != nullptr) *last = v;
  return false;
}

bool RealApp::clickRow(std::size_t index, const std::function<bool(const WindowView&)>& ok,
                       int timeoutMs, WindowView* last, const std::string& within) {
  return clickRow(
      [index](const std::vector<ShownRow>& rows) {
        return index < rows.size() ? rows[index].name : std::string();
      },
      ok, timeoutMs, last, within);
}

bool RealApp::scrollToAndClickUntil(const std::string& text,
                                    const std::function<bool(const WindowView&)>& ok, int timeoutMs,
                                    WindowView* last) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto left = [&deadline] {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
  };
  WindowView v;
  while (left() > 0 && running()) {
    if (!scrollTextIntoView(text, left(), &v)) break;
    // A click tried for a few seconds; a link still out of view then is scrolled to again.
    if (clickUntil(text, ok, std::min(left(), 8000), &v)) {
      if (last != nullptr) *last = v;
      return true;
    }
  }
  if (last != nullptr) *last = v;
  return false;
}

bool RealApp::fill(const WindowView& seen, const std::string& field, const std::string& text,
                   std::string* problem) {
  const StepTimer timer("fill", field);
  // Where the field is now: the view may still have been moving when `seen` was taken.
  WindowView now = view();
  const ShownWidget* w = now.field(field);
  // A page still loading (an operator's page while the claim is checked) shows its field in a
  // moment: a person waits for it.
  if (w == nullptr &&
      waitFor([&](const WindowView& v) { return v.field(field) != nullptr; }, 10000, &now)) {
    w = now.field(field);
  }
  if (w == nullptr) w = seen.field(field);
  if (w == nullptr) {
    if (problem != nullptr) *problem = "no field '" + field + "'\n" + describe(now);
    return false;
  }
  // Where the field rests: a dialog that slides or grows in moves it from frame to frame, and a
  // click where it was a moment ago lands on what lies under it (the barrier, which closes the
  // dialog). The first click waits until two painted frames show it at one place.
  ShownWidget rest = *w;
  {
    const std::string key = rest.name.find("GtkEntry") == std::string::npos ? rest.name : "";
    for (int look = 0; look < 20; ++look) {
      waitForPaint(now, 5000);
      now = view();
      const ShownWidget* again = key.empty() ? now.field(field) : now.named(key);
      if (again == nullptr) break;
      const bool still = again->x == rest.x && again->y == rest.y && again->width == rest.width &&
                         again->height == rest.height;
      rest = *again;
      if (still) break;
    }
  }
  w = &rest;
  int x = w->centreX(), y = w->centreY();
  // The field's own name, where it has one: a click taken while the form was still moving can
  // focus the field that was under the pointer a moment ago (another field at the same place).
  const std::string name = w->name.find("GtkEntry") == std::string::npos ? w->name : "";
  auto isTheField = [&](const ShownWidget& shown) {
    return isEntry(shown) && (name.empty() || shown.name == name) && shown.x <= x &&
           x <= shown.x + shown.width && shown.y <= y && y <= shown.y + shown.height;
  };
  // Typing starts once the program has taken the click: the field has the keyboard focus.
  auto focused = [&](const WindowView& v) {
    for (const auto& shown : v.widgets) {
      if (isEntry(shown) && shown.focused) return isTheField(shown);
    }
    return false;
  };
  // What the field shows once the keys are in: the text, or one '*' a character when hidden.
  auto holds = [&](const WindowView& v, std::string* value) {
    for (const auto& shown : v.widgets) {
      if (!isTheField(shown)) continue;
      *value = shown.value;
      const bool hidden =
          !shown.value.empty() && shown.value.find_first_not_of('*') == std::string::npos;
      return shown.value == text || (hidden && shown.value.size() == text.size());
    }
    return false;
  };
  std::string held;
  for (int round = 0; round < 3; ++round) {
    // A click during a transition lands on the picture of the old view; click again, as a
    // person would, once it is over.
    bool ready = false;
    WindowView last;
    for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
      // Where the field is now: a page that is still filling moves it (a list that arrives
      // above it).
      if (attempt > 0) {
        const WindowView moved = view();
        const ShownWidget* again = name.empty() ? moved.field(field) : moved.named(name);
        if (again != nullptr) x = again->centreX(), y = again->centreY();
      }
      click(x, y);
      ready = waitFor(focused, 3000, &last);
    }
    if (!ready) {
      if (problem != nullptr) {
        *problem = "the field '" + field + "' took no focus (clicked at " + std::to_string(x) +
                   "," + std::to_string(y) + ")\n" + describe(last);
      }
      return false;
    }
    // What was there goes (a person corrects a field, or replaces what it holds, by selecting
    // all and typing again): typed after a text it already holds, the keys could never make it.
    if (round > 0 || !w->value.empty()) key("ctrl+a");
    typeText(text);
    if (waitFor([&](const WindowView& v) { return holds(v, &held); }, 10000)) return true;
    // Said in the test's output: a key lost or put elsewhere is worth knowing even when the
    // second try mends it.
    std::printf("fill: the field '%s' holds '%s' after typing '%s'\n", field.c_str(), held.c_str(),
                text.c_str());
    std::fflush(stdout);
  }
  if (problem != nullptr) *problem = "the field '" + field + "' holds '" + held + "'";
  return false;
}

void RealApp::setPaperClockAhead(long long seconds) {
  // Whole or not at all: the program may read the file at any moment.
  const std::string file = probe_ + ".paper-clock";
  std::ofstream(file + ".new") << seconds << '\n';
  std::rename((file + ".new").c_str(), file.c_str());
}

int RealApp::screenshot(const std::string& name) {
  // What the screen shows where the window is (the X server's picture of the screen, as a
  // person sees it).
  std::string geometry;
  xdotool({"getwindowgeometry", "--shell", std::to_string(windowId())}, &geometry);
  int x = 0, y = 0, width = 0, height = 0;
  std::istringstream in(geometry);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") x = value;
    if (key == "Y") y = value;
    if (key == "WIDTH") width = value;
    if (key == "HEIGHT") height = value;
  }
  if (width <= 0 || height <= 0) return 0;
  Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) return 0;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  GdkPixbuf* pixels = nullptr;
  if (image != nullptr) {
    pixels = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    guchar* out = gdk_pixbuf_get_pixels(pixels);
    const int outStride = gdk_pixbuf_get_rowstride(pixels);
    for (int py = 0; py < height; ++py) {
      for (int px = 0; px < width; ++px) {
        const unsigned long p = XGetPixel(image, px, py);
        guchar* o = out + py * outStride + px * 3;
        o[0] = static_cast<guchar>((p & image->red_mask) >> 16);
        o[1] = static_cast<guchar>((p & image->green_mask) >> 8);
        o[2] = static_cast<guchar>(p & image->blue_mask);
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  if (pixels == nullptr) return 0;
  g_mkdir_with_parents((outputDir() + "/screenshots").c_str(), 0755);
  const std::string path = outputDir() + "/screenshots/system-" + name + ".png";
  gdk_pixbuf_save(pixels, path.c_str(), "png", nullptr, nullptr);
  std::set<std::uint32_t> colours;
  const int channels = gdk_pixbuf_get_n_channels(pixels);
  const int stride = gdk_pixbuf_get_rowstride(pixels);
  const guchar* data = gdk_pixbuf_read_pixels(pixels);
  for (int py = 0; py < height; py += 2) {
    for (int px = 0; px < width; px += 2) {
      const guchar* p = data + py * stride + px * channels;
      colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    }
  }
  g_object_unref(pixels);
  return static_cast<int>(colours.size());
}

void RealApp::heapProfile() {
  if (running()) kill(pid_, SIGUSR2);
}

long long RealApp::cpuMicros(bool mainThreadOnly) {
  const std::string path = "/proc/" + std::to_string(pid_) +
                           (mainThreadOnly ? "/task/" + std::to_string(pid_) : std::string()) +
                           "/stat";
  const std::string text = readFile(path);
  // Fields after the command name (which may hold spaces): utime and stime are the 12th and 13th.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream in(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 1; i <= 13 && in >> field; ++i) {
    if (i == 12) utime = std::stoll(field);
    if (i == 13) stime = std::stoll(field);
  }
  const long ticks = sysconf(_SC_CLK_TCK);
  return (utime + stime) * 1000000LL / (ticks > 0 ? ticks : 100);
}

std::string RealApp::describe(const WindowView& v) {
  std::ostringstream out;
  out << "window " << v.width << "x" << v.height << (v.mapped ? " mapped" : " not mapped") << "\n";
  for (const auto& w : v.widgets) {
    if (w.text.empty() && w.name.empty()) continue;
    out << std::string(static_cast<std::size_t>(std::min(w.depth, 30)), ' ') << w.type << " '"
        << w.name << "' '" << w.text << "' @" << w.x << "," << w.y << " " << w.width << "x"
        << w.height << (w.focused ? " [focus]" : "")
        << (isEntry(w) ? " = '" + w.value + "'" : std::string())
        << (w.state.empty() ? std::string() : " [" + w.state + "]") << "\n";
  }
  return out.str();
}

namespace {

// The sign-in page, with the start-up splash gone from over it.
bool signInPageShown(const WindowView& v) {
  return v.mapped && v.named("auth-submit") != nullptr && v.named("desk-splash") == nullptr;
}

// The home, with the person's name in the rail's account entry.
bool homeOf(const WindowView& v, const std::string& fullName) {
  return v.withText("Dashboard") != nullptr && v.withText(fullName) != nullptr;
}

}  // namespace

bool RealApp::openTool(const std::string& query, const std::string& entry,
                       const std::function<bool(const WindowView&)>& ok, int stepMs,
                       WindowView* last) {
  WindowView v;
  const bool opened =
      clickUntil(
          "rail-smart_money",
          [](const WindowView& v) { return v.named("services-search") != nullptr; }, stepMs, &v) &&
      waitForPaint(v) && fill(v, "services-search", query) && clickUntil(entry, ok, stepMs, &v);
  if (last != nullptr) *last = v;
  return opened;
}

std::string RealApp::signUp(const std::string& fullName, const std::string& email,
                            const std::string& password, int startMs, int stepMs) {
  const StepTimer timer("sign-up", email);
  WindowView v;
  if (!waitFor(signInPageShown, startMs, &v)) return "no sign-in page\n" + describe(v);
  auto formShown = [](const WindowView& v) { return v.field("Confirm Password") != nullptr; };
  const bool shown = clickUntil("auth-mode-Sign Up", formShown, stepMs, &v);
  if (!shown) return "no sign-up form\n" + describe(v);
  waitForPaint(v);
  std::string problem;
  if (!fill(v, "Full Name", fullName, &problem) || !fill(v, "Email", email, &problem) ||
      !fill(v, "Password", password, &problem) ||
      !fill(v, "Confirm Password", password, &problem)) {
    return problem + "\n" + describe(view());
  }
  // As a person does: the last letters are on screen before the button is pressed, and the
  // button is where it is now (the card grows into the longer form).
  waitForPaint(view());
  screenshot("sign-up-filled");
  v = view();
  const ShownWidget* submit = v.named("auth-submit");
  if (submit == nullptr) return "no submit button\n" + describe(v);
  click(submit->centreX(), submit->centreY());
  if (!waitFor([&](const WindowView& v) { return homeOf(v, fullName); }, stepMs, &v)) {
    return "not on the home\n" + describe(v);
  }
  return {};
}

std::string RealApp::signIn(const std::string& email, const std::string& password,
                            const std::string& fullName, int startMs, int stepMs) {
  const StepTimer timer("sign-in", email);
  WindowView v;
  if (!waitFor(signInPageShown, startMs, &v)) return "no sign-in page\n" + describe(v);
  auto loginForm = [](const WindowView& v) {
    return v.field("Email") != nullptr && v.field("Confirm Password") == nullptr;
  };
  if (!loginForm(v) && !clickUntil("auth-mode-Login", loginForm, stepMs, &v)) {
    return "no sign-in form\n" + describe(v);
  }
  waitForPaint(v);
  std::string problem;
  if (!fill(v, "Email", email, &problem) || !fill(v, "Password", password, &problem)) {
    return problem + "\n" + describe(view());
  }
  waitForPaint(view());
  v = view();
  const ShownWidget* submit = v.named("auth-submit");
  if (submit == nullptr) return "no submit button\n" + describe(v);
  click(submit->centreX(), submit->centreY());
  if (!waitFor([&](const WindowView& v) { return homeOf(v, fullName); }, stepMs, &v)) {
    return "not on the home\n" + describe(v);
  }
  return {};
}

namespace {

// The sum of the named fields (KiB) of /proc/PID/status; -1 when none is there.
long statusKiB(pid_t pid, std::initializer_list<std::string_view> fields) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long sum = -1;
  while (std::getline(in, line)) {
    for (std::string_view field : fields) {
      if (line.size() > field.size() && line.compare(0, field.size(), field) == 0 &&
          line[field.size()] == ':') {
        sum = std::max(sum, 0L) + std::stol(line.substr(field.size() + 1));
      }
    }
  }
  return sum;
}

}  // namespace

long RealApp::rssKiB() {
  return statusKiB(pid_, {"VmRSS"});
}

long RealApp::ownedResidentKiB() {
  return statusKiB(pid_, {"RssAnon", "RssShmem"});
}

}  // namespace veltaro::test
