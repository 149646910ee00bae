#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/core/ui/animated_size.h"
#include "app/core/ui/consumer.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

// What the tab keeps across rebuilds: whether "Worth doing" shows its longer list, the
// entrances already played, the list's last height and how far the bars have grown.
struct Pv3HealthTabState {
  bool actionsExpanded = false;
  std::shared_ptr<Pv3FadeMemory> fades = std::make_shared<Pv3FadeMemory>();
  std::shared_ptr<ui::SizeMemory> actionsSize = std::make_shared<ui::SizeMemory>();
  std::shared_ptr<Pv3SwitchMemory> actionsNote = std::make_shared<Pv3SwitchMemory>();
  std::shared_ptr<Pv3AmountMemory> turns = std::make_shared<Pv3AmountMemory>();
  // How far the risk and movement bars have grown in.
  std::shared_ptr<Pv3GrowMemory> bars = std::make_shared<Pv3GrowMemory>();
};

// The rows and notes of "Worth doing" for `count` actions: how many rows show, the button's
// text (none up to three actions) and the note under it (none unless expanded past twelve).
struct Pv3WorthDoingLayout {
  std::size_t rows = 0;
  std::string button;
  std::string note;
};
Pv3WorthDoingLayout pv3WorthDoingLayout(std::size_t count, bool expanded);

// The note under the first four concentration bars when `count` (over four) are found.
std::string pv3MoreConcentratedNote(std::size_t count);

// The "Analysis" tab: what is worth doing, what could hurt, the sector split, what moves the
// portfolio and what it costs, in words.
Gtk::Widget* pv3HealthTab(ui::BuildContext& ctx,
                          std::function<void(const std::string&)> onOpenSymbol,
                          std::shared_ptr<Pv3HealthTabState> state = {});

}  // namespace veltaro
