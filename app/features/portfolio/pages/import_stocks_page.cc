/*
 * Walks the user through importing holdings from a file into one portfolio: a guide, an upload
 * step and a verify step. pickFile reads the portfolio's holdings, has the chosen file parsed into
 * preview_ and opens the verify step, where prices and the handling of each stock are edited.
 * confirmImport turns those edits into a plan and asks for consent, then runImport hands the plan
 * to the repository in one call and closes the page with true. priceTexts_ and resolutions_ are
 * keyed by symbol and belong to the current preview_, so the three are replaced together.
 * Repository and dialog callbacks can outlast the page, so they check a lifetime token before
 * touching it.
 */
#include "app/features/portfolio/pages/import_stocks_page.h"

#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>

#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/ui/slot.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio/widgets/import_file_picker.h"

namespace veltaro {

namespace {

std::string twoDecimals(double v) {
  return plainFixed(v, 2);
}

// Whole unit counts show no decimals and fractional ones show two: 10 gives "10", 10.5 gives
// "10.50".
std::string unitsText(double v) {
  if (v == std::floor(v)) {
    return plainFixed(v, 0);
  }
  return twoDecimals(v);
}

// Only for words that take a plain "s". Zero counts as plural: 0 gives "0 stocks", 1 gives "1
// stock".
std::string plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

Gtk::Widget* card(Gtk::Widget* child) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = 14,
                                 .padding = Insets::all(14),
                                 .border = Border{1, AppColors::border()}});
}

// The page's green action button. While loading, a spinner takes the label's place and the tap
// handler is left empty, so a second tap cannot start the same work again. An empty onTap gives
// the same faded, inactive look with the label kept.
Gtk::Widget* primary(const std::string& label, std::function<void()> onTap, bool loading,
                     const std::string& name) {
  Gtk::Widget* content =
      loading ? ui::spinner(18, Color::hex(0xFFFFFF))
              : ui::text(label, AppTextStyle::text14SemiBold().color(Color::hex(0xFFFFFF)));
  // Worked out before onTap is moved from below; testing onTap after the move would not be
  // reliable.
  const bool enabled = !loading && onTap;
  return ui::tap(
      ui::box(ui::center(content),
              BoxStyle{.color = enabled ? kBrandGreen : kBrandGreen.withOpacityFactor(0.4),
                       .radius = 12,
                       .padding = Insets::symmetric(16, 14)}),
      enabled ? std::move(onTap) : std::function<void()>(), {.name = name});
}

// The text is also part of the choice button's widget name in verifyStep, as in "resolve-ABC-Skip
// Stock", so rewording a label renames that widget too.
const char* resolutionLabel(PortfolioImportConflictResolution r) {
  switch (r) {
    case PortfolioImportConflictResolution::replaceExisting:
      return "Replace Existing";
    case PortfolioImportConflictResolution::mergeExisting:
      return "Merge Holdings";
    case PortfolioImportConflictResolution::skip:
      return "Skip Stock";
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new enumerator is left unhandled.
  return "";
}

const char* resolutionNote(PortfolioImportConflictResolution r) {
  switch (r) {
    case PortfolioImportConflictResolution::replaceExisting:
      return "Delete current transactions and import fresh.";
    case PortfolioImportConflictResolution::mergeExisting:
      return "Keep existing and add imported units as new buy.";
    case PortfolioImportConflictResolution::skip:
      return "Leave current holding unchanged.";
  }
  return "";
}

}  // namespace

// Works from its arguments alone. A stock counts when it is not left out and has either a positive
// price or some text in its price field. With three entries, one set to skip and one with price 0
// and no text, the label ends in "(1)".
std::string ImportStocksPage::confirmLabel(const PortfolioImportPreview& preview,
                                           const std::map<std::string, std::string>& texts,
                                           const Choices& choices) {
  std::size_t n = 0;
  for (const PortfolioImportEntry& e : preview.entries) {
    if (isLeftOut(choices, e.symbol)) continue;
    auto it = texts.find(e.symbol);
    if (e.price > 0 || (it != texts.end() && !it->second.empty())) ++n;
  }
  return "Confirm & Import (" + std::to_string(n) + ")";
}

