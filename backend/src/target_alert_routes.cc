// DELETE /api/alerts/target/<id>: removes one of the signed-in user's target alerts.
#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

void Backend::deleteTargetAlert(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  if (!userLists_.deleteTargetAlert(account, req.matches[1].str())) {
    throw HttpError{404, "No such alert"};
  }
  res.status = 204;
}

}  // namespace veltaro::backend
