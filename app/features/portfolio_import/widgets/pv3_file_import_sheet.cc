#include "app/features/portfolio_import/widgets/pv3_file_import_sheet.h"

#include <map>
#include <memory>
#include <optional>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio_import/models/import_prices.h"
#include "app/features/portfolio_import/services/file_import_service.h"
#include "app/features/portfolio_import/widgets/import_file_picker.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_v3/widgets/pv3_kit.h"
#include "app/features/portfolio_v3/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

struct ImportState {
  std::optional<PortfolioImportPreview> preview;
  std::string fileName;
  bool reading = false;
  bool importing = false;
  std::optional<std::string> error;
  // The price step: what the user typed for the stocks the file gives no price. The fields'
  // texts live here, so a rebuild of the sheet keeps them, and typing never rebuilds the
  // fields themselves: only the count and the button below them follow `revision`.
  ImportPriceDraft prices;
  std::map<std::string, std::shared_ptr<TextController>> priceFields;
  ui::Observable<int> revision{0};

  void bump() { revision.set(revision.value() + 1); }
  void read(PortfolioImportPreview p) {
    prices = {};
    priceFields.clear();
    for (const PortfolioImportEntry& e : p.entries) {
      if (!(e.price > 0)) priceFields[e.symbol] = std::make_shared<TextController>();
    }
    preview = std::move(p);
  }
};

Gtk::Widget* entryRow(const PortfolioImportEntry& e, const std::shared_ptr<ImportState>& state) {
  Gtk::Widget* price = nullptr;
  auto field = state->priceFields.find(e.symbol);
  if (e.price > 0 || field == state->priceFields.end()) {
    price =
        ui::text(e.price > 0 ? Pv3Format::rupees(e.price) : "No price",
                 e.price > 0 ? pv3Text(12, 500).textPrimary() : pv3Text(12, 500).color(kPv3Amber),
                 {.align = ui::TextAlign::end});
  } else {
    std::weak_ptr<ImportState> weak = state;
    price = appTextField({.hint = "Buy price",
                          .controller = field->second,
                          .numeric = true,
                          .onChanged =
                              [weak, symbol = e.symbol](const std::string& text) {
                                auto s = weak.lock();
                                if (!s) return;
                                s->prices.setText(symbol, text);
                                s->bump();
                              },
                          .prefix = "Rs",
                          .name = "price-" + e.symbol});
  }
  return ui::padding(
      ui::row({ui::expanded(ui::text(e.symbol, pv3Text(13, 600).textPrimary())),
               ui::text(Pv3Format::units(e.quantity) + " units", pv3Text(12).textSecondary()),
               ui::gap(12), ui::sized(price, 120, -1)}),
      Insets::symmetric(0, 6));
}

}  // namespace

