#pragma once

// The operator's IPO pipeline editor ("/admin/ipo-pipeline"): every issue of `ipo_pipeline` as
// a card, a type filter, and an entry sheet that adds or edits one issue; a card's menu edits or
// deletes it. One layout on every window.
//
// Counts and amounts read grouping commas; an entry that is not a number is refused
// ("Invalid"), never stored as 0. An edit keeps every field its form does not show. A failed
// delete says so, and a second press while one runs does nothing.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
#include "app/features/depository/models/ipo_pipeline_model.h"

namespace veltaro {

class ProviderContainer;

namespace admin_ipo {
struct IpoSheet;
}  // namespace admin_ipo

class AdminIpoPipelinePage : public ui::Page {
 public:
  AdminIpoPipelinePage();
  ~AdminIpoPipelinePage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

  bool refresh() override;

 private:
  using IpoSheet = admin_ipo::IpoSheet;

  Gtk::Widget* listBody(const AppState<std::vector<IpoPipelineModel>>& state, int filter);

  Gtk::Widget* card(const IpoPipelineModel& r);

  void confirmDelete(const IpoPipelineModel& r);

  // ----- the entry sheet -----

  void openSheet(const IpoPipelineModel* edited);

  Gtk::Widget* sheetContent(ui::ModalRef ref, const std::shared_ptr<IpoSheet>& sheet);

  void save(const std::shared_ptr<IpoSheet>& sheet, ui::ModalRef ref);

  ProviderContainer* container_ = nullptr;
  ui::Observable<int> filter_{-1};
  std::set<std::string> deleting_;
};

}  // namespace veltaro
