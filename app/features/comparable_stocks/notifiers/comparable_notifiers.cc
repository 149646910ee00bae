/*
 * Runs the two loads behind the comparable-stock screens and turns their outcomes into state. A
 * call first publishes a loading state, then takes a ticket and asks the repository; the reply is
 * written only while that ticket is current. The finished callback also runs for an overtaken
 * reply, so a caller waiting on it is released, but not once the notifier is unmounted.
 */
#include "app/features/comparable_stocks/notifiers/comparable_notifiers.h"

#include <cctype>

#include "app/core/state/async.h"
#include "app/core/utils/text.h"
#include "app/features/comparable_stocks/repositories/comparable_repository.h"

namespace veltaro {

namespace comparable {

std::string comparableErrorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // rfind from position 0 tests the start alone, so the same words further inside a message stay.
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

void ComparableNotifier::select(const std::string& raw, std::function<void()> finished) {
  std::string symbol = trimmed(raw);
  for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (symbol.empty()) {
    if (finished) finished();
    return;
  }
  // A whole new state, not an edited copy: the former stock's result and error go at once, so its
  // peers never stand under the new symbol.
  setState(ComparableState{.symbol = symbol, .result = std::nullopt, .loading = true});
  const auto ticket = picks_.next();
  auto repo = ref().read(comparableRepositoryProvider);
  repo->fetchComparable(
      symbol, lifetime(),
      [this, ticket, symbol, finished = std::move(finished)](Outcome<ComparableResult> r) {
        if (!mounted()) return;
        if (ticket.current() && state().symbol == symbol) {
          ComparableState next = state();
          next.loading = false;
          if (r.ok()) {
            next.result = std::move(r).value();
          } else {
            next.error = comparableErrorText(r.error());
          }
          setState(std::move(next));
        }
        if (finished) finished();
      });
}

void ComparableNotifier::retry(std::function<void()> finished) {
  if (const auto symbol = state().symbol) {
    select(*symbol, std::move(finished));
  } else if (finished) {
    finished();
  }
}

MoversState MoversNotifier::build() {
  // Posted, not called: load() reads and sets the state, which exists only after build() has
  // returned it. The default state already has loading true.
  postToMainLoop(lifetime(), [this] { load(); });
  return {};
}

void MoversNotifier::load(std::function<void()> finished) {
  // Copies the state, so the last result stays on show during a reload and after a failed one.
  MoversState loading = state();
  loading.loading = true;
  loading.error.reset();
  setState(std::move(loading));
  const auto ticket = loads_.next();
  auto repo = ref().read(comparableRepositoryProvider);
  repo->fetchMovers(lifetime(),
                    [this, ticket, finished = std::move(finished)](Outcome<MoversResult> r) {
                      if (!mounted()) return;
                      // A newer load is on its way; its outcome is the one that lands.
                      if (ticket.current()) {
                        MoversState next = state();
                        next.loading = false;
                        if (r.ok()) {
                          next.result = std::move(r).value();
                        } else {
                          next.error = comparableErrorText(r.error());
                        }
                        setState(std::move(next));
                      }
                      if (finished) finished();
                    });
}

}  // namespace comparable

const NotifierProvider<comparable::ComparableNotifier> comparableProvider("comparableProvider");
const NotifierProvider<comparable::MoversNotifier> moversProvider("moversProvider");

const Provider<bool> comparableSymbolChosenProvider(
    "comparableSymbolChosenProvider",
    [](Ref& ref) { return ref.watch(comparableProvider).symbol.has_value(); },
    {.autoDispose = true});

}  // namespace veltaro