// A symbol with no entry in the map is kept; only an explicit skip leaves a stock out. Ticks, the
// button's count and the missing price check all go through this one test.
bool ImportStocksPage::isLeftOut(const Choices& choices, const std::string& symbol) {
  auto it = choices.find(symbol);
  return it != choices.end() && it->second == PortfolioImportConflictResolution::skip;
}

// Flips the tick of one stock, which is stored as a resolution and not as a flag of its own.
// Unticking therefore overwrites the earlier choice: a conflict set to mergeExisting, unticked and
// ticked again, comes back as replaceExisting. Ignored without a preview and while an import is
// running.
void ImportStocksPage::toggleKept(const std::string& symbol) {
  if (!preview_ || isImporting_) return;
  setState([this, symbol] {
    if (!isLeftOut(resolutions_, symbol)) {
      resolutions_[symbol] = PortfolioImportConflictResolution::skip;
      return;
    }
    // Taken back in: a stock the portfolio holds is replaced, as a conflict starts.
    bool conflict = false;
    for (const PortfolioImportConflict& c : preview_->conflicts) {
      conflict = conflict || c.entry.symbol == symbol;
    }
    if (conflict) {
      resolutions_[symbol] = PortfolioImportConflictResolution::replaceExisting;
    } else {
      // A stock without a conflict needs no choice, so its entry goes away instead of being given
      // a resolution that only makes sense for an existing holding.
      resolutions_.erase(symbol);
    }
  });
}

// The gate for the stepper's taps: steps run from 0 to 2, and step 2 needs a loaded preview. Any
// other request is dropped silently, so tapping "Verify" before a file is read does nothing. Going
// back leaves preview_ and its edits in place, and returning to step 2 shows them again.
void ImportStocksPage::goToStep(int step) {
  if (step < 0 || step > 2 || (step == 2 && !preview_)) return;
  setState([this, step] { step_ = step; });
}

Gtk::Widget* ImportStocksPage::stepper() {
  const char* labels[] = {"Guide", "Upload", "Verify"};
  ui::Children row;
  for (int i = 0; i < 3; ++i) {
    // With step_ at 1, "Guide" is done and shows a check, "Upload" is current and shows a white 2
    // on green, and "Verify" shows a grey 3.
    const bool done = i < step_, current = i == step_;
    Gtk::Widget* mark =
        done ? static_cast<Gtk::Widget*>(ui::icon("check", 14, Color::hex(0xFFFFFF)))
             : ui::text(std::to_string(i + 1),
                        AppTextStyle::text12SemiBold().color(current ? Color::hex(0xFFFFFF)
                                                                     : AppColors::textTertiary()));
    Gtk::Widget* circle =
        ui::column({ui::center(ui::box(
                        ui::center(ui::sized(mark, 16, 16)),
                        BoxStyle{.color = done || current ? kBrandGreen : AppColors::container(),
                                 .radius = 16,
                                 .padding = Insets::all(8)})),
                    ui::gap(4),
                    ui::text(labels[i],
                             AppTextStyle::text12Medium().color(
                                 done || current ? kBrandGreen : AppColors::textTertiary()),
                             {.align = ui::TextAlign::center})});
    row.push_back(
        ui::tap(circle, [this, i] { goToStep(i); }, {.name = std::string("step-") + labels[i]}));
    // A connecting line follows the first two marks only, and turns green once the step to its
    // left is done.
    if (i < 2) {
      row.push_back(ui::expanded(
          ui::padding(ui::box(ui::sized(ui::gap(0), -1, 2),
                              BoxStyle{.color = i < step_ ? kBrandGreen : AppColors::border()}),
                      Insets::only(0, 6, 18, 6))));
    }
  }
  return ui::padding(ui::row(std::move(row)), Insets::symmetric(24, 12));
}

