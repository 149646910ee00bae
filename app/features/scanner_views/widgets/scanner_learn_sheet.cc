/*
 * Builds and shows a modal sheet that explains a scanner from one ScannerEducation record. The
 * entry point copies the record, then hands the overlay two builders: one for the scrolling-length
 * body of sections, note cards, glossary and closing button, the other for the header that ends in
 * a divider. The small helpers above it each return one piece of that layout and keep no state.
 * Closing is reported through the sheet's own close callback, which forwards to the caller.
 */
#include "app/features/scanner_views/widgets/scanner_learn_sheet.h"

#include <glibmm/markup.h>
#include <gtkmm/label.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
#include "app/core/ui/toolkit.h"

namespace veltaro {

namespace {

// Whole pixels for gaps, icon sizes and minimum sizes; most corner radii and box paddings go
// through scaled() instead.
int px(double v) {
  return scaledPx(v);
}

// Gives the colour in the form Pango markup accepts, for example red 0, green 158, blue 114 as
// "#009E72". Opacity is dropped.
std::string hexOf(Color c) {
  // Exactly "#", six digits and the terminating null, so each channel must fit in two hex digits;
  // snprintf would cut off anything longer.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.red(), c.green(), c.blue());
  return buf;
}

// The box has only an empty gap as its child, so its minimum width and height are what make the
// bar visible.
Gtk::Widget* grabHandle() {
  return ui::padding(
      ui::center(
          ui::box(ui::gap(0), BoxStyle{.color = AppColors::textTertiary().withOpacityFactor(0.4),
                                       .radius = Corners(3),
                                       .minWidth = px(40),
                                       .minHeight = px(4)})),
      Insets::only(px(10), 0, px(8), 0));
}

Gtk::Widget* header(const ScannerEducation& e) {
  auto* tile = ui::sized(ui::box(ui::center(ui::icon(e.icon, px(22), kBrandGreen)),
                                 BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12),
                                          .radius = Corners(scaled(13))}),
                         px(44), px(44));
  // The text column takes the width left beside the tile, and start alignment keeps the tile at
  // the top when the text grows taller.
  return ui::padding(
      ui::row(
          {tile, ui::gap(px(12)),
           ui::expanded(ui::column(
               {ui::text(e.title, AppTextStyle().size(18).weight(700).textPrimary()),
                ui::gap(px(3)), ui::text(e.subtitle, AppTextStyle().text12().textSecondary())}))},
          {.cross = ui::CrossAxis::start}),
      Insets::only(0, px(16), px(12), px(16)));
}

Gtk::Widget* section(const std::string& icon, const std::string& title, const std::string& body) {
  return ui::column({ui::row({ui::icon(icon, px(16), AppColors::textSecondary()), ui::gap(px(8)),
                              ui::text(title, AppTextStyle().text14().semiBold().textPrimary())}),
                     ui::gap(px(8)),
                     ui::text(body, AppTextStyle().text14().textSecondary().height(1.5))});
}

// One colour drives the whole card: icon and title use it as given, the fill at 0.08 and the
// outline at 0.24. The body text stays in the secondary colour.
Gtk::Widget* noteCard(const std::string& icon, const std::string& title, const std::string& body,
                      Color colour) {
  return ui::box(
      ui::column({ui::row({ui::icon(icon, px(15), colour), ui::gap(px(7)),
                           ui::text(title, AppTextStyle().text13().semiBold().color(colour))}),
                  ui::gap(px(8)),
                  ui::text(body, AppTextStyle().text13().medium().textSecondary().height(1.5))}),
      BoxStyle{.color = colour.withOpacityFactor(0.08),
               .radius = Corners(scaled(14)),
               .padding = Insets::all(scaled(14)),
               .border = Border{1, colour.withOpacityFactor(0.24)}});
}

