#pragma once

// The AI watchlist (/ai-watchlist): the preset choice and sector pills, a strip with the count,
// the scan's day and the filter button, and the best-scored stocks; a row opens its detail
// sheet (score, factors, bonuses, signals and the save, alert and stock-page actions). All
// state is the app-long aiWatchlistProvider, so coming back shows the last list. At desktop
// width the discovery frame's AI watchlist shows the same state.

#include <memory>

#include "app/core/ui/page.h"

namespace veltaro {

class DeskAiWatchlistPage;
struct AiWatchlistEntrances;

class AiWatchlistPage : public ui::Page {
 public:
  AiWatchlistPage();
  ~AiWatchlistPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
  std::unique_ptr<DeskAiWatchlistPage> desk_;
  // Which scan's rows have made their entrance, kept across builds of the page.
  std::shared_ptr<AiWatchlistEntrances> entrances_;
};

}  // namespace veltaro