Gtk::Widget* ImportStocksPage::guideStep() {
  struct Item {
    const char* title;
    const char* text;
  };
  const Item items[] = {
      {"Go to MeroShare", "Log in to your MeroShare account."},
      {"Download CSV",
       "Go to \"My Portfolio\" or \"My Transaction History\", select \"Date\" from filter and "
       "click the \"CSV\" button to download."},
      {"Select File", "Click \"Select CSV File\" in the next step and pick the downloaded file."}};
  ui::Children col;
  // The cards are numbered as they are built, so adding or reordering items needs no change to the
  // numbers.
  int n = 1;
  for (const Item& item : items) {
    col.push_back(card(ui::row(
        {ui::box(ui::text(std::to_string(n++), AppTextStyle::text14SemiBold().color(kBrandGreen)),
                 BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12),
                          .radius = 16,
                          .padding = Insets::symmetric(11, 6)}),
         ui::gap(12),
         ui::expanded(ui::column(
             {ui::text(item.title, AppTextStyle::text14SemiBold().textPrimary()), ui::gap(4),
              ui::text(item.text, AppTextStyle::text12Regular().textSecondary(),
                       {.wrap = true})}))},
        {.cross = ui::CrossAxis::start})));
    col.push_back(ui::gap(10));
  }
  return ui::column(std::move(col));
}

// Only explains the step and names the target portfolio. The button that opens the picker is built
// by bottomButton, outside the scrolling part.
Gtk::Widget* ImportStocksPage::uploadStep() {
  return ui::column(
      {card(ui::column(
           {ui::center(ui::icon("upload", 36, kBrandGreen)), ui::gap(10),
            ui::text("Upload CSV File", AppTextStyle::text16SemiBold().textPrimary(),
                     {.align = ui::TextAlign::center}),
            ui::gap(6),
            ui::text("Select the CSV file you downloaded from MeroShare. Both portfolio exports "
                     "and transaction history are supported.",
                     AppTextStyle::text12Regular().textSecondary(),
                     {.align = ui::TextAlign::center, .wrap = true}),
            ui::gap(6),
            ui::text("Supported: .csv, .xlsx, .xls", AppTextStyle::text12Regular().textTertiary(),
                     {.align = ui::TextAlign::center})})),
       ui::gap(12),
       ui::box(
           ui::row({ui::icon("info", 14, AppColors::info()), ui::gap(8),
                    ui::expanded(ui::text("Importing into \"" + portfolio_.name + "\"",
                                          AppTextStyle::text12Medium().color(AppColors::info())))}),
           BoxStyle{.color = AppColors::info().withOpacityFactor(0.10),
                    .radius = 10,
                    .padding = Insets::all(12)})});
}

// Switches where prices come from. Going to LTP overwrites both the price and its text, so typed
// values are lost: with an LTP of 500 and 420 typed in, the entry becomes 500 with the text
// "500.00", and switching back to manual still shows 500.00. Going to manual changes no price, so
// the fields start from the current ones. Choosing the mode already in force returns early.
void ImportStocksPage::setManualWacc(bool manual) {
  if (manual == manualWacc_ || !preview_) return;
  setState([this, manual] {
    manualWacc_ = manual;
    if (manual) return;
    for (PortfolioImportEntry& e : preview_->entries) {
      // A stock without an LTP keeps the price and text it has, since there is nothing to replace
      // them with.
      if (e.ltp > 0) {
        e.price = e.ltp;
        priceTexts_[e.symbol] = twoDecimals(e.ltp);
      }
    }
  });
}

