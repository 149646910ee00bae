#pragma once

// The operator's holding editor ("/admin/holding-info"): the stock list with a search, each
// stock marked with its stored holding (public and promoter percentages) or "Add", and a sheet
// that saves or clears the six holding fields of `stocks/<symbol>`. One layout on every window.
//
// Share counts read grouping commas ("1,23,456"); an entry that is not a number is refused
// ("Invalid"), never stored as 0, and percentages stay within 0 to 100. The rows follow what
// the stocks' documents hold, so a save or a clear shows at once.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
#include "app/core/widgets_logic/text_controller.h"

namespace veltaro {

class ProviderContainer;

namespace admin_holding {
struct HoldingRowView;
struct HoldingListView;
struct HoldingSheet;
}  // namespace admin_holding

class AdminHoldingInfoPage : public ui::Page {
 public:
  AdminHoldingInfoPage();
  ~AdminHoldingInfoPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

 private:
  using HoldingRowView = admin_holding::HoldingRowView;
  using HoldingListView = admin_holding::HoldingListView;
  using HoldingSheet = admin_holding::HoldingSheet;

  HoldingListView select(ui::BuildContext& c);

  Gtk::Widget* build(const HoldingListView& v);

  // ----- the sheet -----

  void openSheet(std::size_t index);

  // A change of `from` that reads as a percentage writes the rest of 100 into `to`.
  static void link(const std::shared_ptr<HoldingSheet>& sheet,
                   const std::shared_ptr<TextController>& from,
                   const std::shared_ptr<TextController>& to);

  Gtk::Widget* sheetContent(ui::ModalRef ref, const std::shared_ptr<HoldingSheet>& sheet);

  void save(const std::shared_ptr<HoldingSheet>& sheet, ui::ModalRef ref);

  void confirmClear(const std::shared_ptr<HoldingSheet>& sheet, ui::ModalRef ref);

  ProviderContainer* container_ = nullptr;
  std::shared_ptr<TextController> searchText_ = std::make_shared<TextController>();
  ui::Observable<std::string> query_;
  std::vector<HoldingRowView> rows_;
  bool clearing_ = false;
};

}  // namespace veltaro
