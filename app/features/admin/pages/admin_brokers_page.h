#pragma once

// The operator's broker directory ("/admin/brokers"): the `my_brokers` documents in their
// display order as cards (website, edit, delete), an add/edit sheet, and a reorder mode whose
// rows are dragged into a new order and saved together. One layout on every window.
//
// An edit that writes nothing fails and says so; a website must open as an http or https
// address; a delete or an order save that runs ignores a second press and reports a failure.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
#include "app/features/admin/notifiers/admin_market_data_notifiers.h"
#include "app/features/stock/models/broker_model.h"

namespace veltaro {

class ProviderContainer;

namespace admin_brokers {
struct BrokerSheet;
struct ReorderDrag;
}  // namespace admin_brokers

class AdminBrokersPage : public ui::Page {
 public:
  AdminBrokersPage();
  ~AdminBrokersPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

  bool refresh() override;

 private:
  using BrokerSheet = admin_brokers::BrokerSheet;
  using ReorderDrag = admin_brokers::ReorderDrag;

  Gtk::Widget* listBody(ui::BuildContext& c, const AdminBrokersNotifier::State& state,
                        bool reorder);

  Gtk::Widget* normalList(ui::BuildContext& c, const std::vector<BrokerModel>& rows);

  Gtk::Widget* brokerCard(ui::BuildContext& /*c*/, const BrokerModel& b, std::size_t position);

  static Gtk::Widget* iconButton(const std::string& icon, Color color, const std::string& tip,
                                 const std::string& name, std::function<void()> onTap);

  static void openWebsite(const std::string& website);

  // ----- reorder mode -----

  Gtk::Widget* reorderList();

  // The row under `y` (the list's own coordinates): the first or last when above or below them
  // all; -1 without rows.
  static int rowAt(const ReorderDrag& d, Gtk::Widget& area, double y);

  void saveOrder();

  // ----- delete -----

  void confirmDelete(const BrokerModel& b);

  // ----- the form -----

  void openForm(std::optional<BrokerModel> edited);

  Gtk::Widget* formContent(ui::ModalRef ref, const std::shared_ptr<BrokerSheet>& sheet);

  void saveForm(const std::shared_ptr<BrokerSheet>& sheet, ui::ModalRef ref);

  ProviderContainer* container_ = nullptr;
  ui::Observable<bool> reorder_{false};
  std::vector<BrokerModel> working_;
  std::shared_ptr<ReorderDrag> drag_;
  bool savingOrder_ = false;
  std::set<std::string> deleting_;
};

// A reorder row's look, `lift` from 0 (at rest) to 1 (held by a drag: raised with a shadow of
// elevation 4). A drag raises its row over kReorderLiftMs and a drop lowers it again, in
// eighths of a lift.
BoxStyle adminReorderRowLook(double lift);
inline constexpr int kReorderLiftMs = 200;

}  // namespace veltaro