// Builds the whole verify step from preview_, priceTexts_, resolutions_ and manualWacc_. Nothing
// the user chooses lives only in a widget, which is why the step can be thrown away and rebuilt on
// each tick or choice.
Gtk::Widget* ImportStocksPage::verifyStep() {
  if (!preview_) {
    return ui::center(ui::text("No file loaded. Go back to upload.",
                               AppTextStyle::text14Regular().textSecondary()));
  }
  // A reference to the page's own preview and not a copy: the price fields below write into these
  // entries, and confirmImport reads them later.
  PortfolioImportPreview& p = *preview_;
  auto metric = [](std::size_t n, const char* label) {
    return ui::expanded(
        card(ui::column({ui::text(std::to_string(n), AppTextStyle::text24Bold().textPrimary(),
                                  {.align = ui::TextAlign::center}),
                         ui::text(label, AppTextStyle::text12Regular().textSecondary(),
                                  {.align = ui::TextAlign::center})})));
  };
  auto option = [this](const char* label, bool manual) {
    const bool selected = manualWacc_ == manual;
    return ui::expanded(ui::tap(
        ui::box(
            ui::text(label,
                     AppTextStyle::text12SemiBold().color(selected ? kBrandGreen
                                                                   : AppColors::textSecondary()),
                     {.align = ui::TextAlign::center}),
            BoxStyle{.color = selected ? kBrandGreen.withOpacityFactor(0.10) : AppColors::card(),
                     .radius = 10,
                     .padding = Insets::symmetric(10, 12),
                     .border = Border{selected ? 2.0 : 1.0,
                                      selected ? kBrandGreen : AppColors::border()}}),
        [this, manual] { setManualWacc(manual); }, {.name = label}));
  };
  ui::Children col = {
      ui::row({metric(p.entries.size(), "Stocks"), ui::gap(10),
               metric(p.conflicts.size(), "Conflicts")}),
      ui::gap(12),
      card(ui::column({ui::text("Import Price Mode", AppTextStyle::text14SemiBold().textPrimary()),
                       ui::gap(8),
                       ui::row({option("Import based on LTP", false), ui::gap(8),
                                option("Enter WACC manually", true)})}))};
  if (!p.warnings.empty()) {
    ui::Children notes = {
        ui::row({ui::icon("triangle-alert", 16, kAmberTone), ui::gap(6),
                 ui::text("Notes", AppTextStyle::text14SemiBold().color(kAmberTone))})};
    for (const std::string& w : p.warnings) {
      notes.push_back(ui::text("  \u2022  " + w, AppTextStyle::text12Regular().color(kAmberTone),
                               {.wrap = true}));
    }
    col.push_back(ui::gap(12));
    col.push_back(ui::box(ui::column(std::move(notes)),
                          BoxStyle{.color = kAmberTone.withOpacityFactor(0.10),
                                   .radius = 12,
                                   .padding = Insets::all(12),
                                   .border = Border{1, kAmberTone.withOpacityFactor(0.4)}}));
  }
  ui::Children list = {
      ui::text("Stocks to Import", AppTextStyle::text14SemiBold().textPrimary()), ui::gap(8),
      ui::row({ui::expanded(ui::text("Symbol", AppTextStyle::text12Medium().textTertiary())),
               ui::sized(ui::text("Units", AppTextStyle::text12Medium().textTertiary(),
                                  {.align = ui::TextAlign::center}),
                         80, -1),
               ui::sized(ui::text(manualWacc_ ? "WACC (Rs)" : "Price (Rs)",
                                  AppTextStyle::text12Medium().textTertiary(),
                                  {.align = ui::TextAlign::end}),
                         120, -1)})};
  for (PortfolioImportEntry& e : p.entries) {
    // A tick per stock: an unticked one is left out of the import.
    const bool kept = !isLeftOut(resolutions_, e.symbol);
    ui::Children symbol = {
        ui::row({ui::tap(ui::icon(kept ? "square-check" : "square", 18,
                                  kept ? kBrandGreen : AppColors::textTertiary()),
                         [this, s = e.symbol] { toggleKept(s); },
                         {.tooltip = "Import or leave out", .name = "keep-" + e.symbol}),
                 ui::gap(8),
                 ui::text(e.symbol, kept ? AppTextStyle::text14SemiBold().textPrimary()
                                         : AppTextStyle::text14SemiBold().textTertiary())})};
    if (e.ltp > 0) {
      symbol.push_back(
          ui::text("LTP: " + twoDecimals(e.ltp), AppTextStyle::text12Regular().textTertiary()));
    }
    Gtk::Widget* price = nullptr;
    // Manual mode gives each stock an editable field, left out ones included; LTP mode only shows
    // the price, with "Rs --" when there is none above zero.
    if (manualWacc_) {
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      entry->set_name("price-" + e.symbol);
      entry->set_placeholder_text(e.ltp > 0 ? twoDecimals(e.ltp) : "0.00");
      // The text is set before the changed handler is connected, so filling the field does not
      // count as an edit. It comes from priceTexts_ and not from the price, so a rebuild brings
      // back exactly what was typed, even when that is not a finished number.
      entry->set_text(priceTexts_[e.symbol]);
      entry->set_width_chars(8);
      entry->show();
      entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
      // Points into preview_->entries, so that vector must not grow, shrink or be replaced while
      // this field can still emit changes.
      PortfolioImportEntry* target = &e;
      entry->signal_changed().connect([this, entry, target] {
        const std::string text = entry->get_text();
        priceTexts_[target->symbol] = text;
        // The raw text is stored above in every case, but the price moves only for a number of
        // zero or more. After "42", typing on to something that does not parse leaves the price at
        // 42.
        if (auto v = PortfolioImportService::parseDouble(text); v && *v >= 0) target->price = *v;
        // Bumps a counter that only the bottom button watches. Using setState here would rebuild
        // the verify step, and with it the very field being typed into, on each keystroke.
        priceEdits_.set(priceEdits_.value() + 1);
      });
      price = ui::row({ui::text("Rs ", AppTextStyle::text12Regular().textSecondary()), entry});
    } else {
      price = ui::text(e.price > 0 ? "Rs " + twoDecimals(e.price) : "Rs --",
                       AppTextStyle::text14Medium().textPrimary(), {.align = ui::TextAlign::end});
    }
    list.push_back(ui::divider());
    list.push_back(
        ui::padding(ui::row({ui::expanded(ui::column(std::move(symbol))),
                             ui::sized(ui::text(unitsText(e.quantity),
                                                kept ? AppTextStyle::text14Regular().textPrimary()
                                                     : AppTextStyle::text14Regular().textTertiary(),
                                                {.align = ui::TextAlign::center}),
                                       80, -1),
                             ui::slot(price, 120, ui::Alignment::centerRight)}),
                    Insets::symmetric(0, 8)));
  }
  col.push_back(ui::gap(12));
  col.push_back(card(ui::column(std::move(list))));
  // Shown only for stocks the portfolio already holds. The choices go into the same map as the
  // ticks, so choosing "Skip Stock" here also unticks the stock in the list above, and unticking
  // it there selects "Skip Stock" here.
  if (!p.conflicts.empty()) {
    ui::Children section = {
        ui::text("Resolve Conflicts", AppTextStyle::text14SemiBold().textPrimary()),
        ui::text("These stocks already exist in this portfolio.",
                 AppTextStyle::text12Regular().textSecondary())};
    for (const PortfolioImportConflict& c : p.conflicts) {
      const std::string symbol = c.entry.symbol;
      auto it = resolutions_.find(symbol);
      // A conflict with no stored choice is shown as a replacement, the same choice toggleKept
      // gives a conflict that is ticked again.
      const PortfolioImportConflictResolution current =
          it == resolutions_.end() ? PortfolioImportConflictResolution::replaceExisting
                                   : it->second;
      ui::Children choices;
      for (auto r : {PortfolioImportConflictResolution::replaceExisting,
                     PortfolioImportConflictResolution::mergeExisting,
                     PortfolioImportConflictResolution::skip}) {
        const bool on = r == current;
        choices.push_back(ui::tap(
            ui::box(
                ui::text(resolutionLabel(r), AppTextStyle::text12Medium().color(
                                                 on ? kBrandGreen : AppColors::textSecondary())),
                BoxStyle{.color = on ? kBrandGreen.withOpacityFactor(0.10) : AppColors::card(),
                         .radius = 8,
                         .padding = Insets::symmetric(10, 6),
                         .border = Border{1, on ? kBrandGreen : AppColors::border()}}),
            [this, symbol, r] { setState([this, symbol, r] { resolutions_[symbol] = r; }); },
            {.name = "resolve-" + symbol + "-" + resolutionLabel(r)}));
        choices.push_back(ui::gap(6));
      }
      section.push_back(ui::gap(10));
      // The "After import" figure is worked out from the choice in force, so it changes along with
      // the highlighted button on the rebuild that follows a tap.
      section.push_back(card(ui::column(
          {ui::row({ui::expanded(ui::text(symbol, AppTextStyle::text14SemiBold().textPrimary())),
                    ui::text("Existing: " + unitsText(c.existing.currentUnits) + " units",
                             AppTextStyle::text12Regular().textSecondary())}),
           ui::text("Importing: " + unitsText(c.entry.quantity) + " units",
                    AppTextStyle::text12Regular().textSecondary()),
           ui::named(
               ui::text("After import: " +
                            unitsText(PortfolioImportService::unitsAfter(c, current)) + " units",
                        AppTextStyle::text12Medium().textPrimary()),
               "after-" + symbol),
           ui::gap(8), ui::text("Action", AppTextStyle::text12Medium().textTertiary()), ui::gap(4),
           ui::row(std::move(choices)), ui::gap(6),
           ui::text(resolutionNote(current), AppTextStyle::text12Regular().textTertiary())})));
    }
    col.push_back(ui::gap(14));
    col.push_back(ui::column(std::move(section)));
  }
  return ui::column(std::move(col));
}

