#pragma once

// The education articles the page shows: loading, the list, or the error of a read the store
// could not make (the page offers Retry). Created when the page first watches it and released
// when no page does, so each visit reads again.

#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/trade_tools/models/education_article.h"

namespace veltaro {

class EducationNotifier : public ReloadingNotifier<std::vector<EducationArticle>> {
 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<EducationArticle>>)> done) override;
};

extern const NotifierProvider<EducationNotifier> educationProvider;

}  // namespace veltaro
