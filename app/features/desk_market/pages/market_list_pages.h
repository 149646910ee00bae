#pragma once

// The phone market lists over the live stock list: the four top lists of the chosen sector
// (`/top-gainers`, `/top-losers`, `/top-transactions`, `/top-turnover`; their desktop layout is
// `DeskTopListPage`) and the highest dividends (`/highest-dividend`, one layout). A live update
// gives the table its new rows in place: its sort and scroll stay.

#include <memory>

#include "app/core/ui/page.h"
#include "app/features/market_lists/models/market_list_rows.h"

namespace veltaro {

class DeskTopListPage;

class TopListPage : public ui::Page {
 public:
  explicit TopListPage(TopListKind kind);
  ~TopListPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  TopListKind kind_;
  std::unique_ptr<DeskTopListPage> desk_;
};

// The four pages of the family, one per list.
template <TopListKind Kind>
class TopListKindPage : public TopListPage {
 public:
  TopListKindPage() : TopListPage(Kind) {}
};
using TopGainersPage = TopListKindPage<TopListKind::gainers>;
using TopLosersPage = TopListKindPage<TopListKind::losers>;
using TopTransactionsPage = TopListKindPage<TopListKind::volume>;
using TopTurnoverPage = TopListKindPage<TopListKind::turnover>;

class HighestDividendPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
};

}  // namespace veltaro