// Reads the portfolio's current holdings first and opens the file picker only once they are there,
// because the parse takes them as input. isPicking_ is set before the read and blocks a second
// start; each way back to a live page has to clear it, or the button would keep its spinner and
// ignore taps.
void ImportStocksPage::pickFile(ui::BuildContext& ctx) {
  if (isPicking_) return;
  setState([this] { isPicking_ = true; });
  auto alive = lifetime();
  auto repo = ctx.read(portfolioRepositoryProvider);
  const std::string id = portfolio_.id;
  repo->getPortfolioItems(id, [this, alive, id](Outcome<std::vector<PortfolioItem>> items) {
    // The page may have been closed during the read. This has to come before anything that uses
    // the captured `this`.
    if (!alive.alive()) return;
    if (!items.ok()) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                           "Import failed: " + describeError(items.error()));
      setState([this] { isPicking_ = false; });
      return;
    }
    std::vector<PortfolioItem> existing = items.value();
    pickAndParseFile(host(), alive, existing, id, nullptr,
                     [this](std::optional<Outcome<PortfolioImportPreview>> picked) {
                       // An empty result ends the attempt quietly; only a result that holds a
                       // failure shows a message. In both cases an earlier preview_ stays as it
                       // was.
                       if (!picked) {
                         setState([this] { isPicking_ = false; });
                         return;
                       }
                       Outcome<PortfolioImportPreview>& read = *picked;
                       if (!read.ok()) {
                         SnackBarExtension::showErrorSnackBar(
                             MessageAnchor(host()),
                             "Import failed: " + describeError(read.error()));
                         setState([this] { isPicking_ = false; });
                         return;
                       }
                       // All of this happens in one setState, so the verify step is not built from
                       // a new preview with the texts or choices of the previous file. The lambda
                       // is mutable because the captured preview is moved on into the page.
                       setState([this, preview = std::move(read).value()]() mutable {
                         isPicking_ = false;
                         priceTexts_.clear();
                         for (const PortfolioImportEntry& e : preview.entries) {
                           // Without a price the text stays empty, which lets the field's
                           // placeholder show through and keeps the stock out of the button's
                           // count until something is typed.
                           priceTexts_[e.symbol] = e.price > 0 ? twoDecimals(e.price) : "";
                         }
                         // If any price is missing, the step opens in manual mode, where there are
                         // fields to enter it.
                         manualWacc_ = preview.hasMissingPrices();
                         // Must come before the move on the next line, which empties the local
                         // preview.
                         resolutions_ = PortfolioImportService::startingChoices(preview);
                         preview_ = std::move(preview);
                         // A fresh scroll place, so that a second file does not open at the
                         // position left in the first one's list.
                         verifyScroll_ = std::make_shared<ui::ScrollPlace>();
                         step_ = 2;
                       });
                     });
  });
}

