/*
 * Builds the desktop's modal dialogs on an overlay layer: a titled dialog, a yes/no confirmation
 * made from it, and a scrolling sheet. Content is created inside a build callback that receives
 * the dialog's ModalRef, so buttons can close it and pass a result to onClosed. The overloads
 * taking a widget look up its overlay layer and forward to the overloads that take a layer. The
 * titled dialog and the sheet share the same card and window insets.
 */
#include "app/desktop/widgets/desk_dialogs.h"

#include <algorithm>
#include <cmath>

#include <gtkmm/scrolledwindow.h>

#include "app/core/ui/style_registry.h"
#include "app/core/widgets/overlay_access.h"
#include "app/desktop/theme/desk_icons.h"
#include "app/desktop/theme/desk_palette.h"
#include "app/desktop/theme/desk_text.h"
#include "app/desktop/widgets/desk_button.h"

namespace veltaro {

namespace {

// The dialog card: surface, 1 px border, 14 px corners, 24 px from every window
// edge.
ui::DialogOptions cardOptions(int maxWidth, std::function<void(std::any)> onClosed) {
  // The overlay's own surface is turned off because card() draws the background, border and shadow
  // itself.
  return ui::DialogOptions{.barrierDismissible = true,
                           .maxWidth = maxWidth,
                           .surface = false,
                           .insetPadding = Insets::symmetric(24, 24),
                           .onClosed = std::move(onClosed),
                           .barrierColor = DeskPalette::dialogBarrier()};
}

// The black shadow is stronger on a dark palette, 0.5 alpha against 0.18, where a faint one would
// hardly show.
Gtk::Widget* card(Gtk::Widget* content, Insets padding) {
  const DeskPalette& p = DeskPalette::of();
  return ui::box(
      content,
      Desk::surface(
          p.surface, Desk::shape(14, Border{1, p.border}), padding,
          {Shadow{.color = Color{0x000000, p.isDark ? 0.5 : 0.18}, .dy = 12, .blur = 40}}));
}

}  // namespace

ui::ModalRef showDeskDialog(ui::OverlayLayer& overlay,
                            const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                            const std::string& title, DeskDialogOptions o) {
  const int maxWidth = o.maxWidth;
  // Everything is captured by value because the callback must not depend on this function's
  // arguments. It has its own copy of the options, so moving onClosed out of `o` below does not
  // affect it.
  auto build = [builder, title, o](ui::ModalRef ref) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    ui::Children heading{ui::text(title, DeskText::h1(p).size(16), {.maxLines = 2})};
    if (o.subtitle) {
      heading.push_back(ui::gap(3));
      heading.push_back(ui::text(*o.subtitle, DeskText::caption(p).size(12)));
    }
    auto* close = DeskIconButton{.icon = desk_icons::kClose,
                                 .onPressed = [ref] { ref.close(); },
                                 .tooltip = "Close",
                                 .size = 32,
                                 .iconSize = 17}
                      .build();
    // Keeps the button level with the first title line when the title wraps or a subtitle makes
    // the heading taller.
    close->set_valign(Gtk::ALIGN_START);
    close->set_name("desk-dialog-close");
    ui::Children col{
        ui::row({ui::expanded(ui::column(heading)), close}, {.cross = ui::CrossAxis::start}),
        ui::gap(16)};
    // A missing builder or a null result is allowed and leaves a dialog with just its heading and
    // actions.
    Gtk::Widget* content = builder ? builder(ref) : nullptr;
    if (content != nullptr) col.push_back(ui::padding(content, Insets::only(0, 8, 0, 0)));
    if (o.actions) {
      // The leading spacer takes the free width and pushes the actions to the end of the row, with
      // 8 px before each.
      ui::Children row{ui::spacer()};
      for (Gtk::Widget* a : o.actions(ref)) {
        row.push_back(ui::gap(8));
        row.push_back(a);
      }
      col.push_back(ui::gap(20));
      col.push_back(ui::padding(ui::row(row), Insets::only(0, 8, 0, 0)));
    }
    return card(ui::column(col), Insets::only(18, 14, 18, 22));
  };
  return overlay.showDialog(build, cardOptions(maxWidth, std::move(o.onClosed)));
}

ui::ModalRef showDeskDialog(Gtk::Widget* context,
                            const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                            const std::string& title, DeskDialogOptions options) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  // Without an overlay nothing is shown, the returned reference is empty and onClosed is not
  // called.
  if (overlay == nullptr) return {};
  return showDeskDialog(*overlay, builder, title, std::move(options));
}

