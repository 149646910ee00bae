#pragma once

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"

namespace veltaro {

// The paper portfolio's settled holdings in full: a summary card, then a detailed card per
// holding, from which the user opens the stock page or sells.
class PaperPortfolioPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
};

// The settled holdings with their totals, a card per holding.
class PaperHoldingsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
