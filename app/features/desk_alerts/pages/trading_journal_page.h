#pragma once

#include <string>

#include "app/core/state/async.h"
#include "app/core/ui/page.h"

#include <memory>
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {

class DesktopTradingJournalPage;

// The user's trade plans, newest change first: open one in the detail sheet, edit, delete,
// change its stage, or plan a new one.
class TradingJournalPage : public ui::Page {
 public:
  TradingJournalPage();
  ~TradingJournalPage() override;
  // The desktop layout is its own page object, kept across layout switches.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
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
  std::unique_ptr<DesktopTradingJournalPage> desk_;
};

}  // namespace veltaro
