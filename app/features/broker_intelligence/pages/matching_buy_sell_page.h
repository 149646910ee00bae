#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/page.h"
#include "app/features/brokers/models/desk_intel_handovers.h"

namespace veltaro {

class SmMatchingView;

// The day's stocks whose largest buyer and largest seller matched units within 10 %, by sector
// and size band. The band stays from the last visit; each opening starts on all sectors. The
// desktop layout is the desktop matching tool, handed `deskHandover()`.
class MatchingBuySellPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;
  SmMatchingHandover deskHandover() const;
  const std::optional<std::string>& sector() const { return sector_; }

 private:
  void chooseSector(std::optional<std::string> slug);
  void load(std::function<void()> done = {});

  ProviderContainer* container_ = nullptr;
  std::optional<std::string> sector_;
  std::shared_ptr<BIPillRowMemory> sectorMemory_ = std::make_shared<BIPillRowMemory>();
  std::shared_ptr<SmMatchingView> desk_;
};

inline constexpr const char* kMatchingAboutText =
    "Matching Buy/Sell highlights stocks where one broker is the largest buyer and another is the "
    "largest seller, and their volumes overlap within 10%. This is a heuristic approximation — "
    "not exact floor-sheet matching — and is meant to surface likely block-trade pairs for further "
    "review.\n\nUse the threshold chips (10K+ / 25K+ / 50K+) to narrow results to larger pairs, "
    "and "
    "the sector chips to focus on a specific sector.";

}  // namespace veltaro
