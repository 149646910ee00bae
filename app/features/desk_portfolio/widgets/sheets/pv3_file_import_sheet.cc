/*
 * Takes a portfolio import from file to stored trades in two steps: reading a file yields a
 * preview and a plan of changes, and confirming writes that plan with the person's ticks and typed
 * prices. One ImportState, shared by the callbacks, carries it all. Changes of stage rebuild the
 * whole body, while a tick or keystroke only bumps the revision, which redraws the parts watching
 * it. Service replies must check the sheet's lifetime token before touching the body. A successful
 * write closes the sheet with the number written, which the closing callback turns into a message.
 */
#include "app/features/desk_portfolio/widgets/sheets/pv3_file_import_sheet.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio/widgets/import_file_picker.h"
#include "app/features/portfolio_import/models/import_prices.h"
#include "app/features/portfolio_import/services/file_import_service.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

constexpr const char* kFileAddsNothing =
    "Nothing new: everything in this file is already in your portfolio.";
constexpr const char* kFileChangedSince =
    "Your portfolio changed since the file was read. Check the changes again.";

struct ImportState {
  std::optional<PortfolioImportPreview> preview;  // as read from the file
  std::optional<FileImportPlan> plan;             // what the import changes, as shown
  std::string fileName;
  // Set once a file is chosen and cleared when its plan is ready or a step fails; picking and
  // confirming do nothing meanwhile.
  bool reading = false;
  // True while the write is under way; picking, ticking and confirming again are ignored.
  bool importing = false;
  std::optional<std::string> error;
  // The person's choices over the plan: the stocks left out, and what they typed for the stocks
  // the file gives no price. The fields' texts live here, so a rebuild of the sheet keeps them,
  // and typing or ticking never rebuilds the fields themselves: only the parts that show the
  // choices follow `revision`.
  std::set<std::string> leftOut;
  ImportPriceDraft prices;
  // Gains an entry only for stocks whose price in the file is not above zero; changeRow relies on
  // this to choose between a field and plain text.
  std::map<std::string, std::shared_ptr<TextController>> priceFields;
  // The number means nothing by itself; only its change matters, as it tells the watching parts to
  // look at leftOut and prices again.
  ui::Observable<int> revision{0};

  void bump() { revision.set(revision.value() + 1); }
  FileImportChoices choices() const { return {leftOut, prices.prices()}; }
  // A plan anew: from a new file the choices start over; planned again over a changed
  // portfolio they stay with their stocks.
  void show(FileImportPlan p, bool keepChoices) {
    // After a file is read the caller passes false, so ticks and prices meant for another file are
    // not carried over to a stock with the same symbol.
    if (!keepChoices) {
      leftOut.clear();
      prices = {};
      priceFields.clear();
    }
    for (const FileImportChange& c : p.changes) {
      // Written as not above zero, so a price of 0, a negative one and NaN all get a field. A
      // stock that already has a controller keeps it, and with it the text typed before the new
      // plan.
      if (!(c.entry.price > 0) && !priceFields.count(c.entry.symbol)) {
        auto field = std::make_shared<TextController>();
        field->setText(prices.text(c.entry.symbol));
        priceFields[c.entry.symbol] = field;
      }
    }
    // Moved last, because the loop above still reads the changes from p.
    plan = std::move(p);
  }
};

// With 100 units held and a sale of 60 the line reads "100 → 40 units held"; once unticked it
// reads "Left out: stays at 100 units".
std::string heldLine(const FileImportChange& c, bool kept) {
  if (!kept) return "Left out: stays at " + Pv3Format::units(c.heldNow) + " units";
  return Pv3Format::units(c.heldNow) + " \u2192 " + Pv3Format::units(c.heldAfter) + " units held";
}

