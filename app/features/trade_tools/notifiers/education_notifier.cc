/*
 * Turns a repository read of the articles into one outcome for the caller, a failed repository
 * lookup included.
 */
#include "app/features/trade_tools/notifiers/education_notifier.h"

#include "app/features/trade_tools/repositories/education_repository.h"

namespace veltaro {

void EducationNotifier::fetch(LifetimeToken owner,
                              std::function<void(Outcome<std::vector<EducationArticle>>)> done) {
  using Result = Outcome<std::vector<EducationArticle>>;
  std::shared_ptr<EducationRepository> repo;
  try {
    repo = ref().read(educationRepositoryProvider);
  } catch (...) {
    // A lookup that throws becomes a failure outcome, handed over before `fetch` returns.
    return done(Result::failure(std::current_exception()));
  }
  repo->fetchArticles([owner, done](Result articles) {
    // An answer that arrives after the owner has ended is dropped.
    if (owner.alive()) done(std::move(articles));
  });
}

const NotifierProvider<EducationNotifier> educationProvider("educationProvider",
                                                            {.autoDispose = true});

}  // namespace veltaro
