// The sample backend: a local stand-in for the product backend.
//   veltaro-sample-backend [--host 127.0.0.1] [--port 8787] [--data DIR]
//                          [--market auto|open|closed] [--replay-speed N]
//                          [--push-ms N] [--keepalive-ms N] [--id-token-key-file FILE]
//                          [--accounts-file FILE] [--id-token-issuer NAME] [--max-streams N]
//                          [--max-client-streams N]
//                          [--max-accounts N] [--max-list-items N] [--max-alerts N]
// With --port 0 it picks a free port; it prints "listening on http://HOST:PORT" once ready. It
// ends with status 1 when it cannot listen, saying so when another program holds the port.
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "server.h"

namespace {

// The defaults named here are plain text, not read from ServerOptions, so a changed default has to
// be changed here too.
const char kUsage[] =
    "usage: veltaro-sample-backend [options]\n"
    "  --host H             address to listen on (default 127.0.0.1)\n"
    "  --port P             port, 0 for any free one (default 8787)\n"
    "  --data DIR           the sample market folder\n"
    "  --market MODE        auto (the exchange's hours, Sunday to Thursday 11:00-15:00 Nepal\n"
    "                       time), open (always open, replaying the last session) or closed\n"
    "  --replay-speed N     session seconds per real second while forced open (default 60)\n"
    "  --push-ms N          live events every N ms while open (default 2000)\n"
    "  --keepalive-ms N     keep-alive comments on the event stream every N ms (default 15000)\n"
    "  --id-token-key-file FILE\n"
    "                       the key that signs the app's ID tokens, in base64 (the app reads\n"
    "                       the same file from VELTARO_ID_TOKEN_KEY_FILE); without it every\n"
    "                       watchlist and alert request is refused\n"
    "  --accounts-file FILE the app's cloud store (cloud.sqlite): an operator function runs\n"
    "                       only while the caller's account there still carries the claim\n"
    "  --id-token-issuer NAME\n"
    "                       the issuer the ID tokens must name (default veltaro-embedded)\n"
    "  --max-streams N      open event streams in all (default 200)\n"
    "  --max-client-streams N\n"
    "                       open event streams of one client address (default 20)\n"
    "  --max-accounts N     accounts whose lists are kept (default 1000)\n"
    "  --max-list-items N   stocks in one watchlist (default 200)\n"
    "  --max-alerts N       target alerts of one user (default 100)\n";

// Ends the program with status 2, which sets a wrong command line apart from a failed start
// (status 1). As it does not return, callers can go on as if their value were valid.
[[noreturn]] void usage(const std::string& problem) {
  std::fprintf(stderr, "%s\n%s", problem.c_str(), kUsage);
  std::exit(2);
}

// The whole text must be a number: "80x" stops strtol at the x and is refused. Empty text needs
// its own test, since there the end pointer already stands on the closing zero. A number too large
// for long is clamped by strtol to the limit of long, which the callers' ranges then refuse.
long number(const std::string& flag, const std::string& text, long min, long max) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < min || value > max) {
    usage(flag + " needs a whole number from " + std::to_string(min) + " to " +
          std::to_string(max));
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using veltaro::backend::MarketMode;
  veltaro::backend::ServerOptions options;
  // The folder set at build time is the default; --data replaces it.
  options.dataDir = VELTARO_SAMPLE_DATA_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Tested before a value is asked for, since help is the one option without a value. Options
    // are read in order, so a mistake further left is reported first.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) usage(arg + " needs a value");
    // Steps over the value, so it is not read as an option itself. A flag and its value are two
    // separate arguments; "--port=80" is not recognised.
    const std::string value = argv[++i];
    if (arg == "--host") {
      options.host = value;
    } else if (arg == "--port") {
      // The range keeps the number within what the cast can hold, here and for the options below.
      // 0 is allowed because it asks for any free port.
      options.port = static_cast<int>(number(arg, value, 0, 65535));
    } else if (arg == "--data") {
      options.dataDir = value;
    } else if (arg == "--market") {
      if (value == "auto") {
        options.mode = MarketMode::kAuto;
      } else if (value == "open") {
        options.mode = MarketMode::kOpen;
      } else if (value == "closed") {
        options.mode = MarketMode::kClosed;
      } else {
        usage("--market must be auto, open or closed");
      }
    } else if (arg == "--replay-speed") {
      options.replaySpeed = static_cast<double>(number(arg, value, 1, 100000));
    } else if (arg == "--push-ms") {
      options.pushMs = static_cast<int>(number(arg, value, 10, 600000));
    } else if (arg == "--keepalive-ms") {
      options.keepAliveMs = static_cast<int>(number(arg, value, 10, 600000));
    } else if (arg == "--id-token-key-file") {
      options.idTokenKeyFile = value;
    } else if (arg == "--accounts-file") {
      // An empty name is refused here, while an empty --id-token-key-file is accepted and counts
      // as no key file at all, with the notice printed further down.
      if (value.empty()) usage("--accounts-file needs a file");
      options.accountsFile = value;
    } else if (arg == "--id-token-issuer") {
      if (value.empty()) usage("--id-token-issuer needs a name");
      options.idTokenIssuer = value;
    } else if (arg == "--max-streams") {
      options.connections.streams = static_cast<size_t>(number(arg, value, 1, 10000));
    } else if (arg == "--max-client-streams") {
      options.connections.clientStreams = static_cast<size_t>(number(arg, value, 1, 10000));
    } else if (arg == "--max-accounts") {
      options.lists.accounts = static_cast<size_t>(number(arg, value, 1, 1000000));
    } else if (arg == "--max-list-items") {
      options.lists.listItems = static_cast<size_t>(number(arg, value, 1, 100000));
    } else if (arg == "--max-alerts") {
      options.lists.alerts = static_cast<size_t>(number(arg, value, 1, 100000));
    } else {
      usage("unknown option " + arg);
    }
  }

  // SIGINT and SIGTERM are taken by one thread that stops the server; a closed pipe is no reason
  // to die.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit the signal mask of the thread that starts them, so the block must come before
  // the backend and the server start any. A thread without it could receive SIGTERM and the
  // default action would end the process before the stopper sees the signal.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A write to a connection the client has closed then fails with an error the caller can handle,
  // where the signal would end the program.
  signal(SIGPIPE, SIG_IGN);

  // Declared outside the try block so that the backend lives on to the end of main, while a
  // failure in its constructor is still caught and reported.
  std::unique_ptr<veltaro::backend::Backend> backend;
  try {
    backend = std::make_unique<veltaro::backend::Backend>(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot start the sample backend: %s\n", e.what());
    return 1;
  }
  // Just a notice: the program goes on and serves the rest.
  if (options.idTokenKeyFile.empty()) {
    std::fprintf(stderr,
                 "no --id-token-key-file: every watchlist and alert request will be refused\n");
  }
  veltaro::backend::HttpServer server;
  backend->install(server);
  int port = options.port;
  // Cleared so that the value copied after binding belongs to the bind and not to some earlier
  // call. The copy is taken at once, as later calls may change errno.
  errno = 0;
  if (port == 0) {
    // Returns the port it got, or a negative number on failure, the same mark the other branch
    // sets.
    port = server.bind_to_any_port(options.host.c_str());
  } else if (!server.bind_to_port(options.host.c_str(), port)) {
    port = -1;
  }
  const int bindError = errno;
  if (port < 0 && bindError == EADDRINUSE) {
    std::fprintf(stderr,
                 "cannot listen on %s:%d: the port is taken by another program; stop that "
                 "program or choose another port with --port\n",
                 options.host.c_str(), options.port);
    return 1;
  }
  // Either failure ends up in this message. When errno was left at zero there is no system text to
  // show, so a fixed phrase takes its place.
  if (port < 0 || !server.widenListenQueue()) {
    std::fprintf(stderr, "cannot listen on %s:%d: %s\n", options.host.c_str(), options.port,
                 bindError != 0 ? std::strerror(bindError) : "the address cannot be used");
    return 1;
  }
  std::thread stopper([&] {
    int signal = 0;
    // Sleeps until one of the two blocked signals arrives. The signals remain blocked afterwards,
    // so a second one does not cut the shutdown short.
    sigwait(&stopSignals, &signal);
    backend->shutdown();
    server.stop();
    // A connection kept alive with no request waits out its idle timeout (five seconds) before
    // its thread ends, and the server's stop waits for every thread: once the requests under way
    // have had a moment to finish, the program ends without waiting for idle connections.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // _Exit skips destructors, exit handlers and the flushing of streams, so buffered output is
    // written out first.
    std::fflush(nullptr);
    std::_Exit(0);
  });
  // Detached because listening may end without a signal: a join would then wait for ever, and
  // destroying a thread that is still joinable ends the program.
  stopper.detach();
  std::printf("listening on http://%s:%d\n", options.host.c_str(), port);
  // Into a pipe or a file stdout is buffered in blocks, so a program waiting for this line would
  // not see it without the flush. The port is already bound by now, and the line gives the real
  // number when --port was 0.
  std::fflush(stdout);
  // Blocks here, serving requests, until the server is stopped.
  server.listen_after_bind();
  return 0;
}
