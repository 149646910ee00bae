// Start-up and memory of the real program beside a bare gtkmm window (startup_bare_window), in
// the same run on the same machine. Each round starts on fresh X servers (cold: the first client
// a server has) and again on the same servers (warm):
//   - the bare window: time from its start to its first painted frame, resident memory at 10 s;
//   - the floor window: the bare window with the libraries the program's start needs, used as
//     the start uses them (startup_bare_window.cc), measured the same way;
//   - the program, signed in (a person signed up once; their data folder is copied into each
//     round's, and their sign-in with it: the keyring keeps each folder's session and signing key
//     under the folder's own name, so the bench stores the same secrets under the copy's), with a
//     live market pushing every 2 s: time to the first painted frame, to the first frame of the
//     home with live data (the home shown and the first market summary in), resident memory and
//     heap at 10 s, and its start-up trace (VELTARO_STARTUP_TRACE) by phase.
// Then one program stays on the live home for some minutes: resident memory and heap minute by
// minute (memory kept grows with the pushes; the allocator's free memory is "mapped - in use").
// Run from the bench preset: build/bench/bin/startup_bench [rounds [minutes]]
// VELTARO_BENCH_PRELOAD names a library the program is started with (LD_PRELOAD): one it no longer
// links, to see what linking it cost, or heaptrack's preload library for a heap profile of the
// minutes on the live home (with DUMP_HEAPTRACK_OUTPUT naming the raw file; bench/README.md).
// VELTARO_BENCH_ENV="NAME=VALUE" sets one variable for the program alone (e.g. GLIBC_TUNABLES).
// VELTARO_BENCH_DESCRIBE names a file the window's description at 10 s is written to (the last
// round's), beside the count of the widgets it shows in the table. It
// needs a display (Xvfb) and xdotool: scripts/test-session runs it.
#include <libsecret/secret.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/system/real_app.h"

using veltaro::test::RealApp;
using veltaro::test::RealAppOptions;
using veltaro::test::TempDir;

namespace {

constexpr int kPushMs = 2000;
constexpr int kMemoryAtMs = 10000;

long long monotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void sleepUntil(long long monotonicUs) {
  const long long now = monotonicMicros();
  if (monotonicUs > now) std::this_thread::sleep_for(std::chrono::microseconds(monotonicUs - now));
}

// The sum of the named fields (KiB) of /proc/PID/status.
long statusKiB(pid_t pid, const std::vector<std::string>& fields) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  long sum = 0;
  for (std::string line; std::getline(in, line);) {
    for (const auto& field : fields) {
      if (line.rfind(field + ":", 0) == 0) sum += std::stol(line.substr(field.size() + 1));
    }
  }
  return sum;
}

struct Phase {
  std::string name;
  double ms = 0;  // since the program was started
  long rssKiB = 0, heapKiB = 0;
};

struct Run {
  double firstFrameMs = -1, liveHomeMs = -1;
  long rssKiB = 0, ownedKiB = 0;
  long long heapKiB = 0, heapMappedKiB = 0;
  long widgets = 0;  // shown at 10 s
  std::vector<Phase> phases;
};

void printResident(const char* what, pid_t pid, size_t top);

// ----- the bare window -----

// `mappings`: a title to print the resident memory by mapping at 10 s under (null: none).
// `name`: startup_bare_window, or startup_floor_window (the same window with the libraries the
// program's start needs, used as it uses them).
Run runBare(const std::string& display, const char* mappings,
            const char* name = "startup_bare_window") {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  const std::string program = veltaro::test::binDir() + "/" + name;
  const long long startedAt = monotonicMicros();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    setenv("DISPLAY", display.c_str(), 1);
    // As the program's launcher does: GnuTLS, which the HTTP client brings in, stays unset up.
    if (std::strcmp(name, "startup_floor_window") == 0) setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(out[1]);
  FILE* in = fdopen(out[0], "r");
  char line[256];
  while (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
    long long at = 0;
    if (std::sscanf(line, "bare-first-frame\t%lld", &at) == 1) {
      run.firstFrameMs = static_cast<double>(at - startedAt) / 1000.0;
      break;
    }
  }
  sleepUntil(startedAt + kMemoryAtMs * 1000LL);
  run.rssKiB = statusKiB(pid, {"VmRSS"});
  run.ownedKiB = statusKiB(pid, {"RssAnon", "RssShmem"});
  if (mappings != nullptr) printResident(mappings, pid, 12);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (in != nullptr) std::fclose(in);
  return run;
}

