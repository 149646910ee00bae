#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/animated_size.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/turning_chevron.h"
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
  Gtk::Widget* checkCircle(const std::string& key, bool ticked, int size);
  void changed();

  bool loading_ = true;
  JourneyProgress progress_;
  std::optional<std::size_t> open_ = 0;
  ui::Observable<int> version_{0};
  // What the rebuilt cards carry on: the chevrons' turns, the check circles' fills, and each
  // card's height and look while it opens or closes.
  std::shared_ptr<ui::ChevronTurns> chevrons_ = std::make_shared<ui::ChevronTurns>();
  std::map<std::string, std::shared_ptr<ui::CarriedTween>> fills_;
  std::map<std::string, std::shared_ptr<ui::SizeMemory>> heights_;
  std::map<std::string, std::shared_ptr<ui::SwitchMemory>> looks_;
};

}  // namespace veltaro
