/*
 * Lays out the shared frame of the portfolio sheets and opens them, as a bottom sheet or as a
 * desktop dialog. The caller's builder runs through a sheet body held in a shared block, so a
 * rebuild makes the whole content anew. What must last across rebuilds, the size memory and the
 * scroll place, therefore comes from the modal and not from the frame. One static width, read at
 * the moment of opening, decides between the two forms.
 */
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

#include "app/desk_kit/widgets/desk_dialogs.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/scroll_place.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

// Its spaces, corners and the close glyph are sizes of the screen's scale.
Gtk::Widget* pv3SheetFrame(const Pv3SheetScaffold& s, ui::ModalRef modal) {
  ui::Children titleBlock = {ui::text(s.title, pv3Text(18, 700).textPrimary())};
  if (!s.subtitle.empty()) {
    titleBlock.push_back(ui::gap(scaledPx(3)));
    titleBlock.push_back(ui::text(s.subtitle, pv3Text(12).textTertiary().height(1.4)));
  }
  // Null when the sheet must be answered; the header row is given null in the same way for a
  // missing trailing action and its gap.
  Gtk::Widget* close = !s.closeButton ? nullptr
                                      : pv3Pressable(
                                            ui::icon("x", scaledPx(15), AppColors::textSecondary()),
                                            [modal] { modal.close(); }, "close-sheet",
                                            BoxStyle{.color = AppColors::surface(),
                                                     .radius = 20,
                                                     .padding = Insets::all(scaled(7)),
                                                     .border = Border{1, AppColors::border()}});
  Gtk::Widget* header =
      ui::padding(ui::row({ui::expanded(ui::column(std::move(titleBlock))), s.trailing,
                           s.trailing ? ui::gap(scaledPx(6)) : nullptr, close}),
                  Insets::only(scaled(14), scaled(12), scaled(10), scaled(20)));
  const double side = s.padBody ? scaled(20) : 0;
  Gtk::Widget* body = s.body ? s.body : ui::gap(0);
  if (s.scrollable) {
    // Only the body scrolls: the header with its close button and the footer with the sheet's
    // primary button stay in view however tall the body grows. The scroller is as tall as the
    // body up to what the sheet has left for it, and keeps its place through the sheet's
    // rebuilds.
    if (s.animateSize) {
      body = ui::animatedSize(body, {.durationMs = 260,
                                     .curve = Curve::easeOutCubic,
                                     .align = ui::AnimatedSizeOptions::Align::top,
                                     .memory = modal.sizeMemory()});
    }
    auto* scroller = Gtk::make_managed<ui::GrowingScroll>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->set_shadow_type(Gtk::SHADOW_NONE);
    // A scrolled window does not ask for its child's full height by itself; with this a short body
    // gives a short sheet.
    scroller->set_propagate_natural_height(true);
    scroller->set_propagate_natural_width(true);
    scroller->set_name("sheet-body");
    // The 12 under the body is inside the scroller and scrolls with it. GTK wraps a child that
    // cannot scroll in a viewport, which is why the next step looks for one to take off its
    // shadow.
    scroller->add(*ui::padding(body, Insets::only(0, side, scaled(12), side)));
    if (auto* vp = dynamic_cast<Gtk::Viewport*>(scroller->get_child())) {
      vp->set_shadow_type(Gtk::SHADOW_NONE);
      vp->show();
    }
    scroller->show();
    if (auto place = modal.scrollPlace()) ui::keepScroll(*scroller, std::move(place));
    body = scroller;
  } else {
    body = ui::padding(body, Insets::only(0, side, 0, side));
  }
  ui::Children col = {header, ui::expanded(body)};
  col.push_back(
      s.footer ? ui::padding(s.footer, Insets::only(scaled(8), scaled(20), scaled(14), scaled(20)))
               : ui::gap(scaledPx(8)));
  modal.fitSheet(s.heightFactor, s.expand);
  return ui::column(std::move(col));
}

namespace {
// Empty outside every scope. It returns a reference so that a scope can both read and replace the
// one value.
std::optional<int>& deskSheetWidth() {
  static std::optional<int> width;
  return width;
}
}  // namespace

// The earlier width is saved before it is replaced, so scopes nest: with 560 outside and 400
// inside, current() gives 400, then 560 once the inner one ends, then none.
Pv3DeskSheetScope::Pv3DeskSheetScope(int maxWidth) : previous_(deskSheetWidth()) {
  deskSheetWidth() = maxWidth;
}

Pv3DeskSheetScope::~Pv3DeskSheetScope() {
  deskSheetWidth() = previous_;
}

std::optional<int> Pv3DeskSheetScope::current() {
  return deskSheetWidth();
}

ui::ModalRef showPv3Sheet(ui::BuildContext& ctx,
                          std::function<Gtk::Widget*(ui::ModalRef, SheetBody&)> build,
                          std::function<void(std::any)> onClosed) {
  struct Open {
    SheetBody body;
    ui::ModalRef modal;
  };
  auto open = std::make_shared<Open>();
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.maxHeightFactor = 0.9;
  options.color = AppColors::background();
  options.radius = Corners::top(scaled(24));
  options.barrierColor = Color::argb(0x8C000000);
  // The frame's header starts 14 under the handle.
  options.handleWidth = scaledPx(38);
  options.handleHeight = scaledPx(4);
  options.handleTop = scaledPx(10);
  options.handleGap = 0;
  options.handleColor = AppColors::border();
  // Holds the block strongly while the content below holds it weakly, so the block lives as long
  // as this callback is kept. The body is told it is closed before the caller hears the result.
  options.onClosed = [open, onClosed](std::any result) {
    open->body.closed();
    if (onClosed) onClosed(std::move(result));
  };
  std::weak_ptr<Open> weak = open;
  auto content = [weak, build](ui::ModalRef modal) -> Gtk::Widget* {
    auto o = weak.lock();
    if (!o) return ui::gap(0);
    Gtk::Widget* held = o->body.create([weak, build, modal]() -> Gtk::Widget* {
      auto again = weak.lock();
      return again ? build(modal, again->body) : ui::gap(0);
    });
    // The panel's edge is a 1 px line along its top only.
    held->get_style_context()->add_class("vx-top-line-sheet");
    return held;
  };
  // The scope need last no longer than this call. The dialog takes the same closing callback; the
  // handle, colour and corner options above go to the bottom sheet alone.
  if (std::optional<int> width = Pv3DeskSheetScope::current()) {
    open->modal = showDeskSheetDialog(
        ctx.overlay(), content,
        DeskSheetDialogOptions{.maxWidth = *width, .onClosed = options.onClosed});
    return open->modal;
  }
  open->modal = ctx.overlay().showSheet(content, options);
  return open->modal;
}

}  // namespace veltaro
