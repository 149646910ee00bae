/*
 * Runs a GET through the API client and turns its failures into sentences to show. scannerGet is a
 * thin layer over scannerGetReply, which sorts each outcome: a client failure, a 404 with its own
 * sentence, another status, a 200 without an object, or success. Message texts are dug out of the
 * body by scannerBodyMessage and swapped through the friendly table. The caller's wording.fail
 * must be set, since it builds the exceptions for these failures.
 */
#include "app/core/network/scanner_request.h"

#include <algorithm>
#include <cctype>

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/location_codec.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

std::optional<std::string> friendlyOf(const std::string& text,
                                      const std::map<std::string, std::string>& table, bool trim) {
  // The lookup is always on the trimmed text; the trim flag matters only for a text the table does
  // not know.
  auto it = table.find(trimmed(text));
  if (it != table.end()) return it->second;
  return trim ? trimmed(text) : text;
}

}  // namespace

std::optional<std::string> scannerBodyMessage(const nlohmann::json& body,
                                              const std::map<std::string, std::string>& friendly,
                                              bool objectBodiesOnly, bool trimMessages) {
  if (body.is_object()) {
    auto pick = body.find("message");
    // Only an absent or null "message" gives way to "error". A blank or non-text "message" yields
    // none, even when "error" holds a text.
    if (pick == body.end() || pick->is_null()) pick = body.find("error");
    if (pick != body.end() && pick->is_string() &&
        !trimmed(pick->get_ref<const std::string&>()).empty()) {
      return friendlyOf(pick->get<std::string>(), friendly, trimMessages);
    }
    return std::nullopt;
  }
  if (!objectBodiesOnly && body.is_string() &&
      !trimmed(body.get_ref<const std::string&>()).empty()) {
    return friendlyOf(body.get<std::string>(), friendly, trimMessages);
  }
  return std::nullopt;
}

namespace {

std::optional<std::string> bodyMessage(const nlohmann::json& body, const ScannerWording& w) {
  return scannerBodyMessage(body, w.friendly, w.objectBodiesOnly, w.trimMessages);
}

}  // namespace

void scannerGet(VeltaroApiClient& client, const std::string& path, QueryParameters query,
                const ScannerWording& wording, LifetimeToken owner,
                std::function<void(Outcome<nlohmann::json>)> done) {
  scannerGetReply(client, path, std::move(query), wording, std::move(owner),
                  [done = std::move(done)](Outcome<HttpResponse> result) {
                    if (!result.ok()) {
                      return done(Outcome<nlohmann::json>::failure(result.error()));
                    }
                    done(Outcome<nlohmann::json>::success(std::move(result).value().data));
                  });
}

void scannerGetReply(VeltaroApiClient& client, const std::string& path, QueryParameters query,
                     const ScannerWording& wording, LifetimeToken owner,
                     std::function<void(Outcome<HttpResponse>)> done) {
  using Result = Outcome<HttpResponse>;
  // The callback keeps its own copies of the path and the wording, as the caller's references may
  // be gone when the reply comes.
  client.get(
      path, std::move(owner),
      [path, wording, done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          const std::exception_ptr error = result.error();
          std::optional<std::string> message;
          try {
            std::rethrow_exception(error);
          } catch (const HttpFailure& failure) {
            AppLogger::e(wording.logPrefix + ": " + path + " failed", error);
            if (failure.response()) {
              // The 404 sentence wins over the body's message; with neither, safeErrorMessage
              // supplies the text below.
              message = failure.response()->statusCode == 404 && wording.notFound
                            ? wording.notFound
                            : bodyMessage(failure.response()->data, wording);
            }
          } catch (...) {
            // Not a client failure, so it is passed on as it is, neither logged nor wrapped.
            done(Result::failure(error));
            return;
          }
          done(Result::failure(wording.fail(message.value_or(safeErrorMessage(error)))));
          return;
        }
        const HttpResponse& response = result.value();
        if (response.statusCode == 404 && wording.notFound) {
          done(Result::failure(wording.fail(*wording.notFound)));
          return;
        }
        if (response.statusCode != 200) {
          // With a couldNotLoad of "Could not load (" and status 500, a body without a message
          // gives "Could not load (500).".
          done(Result::failure(wording.fail(
              bodyMessage(response.data, wording)
                  .value_or(wording.couldNotLoad + std::to_string(response.statusCode) + ")."))));
          return;
        }
        if (!response.data.is_object()) {
          done(Result::failure(wording.fail(wording.notAnObject)));
          return;
        }
        done(Result::success(std::move(result).value()));
      },
      std::move(query));
}

std::string symbolSegment(const std::string& symbol) {
  std::string clean = trimmed(symbol);
  // toupper needs a value in the unsigned char range; a plain char may be negative for non-ASCII
  // bytes. " abc " becomes "ABC" before encoding.
  for (char& c : clean) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return encodePathSegment(clean);
}

}  // namespace veltaro
