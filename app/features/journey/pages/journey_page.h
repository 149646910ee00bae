#pragma once

#include <optional>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/journey/models/journey_step.h"

namespace veltaro {

// The first-steps checklist for a beginner: six steps (bank account to share transfer), each a
// card of tasks that explain what to do. Ticking a task or a whole step is kept on this device.
class JourneyPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;

 private:
  Gtk::Widget* stepCard(std::size_t index, const JourneyStep& step);
  void changed();

  bool loading_ = true;
  JourneyProgress progress_;
  std::optional<std::size_t> open_ = 0;
  ui::Observable<int> version_{0};
};

}  // namespace veltaro
