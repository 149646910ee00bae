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

#include <memory>

#include "app/core/ui/page.h"

namespace veltaro {

std::unique_ptr<ui::Page> makeAdminStocksNearSupportPage();
std::unique_ptr<ui::Page> makeAdminBreakableResistancePage();
std::unique_ptr<ui::Page> makeAdminStrongConsolidationPage();
std::unique_ptr<ui::Page> makeAdminWeeklyTradeSetupPage();
std::unique_ptr<ui::Page> makeAdminBreakoutStockPage();
std::unique_ptr<ui::Page> makeAdminSipStocksPage();
std::unique_ptr<ui::Page> makeAdminInvestmentStocksPage();

}  // namespace veltaro
