#include "app/features/target_alerts/repositories/target_alert_repository.h"

#include "app/core/errors/app_exception.h"
#include "app/core/errors/message_exception.h"
#include "app/core/network/reply_answer.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/location_codec.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

constexpr const char* kPath = "/api/alerts/target";

}  // namespace

void TargetAlertRepository::getTargetAlerts(
    LifetimeToken owner, std::function<void(Outcome<std::vector<TargetAlert>>)> done) const {
  client_->get(kPath, owner, [done](Outcome<HttpResponse> reply) {
    answerReply<std::vector<TargetAlert>>(
        std::move(reply), "Error fetching target alerts", done, [](const HttpResponse& response) {
          if (response.statusCode != 200) {
            throw MessageException("Failed to fetch target alerts: " + response.text);
          }
          std::vector<TargetAlert> alerts;
          if (response.data.is_object() && response.data.contains("items") &&
              response.data["items"].is_array()) {
            for (const auto& item : response.data["items"]) {
              if (item.is_object()) alerts.push_back(TargetAlert::fromJson(item));
            }
          }
          return alerts;
        });
  });
}

void TargetAlertRepository::addTargetAlert(const TargetAlert& alert, LifetimeToken owner,
                                           std::function<void(Outcome<std::string>)> done) const {
  nlohmann::json levels = nlohmann::json::array();
  for (const PriceLevel& level : alert.priceLevels) {
    nlohmann::json l = {{"price", level.price}};
    if (level.triggered) l["triggered"] = true;
    // A level sent again (a switch, a change of levels) keeps when it was hit.
    if (level.triggered && level.triggeredAt) l["triggeredAt"] = level.toJson()["triggeredAt"];
    levels.push_back(std::move(l));
  }
  nlohmann::json body = {{"symbol", alert.symbol},
                         {"stockName", alert.stockName},
                         {"alertType", targetAlertTypeName(alert.alertType)},
                         {"enabled", alert.enabled},
                         {"priceLevels", std::move(levels)}};
  if (!alert.id.empty()) body["id"] = alert.id;
  client_->post(kPath, std::move(body), owner, [done](Outcome<HttpResponse> reply) {
    answerReply<std::string>(
        std::move(reply), "Error adding target alert", done, [](const HttpResponse& response) {
          if (response.statusCode != 200 && response.statusCode != 201) {
            throw MessageException("Failed to add target alert: " + response.text);
          }
          const auto& data = response.data;
          if (!data.is_object() || !data.contains("item") || !data["item"].is_object() ||
              !data["item"].contains("id") || !data["item"]["id"].is_string() ||
              data["item"]["id"].get<std::string>().empty()) {
            throw MessageException("Add target alert: malformed response");
          }
          return data["item"]["id"].get<std::string>();
        });
  });
}

void TargetAlertRepository::deleteTargetAlert(const std::string& id, LifetimeToken owner,
                                              std::function<void(Outcome<void>)> done) const {
  client_->del(std::string(kPath) + "/" + encodePathSegment(id), owner,
               [done](Outcome<HttpResponse> reply) {
                 answerReply<bool>(
                     std::move(reply), "Error deleting target alert",
                     [done](Outcome<bool> r) {
                       done(r.ok() ? Outcome<void>::success() : Outcome<void>::failure(r.error()));
                     },
                     [](const HttpResponse& response) {
                       const int status = response.statusCode;
                       if (status != 200 && status != 204 && status != 404) {
                         throw MessageException("Failed to delete target alert: " + response.text);
                       }
                       return true;
                     });
               });
}

const Provider<std::shared_ptr<TargetAlertRepository>> targetAlertRepositoryProvider(
    "targetAlertRepositoryProvider", [](Ref& ref) {
      return std::make_shared<TargetAlertRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
