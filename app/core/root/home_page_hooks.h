#pragma once

// What features above the signed-in home add to it while it is shown. The home cannot include
// them, so they fill the hook when the app starts (an install function the app entry calls); with
// the hook empty the home adds nothing.

#include <functional>
#include <memory>

namespace veltaro {

class ProviderContainer;
namespace ui {
class Page;
}

// One addition to the home: attached when the home is shown (its start()), detached when it is
// disposed and when it is destroyed.
class HomeCompanion {
 public:
  virtual ~HomeCompanion() = default;
  virtual void attach(ui::Page& home, ProviderContainer& container) = 0;
  virtual void detach() = 0;
};

using HomeCompanionMaker = std::function<std::unique_ptr<HomeCompanion>()>;
void setHomeCompanionMaker(HomeCompanionMaker maker);
// A new companion for a home being made, or none while no maker is set.
std::unique_ptr<HomeCompanion> makeHomeCompanion();

}  // namespace veltaro