// Settles the prices, then asks up to two questions: one about stocks without a price, if there
// are any, and one that sums up the plan. Nothing is written before the second is accepted.
// Ignored without a preview or while an import is running.
void ImportStocksPage::confirmImport(ui::BuildContext& ctx) {
  if (!preview_ || isImporting_) return;
  for (PortfolioImportEntry& e : preview_->entries) {
    // The field texts have the last word over the stored prices, in LTP mode too. A price of
    // 412.3456 that was put into its field with two decimals is imported at that shorter value. A
    // text that does not parse leaves the price alone.
    if (auto v = PortfolioImportService::parseDouble(priceTexts_[e.symbol]); v && *v >= 0) {
      e.price = *v;
    }
  }
  std::vector<std::string> missing;
  // Left out stocks are not reported, as they need no price. The negated test also catches a price
  // that is not a number, which `<= 0` would let through.
  for (const PortfolioImportEntry& e : preview_->entries)
    if (!(e.price > 0) && !isLeftOut(resolutions_, e.symbol)) missing.push_back(e.symbol);
  auto alive = lifetime();
  // Runs either at once or from the missing prices dialog, possibly much later, so it checks the
  // page's lifetime itself. It keeps its own copy of ctx, since the caller's reference may be gone
  // by then.
  auto proceed = [this, ctx, alive]() mutable {
    if (!alive.alive()) return;
    // Built here and then copied into the dialog's callback, so what gets written is the same plan
    // whose counts the user was shown.
    const PortfolioImportPlan plan =
        PortfolioImportService::buildImportPlan(*preview_, resolutions_, DateTime::now());
    // An empty plan stops here with a message, before a question about importing nothing could be
    // asked.
    if (plan.transactions.empty()) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                           "No stocks to import. Please set prices first.");
      return;
    }
    const std::size_t n = plan.transactions.size();
    // One line each; the holdings to be replaced are named in the loss colour.
    std::vector<std::pair<std::string, bool>> lines{
        {plural(n, "stock") + " will be imported into \"" + portfolio_.name + "\".", false}};
    if (!plan.replaceSymbols.empty()) {
      lines.push_back(
          {std::to_string(plan.replaceSymbols.size()) + " will replace existing holdings.", true});
    }
    if (!plan.mergeSymbols.empty()) {
      lines.push_back(
          {std::to_string(plan.mergeSymbols.size()) + " will merge with existing holdings.",
           false});
    }
    if (!plan.skippedSymbols.empty()) {
      lines.push_back({std::to_string(plan.skippedSymbols.size()) + " will be skipped.", false});
    }
    AppDialogs::showWithBody(
        host(),
        [lines] {
          ui::Children rows;
          for (const auto& [line, loss] : lines) {
            rows.push_back(ui::text(line,
                                    loss ? AppDialogs::messageStyle().color(AppColors::loss())
                                         : AppDialogs::messageStyle(),
                                    {.align = ui::TextAlign::center}));
          }
          return ui::column(std::move(rows));
        },
        [](ui::ModalRef d) { d.close(true); }, "Import", "Import " + plural(n, "Stock"),
        DialogType::info, "Cancel", [](ui::ModalRef d) { d.close(false); },
        [this, ctx, alive, plan](std::any r) mutable {
          // The pointer form of any_cast gives null instead of throwing when the dialog closes
          // without a bool, so anything but an explicit true counts as a refusal.
          const bool* yes = std::any_cast<bool>(&r);
          if (!yes || !*yes || !alive.alive()) return;
          runImport(ctx, plan);
        });
  };
  if (missing.empty()) return proceed();
  std::string names;
  // Joins the symbols with a comma only between them: ABC and XYZ give "ABC, XYZ".
  for (const std::string& s : missing) names += (names.empty() ? "" : ", ") + s;
  AppDialogs::show(
      host(),
      plural(missing.size(), "stock") + " (" + names +
          ") have no price set and will be skipped. Continue?",
      [](ui::ModalRef d) { d.close(true); }, "Continue", "Missing Prices", DialogType::warning,
      "Cancel", [](ui::ModalRef d) { d.close(false); },
      [proceed](std::any r) mutable {
        const bool* yes = std::any_cast<bool>(&r);
        if (yes && *yes) proceed();
      });
}

