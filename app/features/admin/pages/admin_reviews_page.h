#pragma once

// The app reviews ("/admin/reviews"): the average, total and feedback counts over every review,
// the rating distribution, a filter by stars and the reviews newest first, 20 at a time as the
// list scrolls. It only reads; a failed read is an error with Retry.

#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/admin/models/admin_lists.h"
#include "app/features/review/models/app_review_model.h"
#include "app/features/review/repositories/review_repository.h"

namespace veltaro {

class AdminReviewsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  Gtk::Widget* statsPart();
  Gtk::Widget* listBody();
  Gtk::Widget* reviewCard(const AppReviewModel& review);
  void loadStats(std::function<void()> done = {});
  void loadNextPage();
  void resetAndReload();
  void changed() { version_.set(version_.value() + 1); }

  ProviderContainer* container_ = nullptr;
  std::optional<ReviewStats> stats_;
  std::optional<std::string> statsError_;
  bool statsLoading_ = false;
  std::optional<int> filter_;
  AdminPagedList<AppReviewModel> reviews_;
  ui::Observable<int> version_{0};
};

}  // namespace veltaro