// ----- the program -----

std::vector<Phase> readTrace(const std::string& log, long long startedAt) {
  std::vector<Phase> phases;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("startup-trace\t", 0) != 0) continue;
    std::istringstream fields(line.substr(14));
    Phase p;
    long long at = 0;
    double sinceLoad = 0;
    std::getline(fields, p.name, '\t');
    if (!(fields >> at >> sinceLoad >> p.rssKiB >> p.heapKiB)) continue;
    p.ms = static_cast<double>(at - startedAt) / 1000.0;
    phases.push_back(p);
  }
  return phases;
}

double phaseMs(const std::vector<Phase>& phases, const std::string& name) {
  for (const auto& p : phases) {
    if (p.name == name) return p.ms;
  }
  return -1;
}

// VELTARO_BENCH_WRAPPER, a command with its arguments between spaces, runs the program's rounds
// under it (scripts/startup-order runs them under callgrind).
std::vector<std::string> programWrapper() {
  std::vector<std::string> words;
  if (const char* wrapper = std::getenv("VELTARO_BENCH_WRAPPER")) {
    std::istringstream in(wrapper);
    for (std::string word; in >> word;) words.push_back(word);
  }
  return words;
}

// Starts the program with what VELTARO_BENCH_PRELOAD and VELTARO_BENCH_ENV add to its
// environment (the benchmark itself, the backend and the bare window run without it).
void startProgram(RealApp& app) {
  std::vector<std::string> added;
  if (const char* preload = std::getenv("VELTARO_BENCH_PRELOAD"); preload && *preload) {
    setenv("LD_PRELOAD", preload, 1);
    added.push_back("LD_PRELOAD");
  }
  if (const char* env = std::getenv("VELTARO_BENCH_ENV"); env && std::strchr(env, '=')) {
    const std::string pair = env;
    const std::string name = pair.substr(0, pair.find('='));
    setenv(name.c_str(), pair.substr(name.size() + 1).c_str(), 1);
    added.push_back(name);
  }
  app.start();
  for (const auto& name : added) unsetenv(name.c_str());
}

