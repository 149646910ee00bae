#pragma once

#include <sigc++/connection.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/root/unsaved_work.h"
#include "app/core/services/analytics_service.h"
#include "app/core/state/provider.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/sheet_body.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/trading_journal/models/journal_editor_rules.h"

namespace veltaro {

// One entry being edited: its fields, flags and stored alert identity.
namespace ui {
struct SwitchMemory;
}

struct EntryRowController {
  std::shared_ptr<TextController> amount = std::make_shared<TextController>();
  std::shared_ptr<TextController> price = std::make_shared<TextController>();
  std::shared_ptr<TextController> quantity = std::make_shared<TextController>();
  std::shared_ptr<TextController> note = std::make_shared<TextController>();
  bool showNote = false;
  bool alert = false;
  std::string alertKey;
  std::string alertDirection;
  double savedPrice = 0;
  SheetBody derived;  // phone: the suggested quantity; desktop: subtotal, fee and alert toggle
  SheetBody suggest;  // desktop: the shares field's suggested quantity
  SheetBody toggle;   // phone: the card header's alert toggle
  bool toggleShownPriced = false;  // whether the toggle shown was built for a price
  SheetBody figures;               // phone: subtotal and fee beside the quantity

  static std::unique_ptr<EntryRowController> fromModel(const BuyingEntry& entry);
  EntryRowValues values() const;
};

struct TargetRowController {
  std::shared_ptr<TextController> price = std::make_shared<TextController>();
  std::shared_ptr<TextController> units = std::make_shared<TextController>();
  std::shared_ptr<TextController> note = std::make_shared<TextController>();
  bool showNote = false;
  bool alert = false;
  std::string alertKey;
  SheetBody derived;               // the alert toggle
  bool toggleShownPriced = false;  // whether the toggle shown was built for a price

  static std::unique_ptr<TargetRowController> fromModel(const TargetRowValues& values);
  TargetRowValues values() const;
};

// The editor of one trade plan (none: a new plan). Both layouts work on the same state and the
// same save.
class CreateEditJournalPage : public ui::Page, ScreenshotAnalyticsMixin {
 public:
  explicit CreateEditJournalPage(std::shared_ptr<const TradingJournalModel> journal);
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void dispose() override;

  // For tests and the shortcuts: the save of "Save Draft" (true) or "Activate Journal".
  // `stored` hears whether the plan was stored (false: refused, the page says why, or failed).
  void save(bool asDraft, std::function<void(bool)> stored = {});
  JournalDraft draft() const;
  const std::optional<StockModel>& selectedStock() const { return selectedStock_; }
  bool editsAgainstStandIn() const { return substitute_; }
  void chooseStock(const StockModel& stock);

 private:
  void initFromJournal(ui::BuildContext& ctx);
  void addEntry();
  void addTarget();
  void removeEntry(EntryRowController* row);
  void removeTarget(TargetRowController* row);
  void numbersChanged(EntryRowController* row);
  void selectStock();
  double lastPrice() const { return selectedStock_ ? selectedStock_->ltp : 0; }
  // The market's price for the profit figures: none while the plan is edited against a
  // stand-in stock, whose price is only the plan's own.
  double marketPrice() const { return substitute_ ? 0 : lastPrice(); }

  Gtk::Widget* phoneContent();
  Gtk::Widget* desktopContent();
  Gtk::Widget* entryCard(std::size_t index, EntryRowController* row);
  // The entry card's suggested-quantity strip, and its subtotal and buy fee.
  Gtk::Widget* suggestedStrip(EntryRowController* row);
  Gtk::Widget* entryFigures(EntryRowController* row);
  Gtk::Widget* targetCard(std::size_t index, TargetRowController* row);
  Gtk::Widget* riskCard();
  Gtk::Widget* deskEntryRow(std::size_t index, EntryRowController* row);
  Gtk::Widget* deskTargetRow(std::size_t index, TargetRowController* row);
  // The alert toggle of a level, and the last look of a control named `name` (a control rebuilt
  // in another look fades over from it).
  Gtk::Widget* alertToggle(bool value, bool enabled, std::function<void(bool)> onChanged,
                           const std::string& hint, const std::string& name);
  std::shared_ptr<ui::SwitchMemory> look(const std::string& name);
  // True once, for the row just added.
  bool takeRowFocus(const void* row);
  Gtk::Widget* summaryCard();
  Gtk::Widget* figuresColumn();

  std::shared_ptr<const TradingJournalModel> journal_;
  bool initialised_ = false;
  std::shared_ptr<TextController> title_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> stopLoss_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> trailing_ = std::make_shared<TextController>();
  std::optional<StockModel> selectedStock_;
  bool substitute_ = false;
  std::string stockName_;
  bool entryTab_ = true;
  std::vector<std::unique_ptr<EntryRowController>> entryRows_;
  std::vector<std::unique_ptr<TargetRowController>> targetRows_;
  // The row just added whose first field takes the focus when the form is next built.
  const void* focusRow_ = nullptr;
  bool stopLossAlertOn_ = false;
  bool trailingAlertOn_ = false;
  bool saving_ = false;
  bool desktop_ = false;
  // The desktop form's title field takes the focus when the form first shows, so typing starts
  // in the form rather than on its buttons.
  bool focusTitle_ = true;

  SheetBody structure_;  // the whole form, rebuilt when rows, tab or stock change
  SheetBody summary_;    // the running figures, rebuilt on every number edit
  SheetBody actions_;    // the save buttons, waiting while a number field is refused
  // Whether the buttons shown take a press, and whether they say a save is under way.
  std::optional<std::pair<bool, bool>> shownActions_;
  bool actionsReady();
  // Builds the buttons again when whether they take a press changed.
  void refreshActions();
  SheetBody risk_;            // the risk card's alert toggles (desktop: the stop loss's)
  SheetBody trailingToggle_;  // desktop: the trailing gap's alert toggle
  ProviderContainer* container_ = nullptr;
  // Keeps the plans' notifier alive while a save waits for it.
  std::optional<ProviderSubscription> saveWatch_;
  sigc::connection key_;  // the desktop form's shortcuts on the window
  // The form as it opened: quitting asks first while what is typed differs from it.
  JournalDraft opened_;
  UnsavedWork::Entry unsaved_;
  std::map<std::string, std::shared_ptr<ui::SwitchMemory>> looks_;
};

}  // namespace veltaro
