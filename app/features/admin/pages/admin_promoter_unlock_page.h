#pragma once

// The operator's lock-in editor ("/admin/promoter-unlock"): every record of `promoter_unlocks`
// as a card with its remaining lock-in time (amber while locked, the gain colour from its end
// day), a type filter, and an entry sheet for a stock picked from the stock list. One layout on
// every window.
//
// Share counts read grouping commas; an entry that is not a number is refused ("Invalid"),
// never stored as 0. A failed delete says so, and a second press while one runs does nothing.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
#include "app/features/brokers/models/promoter_unlock_model.h"
#include "app/features/brokers/notifiers/promoter_unlock_notifier.h"

namespace veltaro {

class ProviderContainer;

namespace admin_lock_in {
struct LockInSheet;
}  // namespace admin_lock_in

class AdminPromoterUnlockPage : public ui::Page {
 public:
  AdminPromoterUnlockPage();
  ~AdminPromoterUnlockPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

  bool refresh() override;

 private:
  using LockInSheet = admin_lock_in::LockInSheet;

  Gtk::Widget* listBody(const PromoterUnlockNotifier::State& state, int filter);

  Gtk::Widget* card(const PromoterUnlockModel& r, std::int64_t now);

  void confirmDelete(const PromoterUnlockModel& r);

  // ----- the entry sheet -----

  void openSheet(const PromoterUnlockModel* edited);

  Gtk::Widget* sheetContent(ui::ModalRef ref, const std::shared_ptr<LockInSheet>& sheet);

  void save(const std::shared_ptr<LockInSheet>& sheet, ui::ModalRef ref);

  ProviderContainer* container_ = nullptr;
  ui::Observable<int> filter_{-1};
  std::set<std::string> deleting_;
};

}  // namespace veltaro
