#pragma once

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"

namespace veltaro {

// A paper-trading screen in the phone layout; refreshing it (F5) reloads what it shows.
class PaperScreen : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) final;
  bool refresh() final;

 protected:
  virtual Gtk::Widget* build(ui::BuildContext& ctx) = 0;
  virtual void reload(ProviderContainer& container) = 0;
  ProviderContainer* container_ = nullptr;
};

// The paper orders waiting for settlement, grouped by settlement day, earliest first.
class PendingSettlementsPage : public PaperScreen {
 protected:
  Gtk::Widget* build(ui::BuildContext& ctx) override;
  void reload(ProviderContainer& container) override;
};

// The public leaderboard, highest profit first, loaded page by page.
class PaperLeaderboardPage : public PaperScreen {
 protected:
  Gtk::Widget* build(ui::BuildContext& ctx) override;
  void reload(ProviderContainer& container) override;
};

// Every paper order, newest first.
class PaperHistoryPage : public PaperScreen {
 protected:
  Gtk::Widget* build(ui::BuildContext& ctx) override;
  void reload(ProviderContainer& container) override;
};

}  // namespace veltaro