// The answer travels through the modal's result: the buttons close with false or true, and
// onClosed unpacks that value for `done`. `destructive` changes the colour of the confirming
// button and nothing else.
ui::ModalRef showDeskConfirm(ui::OverlayLayer& overlay, const std::string& confirmLabel,
                             const std::string& message, const std::string& title,
                             std::function<void(bool)> done, bool destructive) {
  DeskDialogOptions o;
  o.actions = [confirmLabel, destructive](ui::ModalRef ref) -> ui::Children {
    const DeskPalette& p = DeskPalette::of();
    return {DeskDialogButton{.label = "Cancel", .onTap = [ref] { ref.close(false); }}.build(),
            DeskDialogButton{.label = confirmLabel,
                             .onTap = [ref] { ref.close(true); },
                             .primary = true,
                             .color = destructive ? p.loss : DeskPalette::brandGreen}
                .build()};
  };
  // Any other way of closing (the close button, a click outside) is a no.
  o.onClosed = [done = std::move(done)](std::any v) {
    // The pointer form of any_cast yields null for an empty or differently typed result instead of
    // throwing, so a close without a value reads as false.
    const bool* yes = std::any_cast<bool>(&v);
    if (done) done(yes != nullptr && *yes);
  };
  return showDeskDialog(
      overlay,
      [message](ui::ModalRef) { return ui::text(message, DeskText::body(DeskPalette::of())); },
      title, std::move(o));
}

ui::ModalRef showDeskConfirm(Gtk::Widget* context, const std::string& confirmLabel,
                             const std::string& message, const std::string& title,
                             std::function<void(bool)> done, bool destructive) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) {
    // Unlike showDeskDialog, a missing overlay still answers, with false, so a caller waiting for
    // the decision is not left hanging.
    if (done) done(false);
    return {};
  }
  return showDeskConfirm(*overlay, confirmLabel, message, title, std::move(done), destructive);
}

ui::ModalRef showDeskSheetDialog(ui::OverlayLayer& overlay,
                                 const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                                 DeskSheetDialogOptions o) {
  // A shared slot links the two callbacks: build stores the scroller in it and onRelayout resizes
  // that scroller. It is null until build has run, hence the check there.
  auto scroller = std::make_shared<Gtk::ScrolledWindow*>(nullptr);
  auto build = [builder, scroller](ui::ModalRef ref) -> Gtk::Widget* {
    Gtk::Widget* content = builder ? builder(ref) : nullptr;
    auto* sw = Gtk::make_managed<Gtk::ScrolledWindow>();
    // Content has to fit the card's width, since there is no horizontal scrolling; vertically it
    // scrolls once it is taller than the limit set on relayout.
    sw->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // Lets the sheet take its content's height, so short content gives a short dialog unless the
    // height is fixed.
    sw->set_propagate_natural_height(true);
    if (content != nullptr) sw->add(*content);
    sw->show();
    *scroller = sw;
    return card(sw, {});
  };
  ui::DialogOptions d = cardOptions(o.maxWidth, std::move(o.onClosed));
  // Copied out of the options because the relayout callback can run after this function has
  // returned.
  const bool fixed = o.fixedHeight;
  const double factor = o.heightFactor;
  // Sets the scroller's height from the window height `h`; the 48 is the 24 px inset at top and
  // bottom. In an 800 px window a factor of 0.75 gives 600 - 2 = 598, while a factor of 1 is held
  // to 752 - 2 = 750. A tiny window would give a negative height, so it stops at 0. When not
  // fixed, -1 leaves the minimum unset.
  d.onRelayout = [scroller, fixed, factor](int, int h) {
    if (*scroller == nullptr) return;
    // At most `factor` of the window high (and 24 px from its edges); exactly
    // that when fixed. The card's 1 px border is part of that height.
    const int height = std::max(0, std::min(static_cast<int>(std::floor(h * factor)), h - 48) - 2);
    (*scroller)->set_max_content_height(height);
    (*scroller)->set_min_content_height(fixed ? height : -1);
  };
  return overlay.showDialog(build, d);
}

ui::ModalRef showDeskSheetDialog(Gtk::Widget* context,
                                 const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                                 DeskSheetDialogOptions options) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) return {};
  return showDeskSheetDialog(*overlay, builder, std::move(options));
}

}  // namespace veltaro