// Expects a plan the user has agreed to. isImporting_ turns the button into a spinner and blocks
// ticks and a second confirm. It is cleared only on failure, where the preview and choices remain
// for another try; on success the page closes instead.
void ImportStocksPage::runImport(ui::BuildContext& ctx, const PortfolioImportPlan& plan) {
  setState([this] { isImporting_ = true; });
  auto alive = lifetime();
  const std::size_t n = plan.transactions.size();
  // Replaced holdings and the new buys go in one write: a failure leaves the portfolio whole.
  ctx.read(portfolioRepositoryProvider)
      ->importTransactions(
          portfolio_.id, plan.replaceSymbols, plan.transactions, [this, alive, n](Outcome<void> r) {
            if (!alive.alive()) return;
            if (!r.ok()) {
              SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                                   "Import failed: " + describeError(r.error()));
              setState([this] { isImporting_ = false; });
              return;
            }
            ui::Haptics::mediumImpact();
            Gtk::Widget* anchor = host();
            SnackBarExtension::showSuccessSnackBar(
                MessageAnchor(anchor), "Imported " + plural(n, "stock") + " successfully.");
            // The true tells the opener that something was imported; leaving by the back button
            // passes no result. The pop comes last because the message above still uses host() as
            // its anchor.
            host()->pop(true);
          });
}

