/*
 * Loads broker holdings through a cloud function and keeps the page's state in step with the
 * newest request. The repository sends the call, readReply turns the answer into holdings or a
 * logged failure, and the outcome is posted to the main loop. The notifier marks the state as
 * loading, takes a ticket from generation_, and writes the outcome only if that ticket is still
 * current. refresh and updateSector both run through fetchHoldings, so the same rule covers them.
 */
#include "app/features/brokers/repositories/broker_holding_repository.h"

#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

// The repository's failures are all built here, which is what gets each of them logged; a new
// failure path should use it too.
Outcome<BrokerHoldingsResult> failed(const std::string& text) {
  AppLogger::e("BrokerHoldingRepository: fetch failed", text);
  return Outcome<BrokerHoldingsResult>::failure(std::make_exception_ptr(std::runtime_error(text)));
}

// Success has to be the boolean true: "true" as text, or 1, counts as a failure. The checks run in
// this order so that a key is read only once it is known to be there. {"success": false,
// "message": "No data"} gives "Exception: No data"; a success without data fails as well, with the
// reply's message or the default one.
Outcome<BrokerHoldingsResult> readReply(const CloudResult<CloudJson>& result) {
  if (!result.ok()) return failed(result.error().message);
  const CloudJson& reply = result.value();
  const bool success = reply.is_object() && reply.contains("success") &&
                       reply["success"].is_boolean() && reply["success"].get<bool>();
  if (!success || !reply.contains("data") || reply["data"].is_null()) {
    std::string message = "Failed to fetch broker holdings";
    if (reply.is_object() && reply.contains("message") && reply["message"].is_string()) {
      message = reply["message"].get<std::string>();
    }
    return failed("Exception: " + message);
  }
  // A malformed list makes the reading throw; caught here, it becomes an ordinary failure and does
  // not escape from the cloud callback.
  try {
    return Outcome<BrokerHoldingsResult>::success(
        BrokerHoldingsResult::fromApiResponse(reply["data"]));
  } catch (const std::exception& e) {
    return failed(e.what());
  }
}

std::string textOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "Failed to fetch broker holdings";
}

}  // namespace

void BrokerHoldingRepository::fetchBrokerHoldings(
    const std::optional<std::string>& sector, LifetimeToken owner,
    std::function<void(Outcome<BrokerHoldingsResult>)> done) {
  if (!functions_) {
    // Posted and not called directly, so `done` does not run inside the caller's own call, just as
    // with a real reply.
    postToMainLoop(owner, [done] { done(failed("Cloud functions are not available")); });
    return;
  }
  CloudJson payload = CloudJson::object();
  if (sector && !sector->empty()) payload["sector"] = *sector;
  // The reply is read where the callback arrives, and only the finished outcome goes to the main
  // loop. The inner lambda is mutable so that it can move that outcome out.
  functions_->call("get_broker_holdings", payload, [owner, done](CloudResult<CloudJson> result) {
    postToMainLoop(owner,
                   [done, outcome = readReply(result)]() mutable { done(std::move(outcome)); });
  });
}

const Provider<std::shared_ptr<BrokerHoldingRepository>> brokerHoldingRepositoryProvider(
    "brokerHoldingRepositoryProvider", [](Ref& ref) {
      return std::make_shared<BrokerHoldingRepository>(ref.watch(cloudServicesProvider).functions);
    });

BrokerHoldingsState BrokerHoldingsNotifier::build() {
  auto token = lifetime();
  // The load is posted because fetchHoldings starts from state(), and the first state is what this
  // method is about to return.
  postToMainLoop(token, [this] { fetchHoldings(); });
  return {};
}

void BrokerHoldingsNotifier::fetchHoldings(std::optional<std::string> sector,
                                           std::function<void()> done) {
  // Empty text and no sector are stored alike, so selectedSector has one form for "all sectors".
  if (sector && sector->empty()) sector.reset();
  // Starting from a copy of the state keeps the previous holdings on show while the new ones load.
  BrokerHoldingsState next = state();
  next.isLoading = true;
  next.error.reset();
  next.selectedSector = sector;
  setState(std::move(next));
  // Taking a new ticket makes earlier ones stale. If sector A is requested and then B, a late
  // answer for A finds its ticket no longer current and cannot overwrite B's holdings.
  auto ticket = generation_.next();
  std::shared_ptr<BrokerHoldingRepository> repository;
  try {
    repository = ref().read(brokerHoldingRepositoryProvider);
  } catch (const std::exception& e) {
    // No cloud functions (start-up has not opened them): a failed load, not a crash.
    BrokerHoldingsState failed = state();
    failed.isLoading = false;
    failed.error = e.what();
    setState(std::move(failed));
    if (done) done();
    return;
  }
  repository->fetchBrokerHoldings(sector, lifetime(),
                                  [this, ticket, done](Outcome<BrokerHoldingsResult> result) {
                                    if (!ticket.current()) {
                                      // Overtaken: its answer is dropped, its caller released.
                                      if (done) done();
                                      return;
                                    }
                                    // The state is read afresh, not carried over from the start of
                                    // the load. Success need not clear the error, which was reset
                                    // before the request; failure leaves the old holdings in
                                    // place.
                                    BrokerHoldingsState next = state();
                                    next.isLoading = false;
                                    if (result.ok()) {
                                      next.holdings = std::move(result).value().holdings;
                                    } else {
                                      next.error = textOf(result.error());
                                    }
                                    setState(std::move(next));
                                    if (done) done();
                                  });
}

void BrokerHoldingsNotifier::refresh(std::function<void()> done) {
  // selectedSector is written before the request goes out, so a refresh after a failed load
  // retries the sector that failed.
  fetchHoldings(state().selectedSector, std::move(done));
}

void BrokerHoldingsNotifier::updateSector(std::optional<std::string> sector,
                                          std::function<void()> done) {
  // There is no comparison with the current sector: choosing the same one again loads it again.
  fetchHoldings(std::move(sector), std::move(done));
}

const NotifierProvider<BrokerHoldingsNotifier> brokerHoldingsProvider("brokerHoldingsProvider");

}  // namespace veltaro
