#include "app/features/portfolio_import/widgets/pv3_file_import_sheet.h"

#include <memory>
#include <optional>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/portfolio/services/portfolio_import_service.h"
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
};

std::size_t pricedCount(const PortfolioImportPreview& p) {
  std::size_t n = 0;
  for (const PortfolioImportEntry& e : p.entries) n += e.price > 0 ? 1 : 0;
  return n;
}

Gtk::Widget* entryRow(const PortfolioImportEntry& e) {
  return ui::padding(
      ui::row({ui::expanded(ui::text(e.symbol, pv3Text(13, 600).textPrimary())),
               ui::text(Pv3Format::units(e.quantity) + " units", pv3Text(12).textSecondary()),
               ui::gap(12),
               ui::sized(ui::text(e.price > 0 ? Pv3Format::rupees(e.price) : "No price",
                                  e.price > 0 ? pv3Text(12, 500).textPrimary()
                                              : pv3Text(12, 500).color(kPv3Amber),
                                  {.align = ui::TextAlign::end}),
                         96, -1)}),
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
                    state->preview = std::move(read).value();
                  } else {
                    state->preview.reset();
                    state->error = "Import failed: " + describeError(read.error());
                  }
                  body->rebuild();
                });
          });
        };
        auto confirm = [ctx, state, body, alive, modal]() mutable {
          if (!state->preview || state->importing) return;
          state->importing = true;
          state->error.reset();
          body->rebuild();
          ctx.read(fileImportServiceProvider)
              ->import(*state->preview, [state, body, alive, modal](Outcome<FileImportPlan> r) {
                if (!alive.alive()) return;
                state->importing = false;
                if (!r.ok()) {
                  state->error = "Import failed: " + describeError(r.error());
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
          col.push_back(ui::gap(6));
          for (const PortfolioImportEntry& e : p.entries) col.push_back(entryRow(e));
          const std::size_t missing = p.entries.size() - pricedCount(p);
          if (missing > 0) {
            col.push_back(ui::gap(6));
            col.push_back(ui::text(std::to_string(missing) +
                                       (missing == 1 ? " stock has" : " stocks have") +
                                       " no price and will be left out.",
                                   pv3Text(11).textTertiary()));
          }
        }
        Gtk::Widget* footer = nullptr;
        if (state->preview) {
          const std::size_t n = pricedCount(*state->preview);
          footer = pv3PrimaryButton(
              {.label = n == 0 ? "Nothing to import"
                               : "Import " + std::to_string(n) + (n == 1 ? " stock" : " stocks"),
               .icon = "download",
               .onPressed = n == 0 ? std::function<void()>() : std::function<void()>(confirm),
               .loading = state->importing,
               .name = "confirm-import"});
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