void Pv3FileImportSheet::show(ui::BuildContext& ctx, const std::string& portfolioId,
                              const std::string& portfolioName) {
  auto state = std::make_shared<ImportState>();
  showPv3Sheet(
      ctx,
      [ctx, state, portfolioId, portfolioName](ui::ModalRef modal,
                                               SheetBody& sheet) mutable -> Gtk::Widget* {
        SheetBody* body = &sheet;
        const LifetimeToken alive = sheet.token();
        Gtk::Widget* anchor = ctx.host();
        auto pick = [state, body, alive, portfolioId, anchor] {
          if (state->reading || state->importing) return;
          chooseImportFile(anchor, [state, body, alive,
                                    portfolioId](std::optional<std::string> path) {
            if (!alive.alive() || !path) return;
            state->reading = true;
            state->error.reset();
            const std::size_t slash = path->find_last_of('/');
            state->fileName = slash == std::string::npos ? *path : path->substr(slash + 1);
            body->rebuild();
            // Read and parsed on a worker: a large workbook never freezes the window.
            PortfolioImportService::parseFileAsync(
                alive, *path, {}, portfolioId, [state, body](Outcome<PortfolioImportPreview> read) {
                  state->reading = false;
                  if (read.ok()) {
                    state->read(std::move(read).value());
                  } else {
                    state->preview.reset();
                    state->error = "Import failed: " + importFailureText(read.error());
                  }
                  body->rebuild();
                });
          });
        };
        auto confirm = [ctx, state, body, alive, modal]() mutable {
          if (!state->preview || state->importing) return;
          if (state->prices.pricedCount(*state->preview) == 0) return;
          state->importing = true;
          state->error.reset();
          body->rebuild();
          // The stocks without a price in the file take the prices typed for them.
          ctx.read(fileImportServiceProvider)
              ->import(state->prices.applied(*state->preview),
                       [state, body, alive, modal](Outcome<FileImportPlan> r) {
                         if (!alive.alive()) return;
                         state->importing = false;
                         if (!r.ok()) {
                           state->error = "Import failed: " + importFailureText(r.error());
                           body->rebuild();
                           return;
                         }
                         const std::size_t n = r.value().transactions.size();
                         ui::Haptics::mediumImpact();
                         modal.close(static_cast<int>(n));
                       });
        };

        ui::Children col;
        col.push_back(ui::box(
            ui::row(
                {ui::icon("info", 14, AppColors::info()), ui::gap(8),
                 ui::expanded(ui::text("Importing into \"" + Pv3Format::titleCase(portfolioName) +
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
              ui::text(*state->error, pv3Text(12, 500).color(AppColors::loss())), "import-error"));
        }
        if (state->preview) {
          const PortfolioImportPreview& p = *state->preview;
          for (const std::string& w : p.warnings) {
            col.push_back(ui::gap(10));
            col.push_back(ui::text("  \u2022  " + w, pv3Text(11).color(kPv3Amber)));
          }
          col.push_back(ui::gap(14));
          col.push_back(
              ui::text(std::to_string(p.entries.size()) +
                           (p.entries.size() == 1 ? " stock in the file" : " stocks in the file"),
                       pv3Text(13, 700).textPrimary()));
          if (!state->priceFields.empty()) {
            col.push_back(ui::gap(6));
            col.push_back(
                ui::named(ui::text("Type your buy price for each stock the file gives none.",
                                   pv3Text(11, 500).textSecondary()),
                          "price-step"));
          }
          col.push_back(ui::gap(6));
          for (const PortfolioImportEntry& e : p.entries) col.push_back(entryRow(e, state));
          std::weak_ptr<ImportState> weak = state;
          col.push_back(ui::consumer(ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
            auto s = weak.lock();
            if (!s || !s->preview) return ui::gap(0);
            c.watch(s->revision);
            const std::size_t missing =
                s->preview->entries.size() - s->prices.pricedCount(*s->preview);
            if (missing == 0) return ui::gap(0);
            return ui::padding(
                ui::text(std::to_string(missing) + (missing == 1 ? " stock has" : " stocks have") +
                             " no price and will be left out.",
                         pv3Text(11).textTertiary()),
                Insets::only(6, 0, 0, 0));
          }));
        }
        Gtk::Widget* footer = nullptr;
        if (state->preview) {
          std::weak_ptr<ImportState> weak = state;
          footer = ui::consumer(ctx, [weak, confirm](ui::BuildContext& c) -> Gtk::Widget* {
            auto s = weak.lock();
            if (!s || !s->preview) return ui::gap(0);
            c.watch(s->revision);
            const std::size_t n = s->prices.pricedCount(*s->preview);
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
        const int* n = std::any_cast<int>(&result);
        if (n == nullptr) return;
        SnackBarExtension::showSuccessSnackBar(
            MessageAnchor(anchor), *n == 0
                                       ? std::string("Everything in the file was already imported")
                                       : "Imported " + std::to_string(*n) +
                                             (*n == 1 ? " stock" : " stocks") + " successfully.");
      });
}

}  // namespace veltaro
