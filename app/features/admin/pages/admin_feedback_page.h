#pragma once

// The feedback queue ("/admin/feedback"): counts of open and done items and the total, a
// filter by status, and the feedback newest first, 20 at a time as the list scrolls, each card
// with its rating, screenshot, sender and origin and the actions that move it between open, done
// and closed. A failed read is an error with Retry; a screenshot shows only from an http(s)
// address or the store's own files.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/admin/models/admin_lists.h"
#include "app/features/feedback/models/user_feedback_model.h"

namespace veltaro {

class AdminFeedbackPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  Gtk::Widget* listBody();
  Gtk::Widget* feedbackCard(const UserFeedbackModel& record);
  void loadCounts(std::function<void()> done = {});
  void loadNextPage(std::function<void()> done = {});
  void setStatusFilter(std::optional<UserFeedbackStatus> status);
  void updateStatus(const UserFeedbackModel& record, UserFeedbackStatus status);
  void reload(std::function<void()> done);
  void showScreenshot(const std::string& address);
  void changed() { version_.set(version_.value() + 1); }

  ProviderContainer* container_ = nullptr;
  AdminPagedList<UserFeedbackModel> items_;
  std::optional<UserFeedbackStatus> filter_;
  std::optional<std::map<UserFeedbackStatus, std::int64_t>> counts_;  // none: not read
  bool countsFailed_ = false;                                         // the last count read failed
  std::set<std::string> busy_;  // records whose status change runs
  ui::Observable<int> version_{0};
};

}  // namespace veltaro
