#pragma once

// The operator's editors of the research picks: stocks near support, breakable resistance,
// strong consolidation, weekly trade setups, breakout stocks, SIP stocks and investment stocks.
// Each lists the kind's records, drafts included, as cards with a Published/Draft chip and a menu
// (Edit, Publish or Unpublish, Delete), and adds and edits one record in a bottom sheet that ends
// with "Publish immediately" and the save button. One layout on every window.
//
// Number fields are checked when the save is pressed: a text that is not a number is refused
// ("Invalid"), never stored as 0. An edit starts from the stored record, so fields the form
// does not show are written back as stored. The card's Publish/Unpublish writes only the
// publication fields; a failed toggle or delete says so, and a second press while one runs
// does nothing.

#include "app/features/admin/pages/admin_editor_frame_page.h"

namespace veltaro {

class AdminStocksNearSupportPage
    : public admin_editor::EditorPage<AdminStocksNearSupportNotifier, StocksNearSupportModel> {
 public:
  AdminStocksNearSupportPage();
  ~AdminStocksNearSupportPage() override;
};
class AdminBreakableResistancePage
    : public admin_editor::EditorPage<AdminBreakableResistanceNotifier, BreakableResistanceModel> {
 public:
  AdminBreakableResistancePage();
  ~AdminBreakableResistancePage() override;
};
class AdminStrongConsolidationPage
    : public admin_editor::EditorPage<AdminStrongConsolidationNotifier, StrongConsolidationModel> {
 public:
  AdminStrongConsolidationPage();
  ~AdminStrongConsolidationPage() override;
};
class AdminWeeklyTradeSetupPage
    : public admin_editor::EditorPage<AdminWeeklyTradeSetupNotifier, WeeklyTradeSetupModel> {
 public:
  AdminWeeklyTradeSetupPage();
  ~AdminWeeklyTradeSetupPage() override;
};
class AdminBreakoutStockPage
    : public admin_editor::EditorPage<AdminBreakoutStockNotifier, BreakoutStockModel> {
 public:
  AdminBreakoutStockPage();
  ~AdminBreakoutStockPage() override;
};
class AdminSipStocksPage : public admin_editor::EditorPage<AdminSipStockNotifier, SipStockModel> {
 public:
  AdminSipStocksPage();
  ~AdminSipStocksPage() override;
};
class AdminInvestmentStocksPage
    : public admin_editor::EditorPage<AdminInvestmentStockNotifier, InvestmentStockModel> {
 public:
  AdminInvestmentStocksPage();
  ~AdminInvestmentStocksPage() override;
};

}  // namespace veltaro
