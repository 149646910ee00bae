#pragma once

// The reader pages of the seven pick lists. Each shows its published picks as cards under the
// research app bar; the level picks (support setups, next breakouts, consolidating picks,
// tradable breakouts) measure their levels from the stock's live price or, on the card's
// "Alert Time LTP", from the price when the pick was alerted, and follow live prices in place.
// Support setups filter by support type and trend, tradable breakouts by stage. In the desktop
// layout the six trade-lab lists show their desktop views; weekly trade setups keep this layout.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/observable.h"
#include "app/features/premium_content/notifiers/premium_content_notifier.h"
#include "app/features/premium_content/pages/desk_trade_lab_views.h"
#include "app/features/premium_content/pages/premium_list_page.h"

namespace veltaro {

// The cards' reference-price choices, one per pick id, kept while the list stands.
class PremiumLtpChoices {
 public:
  std::shared_ptr<ui::Observable<bool>> of(const std::string& id);
  void clear() { choices_.clear(); }

 private:
  std::map<std::string, std::shared_ptr<ui::Observable<bool>>> choices_;
};

// A pick list page whose desktop layout is its trade-lab view.
template <typename Notifier, typename T, typename Desk>
class PremiumDeskListPage : public PremiumListPage<Notifier, T> {
 public:
  using PremiumListPage<Notifier, T>::PremiumListPage;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override { return desk_.build(ctx); }
  Desk& desk() { return desk_; }

 private:
  Desk desk_;
};

// The support-setup filters: a pill row of "All" and the support types, and below it a dense
// segmented control of "All" and the trends. The memories keep the pills' scroll and the
// segments' highlight across rebuilds.
struct SupportSetupFilterTabs {
  std::string supportType;
  std::string trend;
  std::function<void(const std::string&)> onSupportType;
  std::function<void(const std::string&)> onTrend;
  std::shared_ptr<BIPillRowMemory> pills;
  std::shared_ptr<BISegmentMemory> segments;
  Gtk::Widget* build() const;
};

class StocksNearSupportPage
    : public PremiumDeskListPage<StocksNearSupportNotifier, StocksNearSupportModel,
                                 DeskSupportSetupsView> {
 public:
  StocksNearSupportPage();
  const std::string& supportType() const { return supportType_; }
  const std::string& trend() const { return trend_; }

 protected:
  Gtk::Widget* filters(ui::BuildContext& ctx) override;
  bool passes(const StocksNearSupportModel& item) const override;
  Gtk::Widget* card(ui::BuildContext& ctx, const StocksNearSupportModel& item) override;
  void reloading() override { choices_.clear(); }

 private:
  std::string supportType_ = "All";
  std::string trend_ = "All";
  std::shared_ptr<BIPillRowMemory> pills_ = std::make_shared<BIPillRowMemory>();
  std::shared_ptr<BISegmentMemory> segments_ = std::make_shared<BISegmentMemory>();
  PremiumLtpChoices choices_;
};

class BreakableResistancePage
    : public PremiumDeskListPage<BreakableResistanceNotifier, BreakableResistanceModel,
                                 DeskNextBreakoutsView> {
 public:
  BreakableResistancePage();

 protected:
  Gtk::Widget* card(ui::BuildContext& ctx, const BreakableResistanceModel& item) override;
  void reloading() override { choices_.clear(); }

 private:
  PremiumLtpChoices choices_;
};

class StrongConsolidationPage
    : public PremiumDeskListPage<StrongConsolidationNotifier, StrongConsolidationModel,
                                 DeskConsolidatingPicksView> {
 public:
  StrongConsolidationPage();

 protected:
  Gtk::Widget* card(ui::BuildContext& ctx, const StrongConsolidationModel& item) override;
  void reloading() override { choices_.clear(); }

 private:
  PremiumLtpChoices choices_;
};

class BreakoutStockPage : public PremiumDeskListPage<BreakoutStockNotifier, BreakoutStockModel,
                                                     DeskBreakoutTradableView> {
 public:
  BreakoutStockPage();
  const std::string& stage() const { return stage_; }

 protected:
  Gtk::Widget* filters(ui::BuildContext& ctx) override;
  bool passes(const BreakoutStockModel& item) const override;
  Gtk::Widget* card(ui::BuildContext& ctx, const BreakoutStockModel& item) override;
  void reloading() override { choices_.clear(); }

 private:
  std::string stage_ = "All";
  std::shared_ptr<BIPillRowMemory> pills_ = std::make_shared<BIPillRowMemory>();
  PremiumLtpChoices choices_;
};

class WeeklyTradeSetupPage
    : public PremiumListPage<WeeklyTradeSetupNotifier, WeeklyTradeSetupModel> {
 public:
  WeeklyTradeSetupPage();

 protected:
  Gtk::Widget* card(ui::BuildContext& ctx, const WeeklyTradeSetupModel& item) override;
};

class SipStocksPage
    : public PremiumDeskListPage<SipStockNotifier, SipStockModel, DeskSipPicksView> {
 public:
  SipStocksPage();

 protected:
  Gtk::Widget* card(ui::BuildContext& ctx, const SipStockModel& item) override;
};

class InvestmentStocksPage
    : public PremiumDeskListPage<InvestmentStockNotifier, InvestmentStockModel,
                                 DeskInvestmentPicksView> {
 public:
  InvestmentStocksPage();

 protected:
  Gtk::Widget* card(ui::BuildContext& ctx, const InvestmentStockModel& item) override;
};

}  // namespace veltaro
