#include "tests/support/sample_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "tests/support/test_paths.h"

namespace veltaro::test {

namespace {

// Generous: a sanitizer build on a busy machine loads the sample market slowly.
constexpr int kStartTimeoutMs = 60000;
constexpr char kPrefix[] = "listening on http://";

// Reads stdout of the child until the line that names the address, or the time-out.
std::string readListeningLine(int fd) {
  std::string buffer;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) throw std::runtime_error("sample backend did not start in time");
    pollfd pfd{fd, POLLIN, 0};
    const int ready = poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0) throw std::runtime_error("sample backend: poll failed");
    if (ready == 0) continue;
    char chunk[256];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) throw std::runtime_error("sample backend exited before listening: " + buffer);
    buffer.append(chunk, static_cast<size_t>(n));
    for (size_t start = 0, end; (end = buffer.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const std::string line = buffer.substr(start, end - start);
      if (line.rfind(kPrefix, 0) == 0) return line.substr(sizeof kPrefix - 1);
    }
  }
}

}  // namespace

SampleBackend::SampleBackend(std::vector<std::string> extraArgs) {
  const std::string program = binDir() + "/veltaro-sample-backend";
  std::random_device random;
  for (int i = 0; i < 32; ++i) idTokenKey_.push_back(static_cast<char>(random() & 0xFF));
  keyDir_ = std::make_unique<TempDir>();
  const std::string keyFile = keyDir_->path() + "/id-token-key";
  idTokenKeyFile_ = keyFile;
  {
    gchar* encoded =
        g_base64_encode(reinterpret_cast<const guchar*>(idTokenKey_.data()), idTokenKey_.size());
    std::ofstream(keyFile) << encoded << "\n";
    g_free(encoded);
  }
  std::vector<std::string> args = {
      program, "--host", "127.0.0.1", "--port", "0", "--id-token-key-file", keyFile};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("sample backend: pipe failed");
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The program dies with the test thread that started it, so that a crashed test leaves no
    // server behind holding the test runner's output open. Only async-signal-safe calls here.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(out[1], STDOUT_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  if (pid_ < 0) {
    close(out[0]);
    pid_ = -1;
    throw std::runtime_error("sample backend: cannot start " + program);
  }
  try {
    const std::string address = readListeningLine(out[0]);  // HOST:PORT
    const auto colon = address.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("sample backend: bad address");
    host_ = address.substr(0, colon);
    port_ = std::stoi(address.substr(colon + 1));
    baseUrl_ = "http://" + address;
  } catch (...) {
    close(out[0]);
    stop();
    throw;
  }
  // Later output is not read; keep the pipe from filling by pointing it nowhere.
  close(out[0]);
}

SampleBackend::~SampleBackend() {
  stop();
}

void SampleBackend::pause() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void SampleBackend::resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

void SampleBackend::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  kill(pid_, SIGCONT);  // a paused program takes the signal once it runs again
  int status = 0;
  for (int i = 0; i < 100; ++i) {  // up to 5 s
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace veltaro::test
