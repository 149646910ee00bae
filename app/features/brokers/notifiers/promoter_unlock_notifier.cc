/*
 * Keeps the promoter unlock list in step with the repository. After build shows the loading state,
 * a posted refresh fetches the list; create, updateItem and remove send their change and, when it
 * succeeds, fetch the whole list again instead of editing it in memory. Tickets let only the
 * newest refresh set the state.
 */
#include "app/features/brokers/notifiers/promoter_unlock_notifier.h"

#include "app/core/state/read_or_fail.h"
#include "app/features/brokers/repositories/promoter_unlock_repository.h"

namespace veltaro {

PromoterUnlockNotifier::State PromoterUnlockNotifier::build() {
  postToMainLoop(lifetime(), [this] { refresh(); });
  return State::loading();
}

// Calls done without testing it, so it must not be empty; refresh passes its own callback for that
// reason.
void PromoterUnlockNotifier::fetch(std::function<void(State)> done) {
  auto repo = readOrFail(ref(), promoterUnlockRepositoryProvider,
                         [&](std::exception_ptr e) { done(State::error(e)); });
  if (!repo) return;
  repo->getAll([done](Outcome<std::vector<PromoterUnlockModel>> result) {
    done(result.ok() ? State::data(std::move(result).value()) : State::error(result.error()));
  });
}

void PromoterUnlockNotifier::refresh(std::function<void()> done) {
  if (!mounted()) {
    if (done) done();
    return;
  }
  auto ticket = generation_.next();
  auto life = lifetime();
  // No loading state is set here, so the previous list stays visible until the reply. An overtaken
  // refresh drops its result but still runs done.
  fetch([this, life, ticket, done](State next) {
    if (life.alive() && ticket.current()) setState(std::move(next));
    if (done) done();
  });
}

std::function<void(Outcome<void>)> PromoterUnlockNotifier::thenRefresh(
    std::function<void(Outcome<void>)> done) {
  auto life = lifetime();
  return [this, life, done](Outcome<void> result) {
    // The refresh is started but not awaited: done reports the write's result, and the list may
    // still be the old one at that moment. A failed write leaves the list untouched.
    if (result.ok() && life.alive()) refresh();
    if (done) done(result);
  };
}

void PromoterUnlockNotifier::create(PromoterUnlockModel record,
                                    std::function<void(Outcome<void>)> done) {
  auto after = thenRefresh(std::move(done));
  auto repo = readOrFail(ref(), promoterUnlockRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (!repo) return;
  // The returned record is dropped and only success or failure passes on, since the new entry
  // reaches the list through the refresh.
  repo->create(record, [after](Outcome<PromoterUnlockModel> created) {
    after(created.ok() ? Outcome<void>::success() : Outcome<void>::failure(created.error()));
  });
}

void PromoterUnlockNotifier::updateItem(PromoterUnlockModel record,
                                        std::function<void(Outcome<void>)> done) {
  auto after = thenRefresh(std::move(done));
  auto repo = readOrFail(ref(), promoterUnlockRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (repo) repo->update(record, after);
}

void PromoterUnlockNotifier::remove(const std::string& id,
                                    std::function<void(Outcome<void>)> done) {
  auto after = thenRefresh(std::move(done));
  auto repo = readOrFail(ref(), promoterUnlockRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (repo) repo->remove(id, after);
}

const NotifierProvider<PromoterUnlockNotifier> promoterUnlockProvider("promoterUnlockProvider",
                                                                      {.autoDispose = true});

}  // namespace veltaro
