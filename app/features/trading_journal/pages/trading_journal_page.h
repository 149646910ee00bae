#pragma once

#include <string>

#include "app/core/state/async.h"
#include "app/core/ui/page.h"
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {

// The user's trade plans, newest change first: open one in the detail sheet, edit, delete,
// change its stage, or plan a new one.
class TradingJournalPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  Gtk::Widget* item(const TradingJournalModel& journal);
  void open(const TradingJournalModel& journal);
  void edit(const TradingJournalModel& journal);
  void remove(const TradingJournalModel& journal);
  void changeStatus(const std::string& id, JournalStatus status);
  void failed(const Outcome<void>& result);

  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