// One slot, filled by step: move on, pick a file, or import. The handlers copy ctx because they
// run after this call has returned.
Gtk::Widget* ImportStocksPage::bottomButton(ui::BuildContext& ctx) {
  if (step_ == 0)
    return primary(
        "Ready to Upload", [this] { goToStep(1); }, false, "ready");
  if (step_ == 1) {
    return primary(
        "Select CSV File", [this, ctx]() mutable { pickFile(ctx); }, isPicking_, "select-file");
  }
  // Depends on resolutions_, so unticking the last stock swaps the button for the text, and
  // ticking one again brings the button back.
  if (preview_ && PortfolioImportService::leavesEverythingOut(*preview_, resolutions_)) {
    // Nothing the import could write: said where the button would be, and no button.
    return ui::named(ui::text(PortfolioImportService::kNothingToImport,
                              AppTextStyle::text14Medium().textSecondary(),
                              {.align = ui::TextAlign::center, .wrap = true}),
                     "import-nothing-new");
  }
  return primary(
      preview_ ? confirmLabel(*preview_, priceTexts_, resolutions_) : "Confirm & Import (0)",
      [this, ctx]() mutable { confirmImport(ctx); }, isImporting_, "confirm-import");
}

Gtk::Widget* ImportStocksPage::buildPhone(ui::BuildContext& ctx) {
  Gtk::Widget* content = step_ == 0 ? guideStep() : step_ == 1 ? uploadStep() : verifyStep();
  Gtk::Widget* scroller = ui::scroll(ui::padding(content, Insets::symmetric(16, 4)));
  // A tick or a choice rebuilds the verify step where the user is in its list.
  if (step_ == 2) ui::keepScroll(*dynamic_cast<Gtk::ScrolledWindow*>(scroller), verifyScroll_);
  return ui::box(ui::column({customAppBar({.title = "Import MeroShare",
                                           .onBack =
                                               [this] {
                                                 // Back goes to the guide only from the upload step.
                                                 // From the guide and from the verify step it leaves
                                                 // the page, dropping a loaded preview.
                                                 if (step_ == 1) {
                                                   goToStep(0);
                                                 } else if (host()) {
                                                   host()->pop();
                                                 }
                                               }}),
                             stepper(), ui::expanded(scroller),
                             ui::padding(ui::consumer(ctx,
                                                      [this](ui::BuildContext& c) {
                                                        // Ties the button to the edit counter, so its count
                                                        // follows the typing while the rest of the page
                                                        // stays as it is.
                                                        c.watch(priceEdits_);
                                                        return bottomButton(c);
                                                      }),
                                         Insets::all(16))}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