Run runApp(RealApp& app, const char* mappings) {
  Run run;
  startProgram(app);
  const long long startedAt = app.startedAtMicros();
  const long long deadline = startedAt + 60000000LL;
  while (monotonicMicros() < deadline && app.running()) {
    run.phases = readTrace(app.logFile(), startedAt);
    if (phaseMs(run.phases, "live-home-frame") >= 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.firstFrameMs = phaseMs(run.phases, "first-frame");
  run.liveHomeMs = phaseMs(run.phases, "live-home-frame");
  // Under a wrapper the program runs many times slower: it is held past its live home, ten
  // seconds or VELTARO_BENCH_WRAPPER_HOLD_S, so that what it runs meanwhile (pushes, timers,
  // redraws) is seen too; under callgrind ten seconds are a fraction of a second of the program's.
  const bool wrapped = !programWrapper().empty() && run.liveHomeMs >= 0;
  const long long heldFrom =
      wrapped ? startedAt + static_cast<long long>(run.liveHomeMs * 1000) : startedAt;
  long long holdUs = kMemoryAtMs * 1000LL;
  if (const char* hold = std::getenv("VELTARO_BENCH_WRAPPER_HOLD_S"); wrapped && hold != nullptr) {
    holdUs = std::max(1LL, std::atoll(hold)) * 1000000LL;
  }
  sleepUntil(heldFrom + holdUs);
  run.rssKiB = app.rssKiB();
  run.ownedKiB = app.ownedResidentKiB();
  const auto view = app.view();
  run.heapKiB = view.count("heap:allocated") / 1024;
  run.heapMappedKiB = view.count("heap:mapped") / 1024;
  run.widgets = static_cast<long>(view.widgets.size());
  if (const char* file = std::getenv("VELTARO_BENCH_DESCRIBE")) {
    std::ofstream(file) << RealApp::describe(view);
  }
  if (mappings != nullptr) printResident(mappings, app.pid(), 25);
  return run;
}

// Resident memory by what is mapped (a library, the heap, anonymous maps), largest first.
std::vector<std::pair<long, std::string>> residentByMapping(pid_t pid) {
  std::map<std::string, long> byName;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::string name = "[anonymous]";
  for (std::string line; std::getline(in, line);) {
    long kib = 0;
    if (std::sscanf(line.c_str(), "Rss: %ld kB", &kib) == 1) {
      byName[name] += kib;
      continue;
    }
    // A mapping's first line: "start-end perms offset dev inode [path]"; the others are
    // "Field: value".
    std::istringstream fields(line);
    std::string range, perms, offset, dev, inode, path;
    if (!(fields >> range >> perms >> offset >> dev >> inode) || range.find('-') == 0 ||
        range.find('-') == std::string::npos || perms.size() != 4)
      continue;
    std::getline(fields, path);
    path.erase(0, path.find_first_not_of(' '));
    const auto slash = path.rfind('/');
    name = path.empty()                 ? "[anonymous]"
           : slash == std::string::npos ? path
                                        : path.substr(slash + 1);
  }
  std::vector<std::pair<long, std::string>> out;
  for (const auto& [n, kib] : byName) out.emplace_back(kib, n);
  std::sort(out.rbegin(), out.rend());
  return out;
}

void printResident(const char* what, pid_t pid, size_t top) {
  const auto mappings = residentByMapping(pid);
  std::printf("\nresident memory by mapping, %s (KiB)\n", what);
  long rest = 0;
  for (size_t i = 0; i < mappings.size(); ++i) {
    if (i < top) {
      std::printf("  %8ld  %s\n", mappings[i].first, mappings[i].second.c_str());
    } else {
      rest += mappings[i].first;
    }
  }
  std::printf("  %8ld  the other %zu\n", rest, mappings.size() > top ? mappings.size() - top : 0);
}

// ----- figures -----

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printRun(int round, const char* what, const Run& r) {
  std::printf("%5d  %-11s %10.1f %10.1f %10ld %10ld %10lld %10lld %8ld\n", round, what,
              r.firstFrameMs, r.liveHomeMs, r.rssKiB, r.ownedKiB, r.heapKiB, r.heapMappedKiB,
              r.widgets);
  std::fflush(stdout);
}

void printPhases(const char* what, const Run& r) {
  std::printf("\nstart-up trace, %s (ms since the program started; resident and heap KiB)\n", what);
  double last = 0;
  for (const auto& p : r.phases) {
    std::printf("  %-24s %8.1f  (+%7.1f)  RSS %7ld  heap %7ld\n", p.name.c_str(), p.ms, p.ms - last,
                p.rssKiB, p.heapKiB);
    last = p.ms;
  }
}

}  // namespace

// The program's secrets in the keyring, as its secure storage keeps them: the app's id and a key,
// which for a data folder of its own ends in "@" and the folder.
const SecretSchema* programSecrets() {
  static const SecretSchema schema = {"app.zembrak.veltaro.SecureStorage",
                                      SECRET_SCHEMA_NONE,
                                      {{"app", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// Stores each secret of the data folder `from` again under the folder `to` (its session and
// signing key: the copy starts signed in). Returns how many it carried.
int carrySecrets(const std::string& from, const std::string& to) {
  GError* error = nullptr;
  GHashTable* query = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(query, const_cast<char*>("app"), const_cast<char*>("app.zembrak.veltaro"));
  GList* items = secret_password_searchv_sync(
      programSecrets(), query,
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                     SECRET_SEARCH_LOAD_SECRETS),
      nullptr, &error);
  g_hash_table_unref(query);
  if (error != nullptr) {
    std::fprintf(stderr, "cannot read the keyring: %s\n", error->message);
    g_error_free(error);
    return 0;
  }
  const std::string suffix = "@" + from;
  int carried = 0;
  for (GList* it = items; it != nullptr; it = it->next) {
    auto* item = static_cast<SecretRetrievable*>(it->data);
    GHashTable* attributes = secret_retrievable_get_attributes(item);
    const char* key = static_cast<const char*>(g_hash_table_lookup(attributes, "key"));
    const std::string name = key != nullptr ? key : "";
    g_hash_table_unref(attributes);
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
    SecretValue* value = secret_retrievable_retrieve_secret_sync(item, nullptr, nullptr);
    if (value == nullptr) continue;
    const std::string copied = name.substr(0, name.size() - suffix.size()) + "@" + to;
    if (secret_password_store_sync(programSecrets(), SECRET_COLLECTION_DEFAULT, copied.c_str(),
                                   secret_value_get_text(value), nullptr, nullptr, "app",
                                   "app.zembrak.veltaro", "key", copied.c_str(), nullptr)) {
      ++carried;
    }
    secret_value_unref(value);
  }
  g_list_free_full(items, g_object_unref);
  return carried;
}

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const int minutes = argc > 2 ? std::atoi(argv[2]) : 10;
  setenv("VELTARO_STARTUP_TRACE", "1", 1);
  const std::vector<std::string> market = {"--market", "open", "--push-ms",
                                           std::to_string(kPushMs)};

  // One person signs up; each round's program starts from a copy of their data folder, and of
  // their sign-in.
  TempDir saved;
  std::string signedUpDir;
  {
    RealApp setup(RealAppOptions{.backendArgs = market});
    const std::string failure =
        setup.signUp("Bench User", "bench@example.com", "secret-12", 180000, 60000);
    if (!failure.empty()) {
      std::fprintf(stderr, "sign-up failed: %s\n", failure.c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    setup.stop();
    const std::string copy = "cp -a '" + setup.dataDir() + "/.' '" + saved.path() + "/'";
    if (std::system(copy.c_str()) != 0) return 1;
    signedUpDir = setup.dataDir();
  }
  auto seeded = [&](const std::string& dataDir) {
    const std::string copy =
        "mkdir -p '" + dataDir + "' && cp -a '" + saved.path() + "/.' '" + dataDir + "/'";
    if (std::system(copy.c_str()) != 0) std::fprintf(stderr, "cannot copy the data folder\n");
    if (carrySecrets(signedUpDir, dataDir) == 0) {
      std::fprintf(stderr, "no sign-in to carry: the program starts signed out\n");
    }
  };

  std::map<std::string, std::vector<double>> frame, live, rss, owned, heap;
  std::map<std::string, Run> lastRun;
  std::printf(
      "round  run         first frame  live home  RSS@10s   owned@10s  heap@10s  heap "
      "mapped  widgets\n");
  std::printf(
      "                   (ms)        (ms)       (KiB)     (KiB)      (KiB)     (KiB)     @10s\n");
  for (int round = 1; round <= rounds; ++round) {
    // Fresh X servers: one for the bare window, one for the floor window, one for the program.
    RealApp bareDisplay(RealAppOptions{.deferStart = true});
    RealApp floorDisplay(RealAppOptions{.deferStart = true});
    RealApp app(RealAppOptions{
        .backendArgs = market, .prepare = seeded, .deferStart = true, .wrapper = programWrapper()});
    for (const char* kind : {"cold", "warm"}) {
      const std::string bareKey = std::string("bare ") + kind;
      const bool last = round == rounds && std::string(kind) == "warm";
      const Run bare = runBare(bareDisplay.display(), last ? "the bare window at 10 s" : nullptr);
      printRun(round, bareKey.c_str(), bare);
      const std::string floorKey = std::string("floor ") + kind;
      const Run floor = runBare(floorDisplay.display(), last ? "the floor window at 10 s" : nullptr,
                                "startup_floor_window");
      printRun(round, floorKey.c_str(), floor);
      const std::string appKey = std::string("app ") + kind;
      const Run run = runApp(app, last ? "the program at 10 s" : nullptr);
      app.stop();
      printRun(round, appKey.c_str(), run);
      for (const auto& [key, r] :
           {std::pair{bareKey, bare}, std::pair{floorKey, floor}, std::pair{appKey, run}}) {
        frame[key].push_back(r.firstFrameMs);
        live[key].push_back(r.liveHomeMs);
        rss[key].push_back(static_cast<double>(r.rssKiB));
        owned[key].push_back(static_cast<double>(r.ownedKiB));
        heap[key].push_back(static_cast<double>(r.heapKiB));
        lastRun[key] = r;
      }
    }
  }
  if (rounds > 0) {
    std::printf("\nmedians of %d rounds    first frame  live home  RSS@10s  owned@10s  heap@10s\n",
                rounds);
    for (const char* kind : {"cold", "warm"}) {
      const std::string b = std::string("bare ") + kind, a = std::string("app ") + kind;
      const std::string f = std::string("floor ") + kind;
      for (const auto& key : {b, f, a}) {
        std::printf("  %-20s %10.1f ms %8.1f ms %7.0f K %8.0f K %8.0f K\n", key.c_str(),
                    median(frame[key]), median(live[key]), median(rss[key]), median(owned[key]),
                    median(heap[key]));
      }
      const double bareFrame = median(frame[b]);
      std::printf(
          "  %-20s first frame %.2fx, live home %.2fx, RSS@10s %.2fx, owned@10s %.2fx bare\n",
          (std::string("ratio ") + kind).c_str(), median(frame[a]) / bareFrame,
          median(live[a]) / bareFrame, median(rss[a]) / median(rss[b]),
          median(owned[a]) / median(owned[b]));
      std::printf("  %-20s first frame %.2fx, RSS@10s %.2fx bare; the program's RSS@10s %.2fx it\n",
                  (std::string("floor ") + kind).c_str(), median(frame[f]) / bareFrame,
                  median(rss[f]) / median(rss[b]), median(rss[a]) / median(rss[f]));
    }
    printPhases("the last cold start", lastRun["app cold"]);
    printPhases("the last warm start", lastRun["app warm"]);
  }

  if (minutes <= 0) return 0;
  // Minutes on the live home: memory kept shows as heap in use growing with the pushes.
  RealApp app(RealAppOptions{.backendArgs = market, .prepare = seeded, .deferStart = true});
  startProgram(app);
  const long long startedAt = app.startedAtMicros();
  std::printf("\nthe live home, minute by minute\n");
  std::printf("  at        RSS KiB  owned KiB  heap KiB  heap mapped KiB  pushes  looks\n");
  for (int step = 0; step <= minutes; ++step) {
    sleepUntil(startedAt + (step == 0 ? kMemoryAtMs * 1000LL : step * 60000000LL));
    const auto view = app.view();
    std::printf("  %-8s %8ld %10ld %9lld %16lld %7lld %6lld\n",
                step == 0 ? "10 s" : (std::to_string(step) + " min").c_str(), app.rssKiB(),
                app.ownedResidentKiB(), view.count("heap:allocated") / 1024,
                view.count("heap:mapped") / 1024, view.count("market:market-summary"),
                view.count("style:looks"));
    std::fflush(stdout);
  }
  printResident("the program at the end", app.pid(), 25);
  return 0;
}