// One change of the plan: a tick to keep it, the stock, the trade worded as one ("Sell 60
// units") with the units held now and after, and its price. Ticking patches the tick and the
// texts in place; the price field sits outside that part and is never built again.
Gtk::Widget* changeRow(ui::BuildContext& ctx, const FileImportChange& c,
                       const std::shared_ptr<ImportState>& state) {
  // The row's callbacks hold the state weakly and return early once it is gone, so a row does not
  // keep the state alive.
  std::weak_ptr<ImportState> weak = state;
  const std::string symbol = c.entry.symbol;
  Gtk::Widget* choice = ui::patchRegion(
      ctx,
      [weak, symbol](ui::BuildContext& r) {
        auto s = weak.lock();
        if (!s) return true;
        // Watching the revision makes this run again after each bump; it boils the choices down to
        // one bool for this stock, which is all the builder below needs.
        r.watch(s->revision);
        return s->leftOut.count(symbol) == 0;
      },
      [symbol](bool) { return symbol; },
      [weak, c, symbol](bool kept) -> Gtk::Widget* {
        const Color tone = !kept        ? AppColors::textTertiary()
                           : c.isSale() ? AppColors::loss()
                                        : AppColors::gain();
        return ui::tap(
            ui::row(
                {ui::icon(kept ? "square-check" : "square", 20,
                          kept ? kBrandGreen : AppColors::textTertiary()),
                 ui::gap(10),
                 ui::expanded(ui::column({ui::text(symbol, kept ? pv3Text(13, 600).textPrimary()
                                                                : pv3Text(13, 600).textTertiary()),
                                          ui::text(std::string(c.isSale() ? "Sell " : "Buy ") +
                                                       Pv3Format::units(c.units) + " units",
                                                   pv3Text(12, 600).color(tone)),
                                          ui::text(heldLine(c, kept), pv3Text(11).textTertiary())},
                                         {.spacing = 2}))},
                {.cross = ui::CrossAxis::center}),
            [weak, symbol] {
              auto s = weak.lock();
              // Ticks are ignored during the write, so the rows keep showing the choices that were
              // handed over.
              if (!s || s->importing) return;
              ui::Haptics::selectionClick();
              // erase returns how many entries it removed, so this line flips the choice: the
              // first tap removes 0 and inserts the symbol, leaving the stock out; the next
              // removes 1 and the stock is kept again.
              if (!s->leftOut.erase(symbol)) s->leftOut.insert(symbol);
              s->bump();
            },
            {.tooltip = "Keep or leave out", .name = "keep-" + symbol});
      });
  Gtk::Widget* price = nullptr;
  auto field = state->priceFields.find(symbol);
  // The file's own price wins and cannot be edited here. The second test also guards the
  // dereference of field in the other branch.
  if (c.entry.price > 0 || field == state->priceFields.end()) {
    price = ui::text(Pv3Format::rupees(c.entry.price), pv3Text(12, 500).textPrimary(),
                     {.align = ui::TextAlign::end});
  } else {
    price = appTextField({.hint = c.isSale() ? "Sale price" : "Buy price",
                          .controller = field->second,
                          .numeric = true,
                          .onChanged =
                              [weak, symbol](const std::string& text) {
                                auto s = weak.lock();
                                if (!s) return;
                                // Each keystroke updates the draft first and then bumps, so the
                                // missing-price line and the import button count again with the
                                // new text.
                                s->prices.setText(symbol, text);
                                s->bump();
                              },
                          .prefix = "Rs",
                          .name = "price-" + symbol});
  }
  return ui::padding(ui::row({ui::expanded(choice), ui::gap(12), ui::sized(price, 120, -1)},
                             {.cross = ui::CrossAxis::center}),
                     Insets::symmetric(0, 6));
}

std::string symbolList(const std::vector<std::string>& symbols) {
  std::string out;
  for (const std::string& s : symbols) out += (out.empty() ? "" : ", ") + s;
  return out;
}

}  // namespace

