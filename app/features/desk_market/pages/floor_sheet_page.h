#pragma once

// The market-wide floor sheet of `/floor-sheet`: on a phone the paged floor sheet of every stock
// with its filters, totals and pager; at desktop width `DeskFloorSheetPage`.

#include <memory>

#include "app/core/ui/page.h"

namespace veltaro {

class DeskFloorSheetPage;

class FloorSheetPage : public ui::Page {
 public:
  FloorSheetPage();
  ~FloorSheetPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  std::unique_ptr<DeskFloorSheetPage> desk_;
};

}  // namespace veltaro
