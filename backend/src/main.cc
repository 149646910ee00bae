// The sample backend: a local stand-in for the product backend.
//   veltaro-sample-backend [--host 127.0.0.1] [--port 8787] [--data DIR]
// With --port 0 it picks a free port; it prints "listening on http://HOST:PORT" once ready.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server.h"

namespace {

httplib::Server* running = nullptr;

void stop(int) {
  if (running != nullptr) running->stop();
}

}  // namespace

int main(int argc, char** argv) {
  veltaro::backend::ServerOptions options;
  options.dataDir = VELTARO_SAMPLE_DATA_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--host") {
      options.host = next();
    } else if (arg == "--port") {
      options.port = std::atoi(next().c_str());
    } else if (arg == "--data") {
      options.dataDir = next();
    } else {
      std::fprintf(stderr, "usage: %s [--host H] [--port P] [--data DIR]\n", argv[0]);
      return 2;
    }
  }

  httplib::Server server;
  veltaro::backend::installRoutes(server, options);
  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port(options.host.c_str());
  } else if (!server.bind_to_port(options.host.c_str(), port)) {
    port = -1;
  }
  if (port < 0) {
    std::fprintf(stderr, "could not listen on %s:%d\n", options.host.c_str(), options.port);
    return 1;
  }
  running = &server;
  std::signal(SIGINT, stop);
  std::signal(SIGTERM, stop);
  std::printf("listening on http://%s:%d\n", options.host.c_str(), port);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
