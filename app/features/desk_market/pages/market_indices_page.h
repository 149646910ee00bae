#pragma once

// The exchange's indices (`/market-indices`): on a phone the NEPSE box, the main indices and the
// sector sub-indices, whose rows open that sector's stocks; at desktop width the desk indices page.

#include <memory>

#include "app/core/ui/page.h"

namespace veltaro {

class DeskMarketIndicesPage;

class MarketIndicesPage : public ui::Page {
 public:
  MarketIndicesPage();
  ~MarketIndicesPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  std::unique_ptr<DeskMarketIndicesPage> desk_;
};

}  // namespace veltaro
