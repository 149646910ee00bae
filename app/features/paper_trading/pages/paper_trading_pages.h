#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/ui/toolkit.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/notifiers/shown_data.h"

namespace veltaro {

// A paper-trading screen in the phone layout; refreshing it (F5) reloads what it shows.
class PaperScreen : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) final;
  bool refresh() final;

 protected:
  virtual Gtk::Widget* build(ui::BuildContext& ctx) = 0;
  virtual void reload(ProviderContainer& container) = 0;
  // A pull on the list: `reload`, then the indicator's end once `provider` has its new value or
  // failure, never at the reload's start (an indicator that stops at once tells the person
  // nothing of whether anything came, and F5 would seem to do nothing); with `haptics`, a medium
  // tap first and a light one at the end.
  template <typename P>
  void pull(const P& provider, std::function<void()> done, bool haptics) {
    if (container_ == nullptr) return done();
    if (haptics) ui::Haptics::mediumImpact();
    reload(*container_);
    ui::whenSettled(*container_, provider, [haptics, done = std::move(done)] {
      if (haptics) ui::Haptics::lightImpact();
      done();
    });
  }
  ProviderContainer* container_ = nullptr;
  // The list's pull, kept through the rebuilds its reload causes.
  ui::PullRun pull_;
};

// The paper orders waiting for settlement, grouped by settlement day, earliest first.
class PendingSettlementsPage : public PaperScreen {
 protected:
  Gtk::Widget* build(ui::BuildContext& ctx) override;
  void reload(ProviderContainer& container) override;

 private:
  ShownData<std::vector<PendingSettlement>> shown_;
};

// The public leaderboard, highest profit first: the first three on a podium, the others in
// ranked rows, the next page read as the list nears its end.
class PaperLeaderboardPage : public PaperScreen {
 protected:
  Gtk::Widget* build(ui::BuildContext& ctx) override;
  void reload(ProviderContainer& container) override;

 private:
  // The rows shown while an order's invalidation reads the board again.
  ShownData<PaperLeaderboardState> shown_;
  std::shared_ptr<ui::ScrollPlace> place_ = std::make_shared<ui::ScrollPlace>();
};

// Every paper order, newest first.
class PaperHistoryPage : public PaperScreen {
 protected:
  Gtk::Widget* build(ui::BuildContext& ctx) override;
  void reload(ProviderContainer& container) override;

 private:
  ShownData<std::vector<StockTransaction>> shown_;
};

}  // namespace veltaro