void Pv3FileImportSheet::show(ui::BuildContext& ctx, const std::string& portfolioId,
                              const std::string& portfolioName) {
  auto state = std::make_shared<ImportState>();
  showPv3Sheet(
      ctx,
      [ctx, state, portfolioId, portfolioName](ui::ModalRef modal,
                                               SheetBody& sheet) mutable -> Gtk::Widget* {
        // A plain pointer, valid only while the sheet exists. Service replies that arrive later
        // therefore carry the token taken below and test it before using body.
        SheetBody* body = &sheet;
        const LifetimeToken alive = sheet.token();
        Gtk::Widget* anchor = ctx.host();
        auto service = ctx.read(fileImportServiceProvider);
        auto pick = [state, body, alive, portfolioId, anchor, service] {
          if (state->reading || state->importing) return;
          auto failed = [state, body](const std::exception_ptr& error) {
            state->reading = false;
            // Dropping both preview and plan takes the earlier file's changes off the sheet, so
            // that they cannot be confirmed below the new file's error.
            state->preview.reset();
            state->plan.reset();
            state->error = "Import failed: " + importFailureText(error);
            body->rebuild();
          };
          // Read and parsed on a worker: a large workbook never freezes the window. Then the plan
          // over what the portfolio holds, shown before anything is written.
          pickAndParseFile(
              anchor, alive, {}, portfolioId,
              [state, body](const std::string& path) {
                // The earlier plan is still on the sheet during the read; this flag is what stops
                // confirm from writing it.
                state->reading = true;
                state->error.reset();
                // Keeps what follows the last slash: "/tmp/may/trades.csv" becomes "trades.csv",
                // and a path without a slash is used whole.
                const std::size_t slash = path.find_last_of('/');
                state->fileName = slash == std::string::npos ? path : path.substr(slash + 1);
                body->rebuild();
              },
              [state, body, alive, service,
               failed](std::optional<Outcome<PortfolioImportPreview>> read) {
                // No result is not treated as an error: the state, including a plan already shown,
                // is left as it is.
                if (!read) return;
                if (!read->ok()) return failed(read->error());
                // Shared, because the planning reply may come after this function has returned and
                // still needs the preview.
                auto preview = std::make_shared<PortfolioImportPreview>(std::move(*read).value());
                service->prepare(*preview, [state, body, alive, preview,
                                            failed](Outcome<FileImportPlan> planned) {
                  if (!alive.alive()) return;
                  if (!planned.ok()) return failed(planned.error());
                  state->reading = false;
                  state->preview = std::move(*preview);
                  state->show(std::move(planned).value(), false);
                  body->rebuild();
                });
              });
        };
        auto confirm = [state, body, alive, modal, service]() mutable {
          if (!state->preview || !state->plan || state->importing || state->reading) return;
          // The same snapshot feeds the emptiness test and the write, so both work from one set of
          // ticks and prices.
          const FileImportChoices choices = state->choices();
          if (state->plan->transactions(choices).empty()) return;
          state->importing = true;
          state->error.reset();
          body->rebuild();
          // The plan shown, with the stocks left out and the prices typed.
          service->write(*state->preview, *state->plan, choices,
                         [state, body, alive, modal](Outcome<FileImportWrite> r) mutable {
                           if (!alive.alive()) return;
                           state->importing = false;
                           if (!r.ok()) {
                             state->error = "Import failed: " + importFailureText(r.error());
                             body->rebuild();
                             return;
                           }
                           if (r.value().replanned) {
                             // True keeps the ticks and typed prices with their symbols, so the
                             // person only has to check the new plan and confirm again.
                             state->show(std::move(*r.value().replanned), true);
                             state->error = kFileChangedSince;
                             body->rebuild();
                             return;
                           }
                           ui::Haptics::mediumImpact();
                           // The cast fixes the type in the result: the closing callback asks for
                           // exactly an int, and any other integer type would be taken as no
                           // result.
                           modal.close(static_cast<int>(r.value().written));
                         });
        };

        ui::Children col;
        col.push_back(ui::box(
            ui::row({ui::icon("info", 14, AppColors::info()), ui::gap(8),
                     ui::expanded(ui::text("Importing into \"" + portfolioShownName(portfolioName) +
                                               "\". Stocks already brought in from the same file "
                                               "are left out.",
                                           pv3Text(11).textSecondary().height(1.4)))},
                    {.cross = ui::CrossAxis::start}),
            BoxStyle{.color = AppColors::info().withOpacityFactor(0.08),
                     .radius = 12,
                     .padding = Insets::all(12)}));
        col.push_back(ui::gap(12));
        col.push_back(pv3SecondaryButton(
            {.label = state->fileName.empty() ? "Choose a CSV or Excel file" : state->fileName,
             .icon = "upload",
             .onPressed = pick,
             .loading = state->reading,
             .name = "choose-import-file"}));
        col.push_back(ui::gap(6));
        col.push_back(ui::text("Supported: .csv, .xlsx, .xls (up to 5 MB)",
                               pv3Text(10).textTertiary(), {.align = ui::TextAlign::center}));
        if (state->error) {
          col.push_back(ui::gap(12));
          col.push_back(ui::named(
              ui::text(*state->error, pv3Text(12, 500).color(AppColors::loss()), {.wrap = true}),
              "import-error"));
        }
        if (state->preview && state->plan) {
          const PortfolioImportPreview& p = *state->preview;
          const FileImportPlan& plan = *state->plan;
          for (const std::string& w : p.warnings) {
            col.push_back(ui::gap(10));
            col.push_back(ui::text("  \u2022  " + w, pv3Text(11).color(kPv3Amber)));
          }
          col.push_back(ui::gap(14));
          col.push_back(
              ui::text(std::to_string(p.entries.size()) +
                           (p.entries.size() == 1 ? " stock in the file" : " stocks in the file"),
                       pv3Text(13, 700).textPrimary()));
          if (plan.addsNothing()) {
            // A file without entries already shows "0 stocks in the file", so the message about
            // known stocks is kept for files that do have some.
            if (!p.entries.empty()) {
              col.push_back(ui::gap(8));
              col.push_back(ui::named(
                  ui::text(kFileAddsNothing, pv3Text(13, 500).textPrimary(), {.wrap = true}),
                  "import-nothing-new"));
            }
          } else {
            col.push_back(ui::gap(6));
            // The changes still ticked: one left out no longer counts.
            std::weak_ptr<ImportState> heading = state;
            col.push_back(ui::consumer(ctx, [heading](ui::BuildContext& c) -> Gtk::Widget* {
              auto s = heading.lock();
              if (!s || !s->plan) return ui::gap(0);
              c.watch(s->revision);
              std::size_t n = 0;
              // A ticked change adds 1 and one left out adds 0: five changes with two unticked
              // read "3 changes". Ticked stocks still lacking a price are counted here too.
              for (const FileImportChange& change : s->plan->changes)
                n += s->leftOut.count(change.entry.symbol) == 0 ? 1 : 0;
              return ui::text(std::to_string(n) + (n == 1 ? " change" : " changes") +
                                  " to your portfolio. Untick a stock to leave it out.",
                              pv3Text(11, 500).textSecondary(), {.wrap = true});
            }));
            if (!state->priceFields.empty()) {
              col.push_back(ui::gap(4));
              col.push_back(ui::named(ui::text("Type the price for each stock the file gives none.",
                                               pv3Text(11, 500).textSecondary()),
                                      "price-step"));
            }
            col.push_back(ui::gap(6));
            for (const FileImportChange& c : plan.changes) {
              col.push_back(changeRow(ctx, c, state));
            }
            if (!plan.alreadyImported.empty()) {
              col.push_back(ui::gap(6));
              col.push_back(ui::named(
                  ui::text("Already in your portfolio: " + symbolList(plan.alreadyImported),
                           pv3Text(11).textTertiary(), {.wrap = true}),
                  "import-already"));
            }
            std::weak_ptr<ImportState> weak = state;
            col.push_back(ui::consumer(ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
              auto s = weak.lock();
              if (!s || !s->plan) return ui::gap(0);
              c.watch(s->revision);
              // Asked again with the current choices on every bump, so typing a price can take a
              // stock off this count.
              const std::size_t missing = s->plan->withoutPrice(s->choices()).size();
              if (missing == 0) return ui::gap(0);
              return ui::padding(ui::text(std::to_string(missing) +
                                              (missing == 1 ? " stock has" : " stocks have") +
                                              " no price and will be left out.",
                                          pv3Text(11).textTertiary()),
                                 Insets::only(6, 0, 0, 0));
            }));
          }
        }
        Gtk::Widget* footer = nullptr;
        // Three footers: none until there is a plan, Done when the plan adds nothing, otherwise
        // the import button.
        if (state->plan && state->plan->addsNothing()) {
          // Nothing to write: no Import button, only a way out.
          footer = pv3SecondaryButton(
              {.label = "Done", .onPressed = [modal] { modal.close(); }, .name = "import-done"});
        } else if (state->plan) {
          std::weak_ptr<ImportState> weak = state;
          footer = ui::consumer(ctx, [weak, confirm](ui::BuildContext& c) -> Gtk::Widget* {
            auto s = weak.lock();
            if (!s || !s->plan) return ui::gap(0);
            c.watch(s->revision);
            // The same call that confirm tests, so the label's number and that test agree. At 0
            // the button gets an empty callback, at 1 it reads "Import 1 stock".
            const std::size_t n = s->plan->transactions(s->choices()).size();
            return pv3PrimaryButton(
                {.label = n == 0 ? "Nothing to import"
                                 : "Import " + std::to_string(n) + (n == 1 ? " stock" : " stocks"),
                 .icon = "download",
                 .onPressed = n == 0 ? std::function<void()>() : std::function<void()>(confirm),
                 .loading = s->importing,
                 .name = "confirm-import"});
          });
        }
        return pv3SheetFrame({.title = "Import a file",
                              .subtitle = "From a MeroShare or TMS export",
                              .body = ui::column(std::move(col)),
                              .footer = footer},
                             modal);
      },
      [anchor = static_cast<Gtk::Widget*>(ctx.host())](std::any result) {
        // The pointer form of any_cast gives null instead of throwing when the result is not an
        // int, for example when the sheet closed without one. That case, like a count of 0, shows
        // no message.
        const int* n = std::any_cast<int>(&result);
        if (n == nullptr || *n == 0) return;
        SnackBarExtension::showSuccessSnackBar(
            MessageAnchor(anchor),
            "Imported " + std::to_string(*n) + (*n == 1 ? " stock" : " stocks") + " successfully.");
      });
}

}  // namespace veltaro
