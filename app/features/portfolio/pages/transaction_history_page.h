#pragma once

#include <functional>
#include <string>

#include "app/core/ui/page.h"
#include "app/core/ui/refreshable.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The transactions of one stock in the selected classic portfolio, newest first; a tap opens a
// transaction's detail, a swipe towards the leading edge deletes it after a confirmation.
class TransactionHistoryPage : public ui::Page {
 public:
  explicit TransactionHistoryPage(std::string symbol) : symbol_(std::move(symbol)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

  // What a completed swipe of a row does: confirm, then delete; `putBack` returns the row when
  // the user cancels or the delete fails.
  void confirmDelete(ui::BuildContext& ctx, const StockTransaction& transaction,
                     std::function<void()> putBack = {});

 private:
  std::string symbol_;
  ProviderContainer* container_ = nullptr;
  // The list's pull, kept through the rebuilds its reload causes.
  ui::PullRun pull_;
};

// One row of the history.
Gtk::Widget* transactionListItem(const StockTransaction& transaction, std::function<void()> onTap);

// The detail of one transaction in a sheet; its edit button opens the add-transaction sheet.
struct TransactionDetailPage {
  static void showAsBottomSheet(ui::BuildContext& ctx, const StockTransaction& transaction);
};

// The delete confirmation's message: "Delete Buy transaction from Jan 05, 2025?" and the detail.
std::string transactionDeleteMessage(const StockTransaction& transaction);

}  // namespace veltaro
