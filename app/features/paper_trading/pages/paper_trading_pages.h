#pragma once

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"

namespace veltaro {

// The paper orders waiting for settlement, grouped by settlement day, earliest first.
class PendingSettlementsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
};

// The public leaderboard, highest profit first, loaded page by page.
class PaperLeaderboardPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
};

// Every paper order, newest first.
class PaperHistoryPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
