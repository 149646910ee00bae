#pragma once

// The phone page of one sector's stocks (`/sector-stocks`): the live stock list's stocks of the
// sub-index in the sortable table, titled with the name it was opened with. The desktop layout
// is `DeskSectorStocksPage` with the same name and id. A live update gives the table its new rows
// in place: its sort and scroll stay.

#include <cstdint>
#include <memory>
#include <string>

#include "app/core/ui/page.h"

namespace veltaro {

class DeskSectorStocksPage;

class SectorStocksPage : public ui::Page {
 public:
  SectorStocksPage(std::string indexName, int subIndexId);
  ~SectorStocksPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  std::string indexName_;
  int subIndexId_;
  std::unique_ptr<DeskSectorStocksPage> desk_;
};

}  // namespace veltaro