Gtk::Widget* termRow(const ScannerTerm& t) {
  auto* dot = ui::padding(ui::box(ui::gap(0), BoxStyle{.color = kBrandGreen,
                                                       .radius = Corners(3),
                                                       .minWidth = px(6),
                                                       .minHeight = px(6)}),
                          Insets::only(px(6), 0, 0, 0));
  // Created empty because the text is set below as markup, which lets one label carry two styles
  // and wrap as a single paragraph.
  Gtk::Label* text = ui::text("", AppTextStyle().text13().medium().textSecondary());
  text->set_line_wrap(true);
  text->set_xalign(0);
  // Both strings must be escaped: a raw "&" or "<" would make the markup invalid. A term "P&L"
  // goes in as "P&amp;L" and is drawn as "P&L". The term's colour is written into the markup here,
  // so a later change of palette needs a rebuilt row.
  text->set_markup("<span weight=\"600\" foreground=\"" + hexOf(AppColors::textPrimary()) + "\">" +
                   Glib::Markup::escape_text(t.term) + ": </span>" +
                   Glib::Markup::escape_text(t.meaning));
  return ui::padding(
      ui::row({dot, ui::gap(px(10)), ui::expanded(text)}, {.cross = ui::CrossAxis::start}),
      Insets::only(0, 0, px(12), 0));
}

}  // namespace

ui::ModalRef showScannerLearnSheet(ui::BuildContext& ctx, const ScannerEducation& education,
                                   std::function<void()> onClosed) {
  ui::Haptics::selectionClick();
  // Both builders capture this copy by value, so neither depends on the caller's object staying
  // alive.
  const ScannerEducation e = education;
  return ctx.overlay().showSheet(
      [e](ui::ModalRef modal) -> Gtk::Widget* {
        ui::Children body{
            section("info", "What it is", e.whatItIs),
            ui::gap(px(16)),
            section("eye", "How to read it", e.howToRead),
            ui::gap(px(16)),
            noteCard("sprout", "New to this", e.beginnerNote, kBrandGreen),
            ui::gap(px(10)),
            noteCard("target", "If you trade these", e.traderNote, AppColors::info()),
        };
        // An empty glossary leaves out the heading and its gaps too, not just the rows.
        if (!e.glossary.empty()) {
          body.push_back(ui::gap(px(18)));
          body.push_back(
              ui::text("Quick glossary", AppTextStyle().text14().semiBold().textPrimary()));
          body.push_back(ui::gap(px(12)));
          for (const ScannerTerm& t : e.glossary) body.push_back(termRow(t));
        }
        // After a glossary this adds to the last row's own 12 below it, leaving 30 design units
        // above the button.
        body.push_back(ui::gap(px(18)));
        // The button only closes the modal; it doesn't call the caller's callback itself, which is
        // left to the sheet's close handler.
        body.push_back(ui::tap(
            ui::center(
                ui::text("Got it", AppTextStyle().text14().semiBold().color(Color::hex(0xFFFFFF)))),
            [modal] { modal.close(); },
            {.style =
                 InteractiveStyle{.box = BoxStyle{.color = kBrandGreen,
                                                  .radius = Corners(scaled(12)),
                                                  .padding = Insets::symmetric(0, scaled(14))}},
             .name = "Got it"}));
        return ui::named(
            ui::padding(ui::column(std::move(body)), Insets::only(px(16), px(16), px(24), px(16))),
            "scanner-learn-body");
      },
      ui::SheetOptions{.showDragHandle = false,
                       .color = AppColors::background(),
                       .radius = Corners::top(scaled(22)),
                       .outline = true,
                       .onClosed =
                           [onClosed](std::any) {
                             // The callback is optional, and calling an empty std::function would
                             // throw. The sheet's result value is ignored.
                             if (onClosed) onClosed();
                           },
                       .barrierColor = Color{0x000000, 0.55},
                       .drag = SheetDrag{.initial = 0.82, .min = 0.5, .max = 0.95},
                       .header = [e, desk = ctx.overlay().desktop()](ui::ModalRef) -> Gtk::Widget* {
                         // A desktop dialog has no handle.
                         ui::Children parts;
                         // The handle is drawn here because the sheet's built-in one is turned
                         // off. The desktop flag is read once, when the sheet is requested.
                         if (!desk) parts.push_back(grabHandle());
                         parts.push_back(header(e));
                         parts.push_back(
                             ui::divider({.thickness = 1, .color = AppColors::border()}));
                         return ui::column(parts);
                       }});
}

}  // namespace veltaro
