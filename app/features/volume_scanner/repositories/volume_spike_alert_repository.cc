/*
 * Reads, saves and deletes the signed-in user's volume-spike alert and fetches the choices for it,
 * under one path. Each method sends its request through the shared client and passes the reply to
 * answerReply with an error label and a handler, which returns the value or throws through refuse.
 * The status rules live in those handlers: a 404 is a normal answer when reading or deleting, but
 * a refusal when saving or fetching the options. Saving and deleting run as Outcome<bool> inside,
 * and asVoid turns that into the Outcome<void> the caller expects.
 */
#include "app/features/volume_scanner/repositories/volume_spike_alert_repository.h"

#include <cstdio>

#include "app/core/errors/app_exception.h"
#include "app/core/errors/message_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/reply_answer.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

using json = nlohmann::json;

// Reading, saving and deleting use this path as it is and differ by HTTP method; getOptions
// appends to it.
constexpr const char* kPath = "/api/alerts/volume-spike";

// A refused reply: the operation, then the reply's body as the backend sent it (its decoded JSON
// in our notation), which says what was wrong with the request.
[[noreturn]] void refuse(const char* what, const HttpResponse& response) {
  const std::string body = response.data.is_string() ? response.data.get<std::string>()
                           : response.data.is_null() ? response.text
                                                     : response.data.dump();
  throw MessageException(std::string("Failed to ") + what + ": " + body);
}

// Lets operations without a result go through answerReply<bool>. The bool itself is dropped, so a
// handler has to throw to report a failure: returning false would still reach the caller as a
// success.
std::function<void(Outcome<bool>)> asVoid(std::function<void(Outcome<void>)> done) {
  return [done = std::move(done)](Outcome<bool> r) {
    done(r.ok() ? Outcome<void>::success() : Outcome<void>::failure(r.error()));
  };
}

// Text of the multiplier for the log line, with up to 15 significant digits.
std::string multiplierText(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  std::string s = buf;
  // A whole number gets a decimal, so 2 prints as "2" and becomes "2.0". A result in exponent
  // form, such as "1e+20", already contains an "e" and is left alone.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

}  // namespace

// Keeps "no alert set" apart from failure: the first is a success holding nullopt, the second a
// failed Outcome.
void VolumeSpikeAlertRepository::getConfig(
    LifetimeToken owner, std::function<void(Outcome<std::optional<VolumeSpikeConfig>>)> done) {
  client_->get(kPath, std::move(owner), [done](Outcome<HttpResponse> reply) {
    answerReply<std::optional<VolumeSpikeConfig>>(
        std::move(reply), "Error fetching volume-spike config", done,
        [](const HttpResponse& response) -> std::optional<VolumeSpikeConfig> {
          // Has to come before the check for 200, or a user who has no alert yet would get an
          // error.
          if (response.statusCode == 404) return std::nullopt;
          if (response.statusCode != 200) refuse("fetch volume-spike config", response);
          const json& body = response.data;
          if (response.text.empty() || body.is_null()) return std::nullopt;
          // Points into the reply instead of copying it, so it is good only while the handler
          // runs; fromJson reads from it before the handler returns.
          const json* candidate = &body;
          if (body.is_object()) {
            auto config = body.find("config");
            auto item = body.find("item");
            // "config" wins over "item", and a null value counts as absent: {"config": null,
            // "item": {"multiplier": 3}} reads the item.
            if (config != body.end() && !config->is_null()) {
              candidate = &*config;
            } else if (item != body.end() && !item->is_null()) {
              candidate = &*item;
            }
          }
          // An array, a plain value or an empty object also means no alert, so {"config": {}}
          // gives nullopt and never reaches fromJson.
          if (!candidate->is_object() || candidate->empty()) return std::nullopt;
          return VolumeSpikeConfig::fromJson(*candidate);
        });
  });
}

void VolumeSpikeAlertRepository::getOptions(LifetimeToken owner,
                                            std::function<void(Outcome<VolumeSpikeOptions>)> done) {
  client_->get(
      std::string(kPath) + "/options", std::move(owner), [done](Outcome<HttpResponse> reply) {
        answerReply<VolumeSpikeOptions>(std::move(reply), "Error fetching volume-spike options",
                                        done, [](const HttpResponse& response) {
                                          // There is no "none" answer for the options, so a 200
                                          // with an empty body is refused like a wrong status.
                                          if (response.statusCode != 200 || response.text.empty()) {
                                            refuse("fetch volume-spike options", response);
                                          }
                                          return VolumeSpikeOptions::fromJson(response.data);
                                        });
      });
}

void VolumeSpikeAlertRepository::putConfig(const VolumeSpikeConfig& config, LifetimeToken owner,
                                           std::function<void(Outcome<void>)> done) {
  // Put together before the request goes out, because config is the caller's reference and may be
  // gone when the reply arrives. The callback keeps its own copy of the text.
  const std::string line = "Volume-spike alert saved: x" + multiplierText(config.multiplier) +
                           " (" + volumeSpikeModeWire(config.mode) + ", " + config.direction + ")";
  client_->put(kPath, config.toBody(), std::move(owner),
               [done = asVoid(std::move(done)), line](Outcome<HttpResponse> reply) {
                 answerReply<bool>(std::move(reply), "Error saving volume-spike config", done,
                                   [&line](const HttpResponse& response) {
                                     if (response.statusCode != 200 && response.statusCode != 201) {
                                       refuse("save volume-spike config", response);
                                     }
                                     // Comes after the status check, so a refused save leaves no
                                     // "saved" line in the log.
                                     AppLogger::i(line);
                                     return true;
                                   });
               });
}

void VolumeSpikeAlertRepository::deleteConfig(LifetimeToken owner,
                                              std::function<void(Outcome<void>)> done) {
  client_->del(kPath, std::move(owner),
               [done = asVoid(std::move(done))](Outcome<HttpResponse> reply) {
                 answerReply<bool>(std::move(reply), "Error deleting volume-spike config", done,
                                   [](const HttpResponse& response) {
                                     // Has to precede the check for 200. Deleting twice therefore
                                     // succeeds both times, and the second call returns before the
                                     // log line.
                                     if (response.statusCode == 404) return true;
                                     if (response.statusCode != 200)
                                       refuse("delete volume-spike config", response);
                                     AppLogger::i("Volume-spike alert deleted");
                                     return true;
                                   });
               });
}

// Set to autoDispose, unlike the scanner repository's provider, so do not count on meeting the
// same instance again. The repository holds nothing but the client, so a rebuilt one behaves the
// same.
const Provider<std::shared_ptr<VolumeSpikeAlertRepository>> volumeSpikeAlertRepositoryProvider(
    "volumeSpikeAlertRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<VolumeSpikeAlertRepository>(ref.watch(veltaroApiClientProvider));
    },
    {.autoDispose = true});

}  // namespace veltaro
