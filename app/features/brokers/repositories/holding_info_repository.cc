/*
 * Writes and removes a stock's six holding fields through the cloud document store and turns each
 * result into a log line and an Outcome. A save checks the symbol, builds the document path from
 * it, normalises all six values and merges them in; a clear builds the same path and sends a
 * delete marker for each key. Input refused before the store is reached is reported through
 * postToMainLoop instead of inside the call. The notifier's methods look the repository up on each
 * call and hand the work on, or report the failed lookup.
 */
#include "app/features/brokers/repositories/holding_info_repository.h"

#include "app/core/errors/message_exception.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/read_or_fail.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {
namespace {

std::exception_ptr failed(const char* logged, const char* sentence, const std::string& why) {
  AppLogger::e(logged, why);
  return std::make_exception_ptr(MessageException(std::string(sentence) + why));
}

// A missing key gives null, and a value that does not convert to a DateTime is returned unchanged.
nlohmann::json dateField(const nlohmann::json& info, const char* key) {
  if (!info.contains(key)) return nullptr;
  const nlohmann::json& v = info[key];
  if (auto t = DateTime::fromJsonValue(v)) {
    std::int64_t seconds = t->microsecondsSinceEpoch / 1000000;
    std::int64_t rest = t->microsecondsSinceEpoch % 1000000;
    // Division cuts toward zero, so an instant before 1970 can leave a negative remainder;
    // borrowing one second brings the fraction back into 0..999999. For -1500000 microseconds,
    // seconds -1 and rest -500000 become -2 and 500000, stored as 500000000 nanoseconds.
    if (rest < 0) {
      rest += 1000000;
      --seconds;
    }
    return encodeTimestamp({seconds, static_cast<std::int32_t>(rest * 1000)});
  }
  return v;
}

// Replaces only a missing or null value; anything else is passed on as given. The caller's `zero`
// also sets the JSON type: 0 for share counts, 0.0 for percentages.
nlohmann::json numberField(const nlohmann::json& info, const char* key, nlohmann::json zero) {
  if (!info.contains(key) || info[key].is_null()) return zero;
  return info[key];
}

}  // namespace

void HoldingInfoRepository::save(const nlohmann::json& info,
                                 std::function<void(Outcome<void>)> done) {
  // The const operator[] must not be asked for a key that is not there, so contains() is tested
  // first.
  const nlohmann::json* symbol =
      info.is_object() && info.contains("symbol") ? &info["symbol"] : nullptr;
  if (symbol == nullptr || !symbol->is_string()) {
    return postToMainLoop([done] {
      done(Outcome<void>::failure(failed(
          "Error saving holding info", "Failed to save holding info: ", "the symbol is not text")));
    });
  }
  // A copy, because the callbacks below use the symbol after this call has returned, when `info`
  // may be gone.
  const std::string sym = symbol->get<std::string>();
  // The symbol names one document of "stocks", never a path of its own.
  auto path = cloud_path::join({"stocks", sym});
  if (!path) {
    return postToMainLoop([done, sym] {
      done(Outcome<void>::failure(
          failed("Error saving holding info",
                 "Failed to save holding info: ", "not a stock symbol: " + sym)));
    });
  }
  // All six keys are written on each save, so a key left out of `info` overwrites its stored value
  // instead of keeping it.
  const nlohmann::json fields{
      {"holdingListedDate", dateField(info, "holdingListedDate")},
      {"holdingPublicShares", numberField(info, "holdingPublicShares", 0)},
      {"holdingPublicSharePercent", numberField(info, "holdingPublicSharePercent", 0.0)},
      {"holdingPromoterShares", numberField(info, "holdingPromoterShares", 0)},
      {"holdingPromoterSharePercent", numberField(info, "holdingPromoterSharePercent", 0.0)},
      {"holdingUnlockingDate", dateField(info, "holdingUnlockingDate")}};
  // The `true` asks for a merge; without it the write would replace the whole stock document,
  // other fields included.
  documents_->set(*path, fields, true, [done, sym](CloudStatus status) {
    if (!status.ok()) {
      return done(Outcome<void>::failure(
          failed("Error saving holding info",
                 "Failed to save holding info: ", status.error().toString())));
    }
    AppLogger::i("Saved holding info for: " + sym);
    done(Outcome<void>::success());
  });
}

void HoldingInfoRepository::clearHoldingInfo(const std::string& symbol,
                                             std::function<void(Outcome<void>)> done) {
  auto path = cloud_path::join({"stocks", symbol});
  if (!path) {
    return postToMainLoop([done, symbol] {
      done(Outcome<void>::failure(
          failed("Error clearing holding info",
                 "Failed to clear holding info: ", "not a stock symbol: " + symbol)));
    });
  }
  nlohmann::json removals = nlohmann::json::object();
  // The keys come from kHoldingInfoKeys, while save() spells them out. A key added to save() alone
  // would survive a clear.
  for (const char* key : kHoldingInfoKeys) removals[key] = FieldValue::deleteField();
  documents_->update(*path, removals, [done, symbol](CloudStatus status) {
    if (!status.ok()) {
      return done(Outcome<void>::failure(
          failed("Error clearing holding info",
                 "Failed to clear holding info: ", status.error().toString())));
    }
    AppLogger::i("Cleared holding info: " + symbol);
    done(Outcome<void>::success());
  });
}

const Provider<std::shared_ptr<HoldingInfoRepository>> holdingInfoRepositoryProvider(
    "holdingInfoRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<HoldingInfoRepository>(ref.read(cloudServicesProvider).documents);
    },
    {.autoDispose = true});

void HoldingInfoNotifier::save(const nlohmann::json& info,
                               std::function<void(Outcome<void>)> done) {
  // `done` is moved only once a repository has come back, so the failure lambda, which borrows it
  // by reference, still finds it whole.
  auto repo = readOrFail(ref(), holdingInfoRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<void>::failure(e)); });
  if (repo) repo->save(info, std::move(done));
}

void HoldingInfoNotifier::clearHoldingInfo(const std::string& symbol,
                                           std::function<void(Outcome<void>)> done) {
  auto repo = readOrFail(ref(), holdingInfoRepositoryProvider,
                         [&](std::exception_ptr e) { done(Outcome<void>::failure(e)); });
  if (repo) repo->clearHoldingInfo(symbol, std::move(done));
}

const NotifierProvider<HoldingInfoNotifier> holdingInfoProvider("holdingInfoProvider",
                                                                {.autoDispose = true});

}  // namespace veltaro
