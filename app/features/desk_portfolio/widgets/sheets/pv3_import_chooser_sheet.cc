/*
 * Shows a sheet with three ways to bring in shares and reports the one picked. Each option closes
 * the modal with its ImportChoice, and the result handler turns that into an optional for the
 * caller's callback. No import starts here; that is left to whoever receives the choice.
 */
#include "app/features/desk_portfolio/widgets/sheets/pv3_import_chooser_sheet.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

// Gives the options one common look; the icon's tile uses the icon's own colour at 12% opacity.
Gtk::Widget* option(const std::string& icon, const std::string& title, const std::string& line,
                    std::function<void()> onTap, const std::string& name) {
  const Color brand = Color::hex(0x009E72);
  return pv3Pressable(
      ui::row({ui::box(ui::icon(icon, 18, brand), BoxStyle{.color = brand.withOpacityFactor(0.12),
                                                           .radius = 12,
                                                           .padding = Insets::all(10)}),
               ui::gap(12),
               ui::expanded(ui::column({ui::text(title, pv3Text(13, 600).textPrimary()),
                                        ui::text(line, pv3Text(10).textTertiary())})),
               ui::icon("chevron-right", 16, AppColors::textTertiary())}),
      std::move(onTap), name,
      BoxStyle{.color = AppColors::surface(),
               .radius = 14,
               .padding = Insets::all(14),
               .border = Border{1, AppColors::border()}});
}

}  // namespace

// `done` is called with std::nullopt when the result holds no choice, so a caller can tell a pick
// from a sheet closed without one.
void Pv3ImportChooserSheet::show(ui::BuildContext& ctx,
                                 std::function<void(std::optional<ImportChoice>)> done) {
  showPv3Sheet(
      ctx,
      [](ui::ModalRef modal, SheetBody&) -> Gtk::Widget* {
        // Builds the tap handler for one option. The value travels as an ImportChoice, the exact
        // type the handler below asks for.
        auto pick = [modal](ImportChoice c) { return [modal, c] { modal.close(c); }; };
        return pv3SheetFrame(
            {.title = "Bring in your shares",
             .subtitle = "Pick whichever suits you.",
             .body = ui::column(
                 {option("refresh-cw", "From MeroShare, automatically",
                         "Use a saved MeroShare login", pick(ImportChoice::meroShareAuto),
                         "import-auto"),
                  ui::gap(8),
                  option("file-text", "MeroShare file", "A CSV or Excel export from MeroShare",
                         pick(ImportChoice::meroShareFile), "import-meroshare-file"),
                  ui::gap(8),
                  option("file-spreadsheet", "TMS file", "A holdings export from your broker",
                         pick(ImportChoice::tmsFile), "import-tms-file")})},
            modal);
      },
      [done](std::any result) {
        // The pointer form of any_cast returns null for an empty or differently typed result
        // instead of throwing. An empty `done` is skipped.
        const auto* choice = std::any_cast<ImportChoice>(&result);
        if (done) done(choice ? std::optional<ImportChoice>(*choice) : std::nullopt);
      });
}

}  // namespace veltaro
