#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/ui/page.h"
#include "app/features/brokers/models/desk_lock_in_handover.h"

namespace veltaro {

class DeskLockInTool;

// The lock-in tracker: lock-ins of one holder type, still to come or already ended, as cards
// that open their sheet; the sheet's button opens the stock. Starts on Promoter and Upcoming.
// At desktop width it shows the desktop lock-in tool over `deskHandover()`.
class PromoterUnlockPage : public ui::Page {
 public:
  // `now` gives the current time in microseconds since the epoch (the machine's clock unless a
  // test gives its own).
  explicit PromoterUnlockPage(std::function<std::int64_t()> now = {});
  ~PromoterUnlockPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

  DeskLockInHandover deskHandover() const;
  DeskLockInChoice choice() const { return choice_; }

 private:
  void choose(DeskLockInChoice choice);
  std::int64_t now() const;

  std::function<std::int64_t()> now_;
  DeskLockInChoice choice_;
  ProviderContainer* container_ = nullptr;
  std::function<void()> rebuild_;
  std::unique_ptr<DeskLockInTool> desk_;
};

}  // namespace veltaro
