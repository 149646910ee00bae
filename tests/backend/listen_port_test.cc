// The sample backend on a port another program already listens on: it must not start, and it
// must say why, so that nobody's app talks to the other program.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// A socket listening on a free port of 127.0.0.1, with or without SO_REUSEPORT (which httplib
// servers, an earlier sample backend among them, set on theirs).
class HeldPort {
 public:
  explicit HeldPort(bool reusePort) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    if (reusePort) setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd_, 4) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~HeldPort() { close(fd_); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct BackendStart {
  bool listened = false;  // it said it listens (and was stopped)
  int exitStatus = -1;
  std::string errors;  // what it wrote to stderr
};

std::string errorsUntilEnd(int fd) {
  std::string out;
  char chunk[512];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) out.append(chunk, n);
  return out;
}

// Runs the program with `args` until it ends or says it listens.
BackendStart runSampleBackend(std::vector<std::string> args) {
  const std::string program = test::binDir() + "/veltaro-sample-backend";
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  BackendStart outcome;
  // Its output ends when it ends, or holds the line it prints once it listens.
  std::string said;
  char chunk[256];
  for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) {
    said.append(chunk, n);
    if (said.find("listening on") != std::string::npos) {
      outcome.listened = true;
      kill(pid, SIGKILL);
      break;
    }
  }
  outcome.errors = errorsUntilEnd(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  return outcome;
}

TEST(SampleBackendPort, ATakenPortStopsItWithAClearMessage) {
  for (const bool reusePort : {false, true}) {
    SCOPED_TRACE(reusePort ? "held with SO_REUSEPORT" : "held");
    HeldPort held(reusePort);
    ASSERT_GT(held.port(), 0);
    const std::string port = std::to_string(held.port());
    const BackendStart outcome =
        runSampleBackend({"--host", "127.0.0.1", "--port", port, "--market", "closed"});
    EXPECT_FALSE(outcome.listened);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.errors.find("cannot listen on 127.0.0.1:" + port +
                                  ": the port is taken by another program"),
              std::string::npos)
        << outcome.errors;
  }
}

}  // namespace
}  // namespace veltaro
