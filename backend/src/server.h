#pragma once

#include <httplib.h>

#include <string>

namespace veltaro::backend {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8787;  // 0: any free port
  std::string dataDir;
};

// Sets the routes of the sample backend on `server`.
void installRoutes(httplib::Server& server, const ServerOptions& options);

}  // namespace veltaro::backend
