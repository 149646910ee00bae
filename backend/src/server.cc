#include "server.h"

namespace veltaro::backend {

void installRoutes(httplib::Server& server, const ServerOptions& /*options*/) {
  server.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status":"ok"})", "application/json");
  });
}

}  // namespace veltaro::backend
