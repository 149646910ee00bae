#include "app/desk_kit/widgets/desk_dialogs.h"

#include <algorithm>
#include <cmath>

#include <gtkmm/bin.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/ui/scroll_place.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/window_height.h"
#include "app/core/widgets/overlay_access.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_fit_text.h"

namespace veltaro {

namespace {

// Holds a dialog's content to the width the dialog has: the content never widens the dialog
// past its maximum width or the window's edges; what is wider than that is cut at the edge.
class HeldToWidth : public Gtk::Bin {
 public:
  HeldToWidth(Gtk::Widget* child, int cap) : Glib::ObjectBase("VeltaroDeskHeldToWidth"), cap_(cap) {
    set_has_window(false);
    add(*child);
    child->show();
    show();
  }
  // The widest the content may ask to be (the dialog's inner width at most).
  void setCap(int cap) {
    if (cap == cap_) return;
    cap_ = cap;
    queue_resize();
  }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_width(minimum, natural);
      minimum = 0;
      natural = std::min(natural, std::max(cap_, 0));
    }
  }
  // Scrolling containers ask for a height without a width: the height at the dialog's width,
  // which the content fills.
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    get_preferred_height_for_width_vfunc(std::max(cap_, 0), minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_height_for_width(std::max(width, childMinimum()), minimum, natural);
    }
  }
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child()) {
      Gtk::Allocation inner = allocation;
      inner.set_width(std::max(allocation.get_width(), childMinimum()));
      child->size_allocate(inner);
    }
    set_clip(allocation);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (Gtk::Widget* child = get_child()) {
      cr->save();
      cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
      cr->clip();
      propagate_draw(*child, cr);
      cr->restore();
    }
    return false;
  }

 private:
  int childMinimum() const {
    int minimum = 0, natural = 0;
    if (const Gtk::Widget* child = get_child()) child->get_preferred_width(minimum, natural);
    return minimum;
  }
  int cap_;
};

// The width a dialog of `maxWidth` takes in a window `windowWidth` wide: 24 px from its edges.
int dialogWidth(int maxWidth, int windowWidth) {
  return std::max(0, std::min(maxWidth, windowWidth - 48));
}

// The dialog card: surface, 1 px border, 14 px corners, 24 px from every window
// edge.
ui::DialogOptions cardOptions(int maxWidth, std::function<void(std::any)> onClosed,
                              bool followTheme) {
  return ui::DialogOptions{.barrierDismissible = true,
                           .maxWidth = maxWidth,
                           .surface = false,
                           .insetPadding = Insets::symmetric(24, 24),
                           .onClosed = std::move(onClosed),
                           .barrierColor = DeskPalette::dialogBarrier(),
                           .followTheme = followTheme};
}

Gtk::Widget* card(Gtk::Widget* content, Insets padding) {
  const DeskPalette& p = DeskPalette::of();
  // No shadow: the dialog's frame cuts anything drawn outside the card, which would leave
  // square shadow corners; the barrier sets it off from the page.
  return ui::named(
      ui::box(content, Desk::surface(p.surface, Desk::shape(14, Border{1, p.border}), padding)),
      "desk-dialog");
}

}  // namespace

ui::ModalRef showDeskDialog(ui::OverlayLayer& overlay,
                            const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                            const std::string& title, DeskDialogOptions o) {
  const int maxWidth = o.maxWidth;
  // The content's widest: the dialog's width less the card's border and padding (1 + 22 left,
  // 14 + 8 + 1 right).
  constexpr int kInner = 480 - deskDialogContentWidth(480);
  auto cap = std::make_shared<int>(maxWidth - kInner);
  auto holder = std::make_shared<HeldToWidth*>(nullptr);
  auto build = [builder, title, o, cap, holder](ui::ModalRef ref) -> Gtk::Widget* {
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
    close->set_valign(Gtk::ALIGN_START);
    close->set_name("desk-dialog-close");
    ui::Children col{
        ui::row({ui::expanded(ui::column(heading)), close}, {.cross = ui::CrossAxis::start}),
        ui::gap(16)};
    Gtk::Widget* content = builder ? builder(ref) : nullptr;
    if (content != nullptr) {
      auto* held = Gtk::make_managed<HeldToWidth>(content, *cap);
      *holder = held;
      col.push_back(ui::padding(held, Insets::only(0, 8, 0, 0)));
    }
    if (o.actions) {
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
  ui::DialogOptions d = cardOptions(maxWidth, std::move(o.onClosed), o.followTheme);
  d.onRelayout = [cap, holder, maxWidth](int w, int) {
    *cap = dialogWidth(maxWidth, w) - kInner;
    if (*holder != nullptr) (*holder)->setCap(*cap);
  };
  return overlay.showDialog(build, d);
}

ui::ModalRef showDeskDialog(Gtk::Widget* context,
                            const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                            const std::string& title, DeskDialogOptions options) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) return {};
  return showDeskDialog(*overlay, builder, title, std::move(options));
}

ui::ModalRef showDeskConfirm(ui::OverlayLayer& overlay, const std::string& confirmLabel,
                             const std::string& message, const std::string& title,
                             std::function<void(bool)> done, bool destructive) {
  DeskDialogOptions o;
  o.followTheme = true;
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
    if (done) done(false);
    return {};
  }
  return showDeskConfirm(*overlay, confirmLabel, message, title, std::move(done), destructive);
}

ui::ModalRef showDeskSheetDialog(ui::OverlayLayer& overlay,
                                 const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                                 DeskSheetDialogOptions o) {
  auto scroller = std::make_shared<Gtk::ScrolledWindow*>(nullptr);
  auto holder = std::make_shared<HeldToWidth*>(nullptr);
  // The content's widest: the sheet's width less its 1 px border on each side.
  // Where the content was scrolled to, for a content built again on a theme switch.
  auto place = std::make_shared<ui::ScrollPlace>();
  auto build = [builder, scroller, holder, place, follow = o.followTheme,
                maxWidth = o.maxWidth](ui::ModalRef ref) -> Gtk::Widget* {
    Gtk::Widget* content = builder ? builder(ref) : nullptr;
    auto* sw = Gtk::make_managed<Gtk::ScrolledWindow>();
    sw->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    sw->set_propagate_natural_height(true);
    if (content != nullptr) {
      *holder = Gtk::make_managed<HeldToWidth>(content, maxWidth - 2);
      sw->add(**holder);
    }
    sw->show();
    if (follow) ui::keepScroll(*sw, place);
    *scroller = sw;
    // The content is cut to the sheet's rounded inner edge (radius 14 less the 1 px border).
    Gtk::Widget* clip = Gtk::make_managed<DeskRoundedClip>(sw, 13);
    return card(clip, {});
  };
  ui::DialogOptions d = cardOptions(o.maxWidth, std::move(o.onClosed), o.followTheme);
  const bool fixed = o.fixedHeight;
  const double factor = o.heightFactor;
  d.onRelayout = [scroller, holder, fixed, factor, maxWidth = o.maxWidth](int w, int h) {
    if (*holder != nullptr) (*holder)->setCap(dialogWidth(maxWidth, w) - 2);
    if (*scroller == nullptr) return;
    // At most `factor` of the window high, and 24 px inside the host's edges (the page area,
    // shorter than the window in the desktop frame); exactly that when fixed. The card's 1 px
    // border is part of that height.
    const int window = ui::windowHeightFor(**scroller, h);
    const int height =
        std::max(0, std::min(static_cast<int>(std::floor(window * factor)), h - 48) - 2);
    // Fixed, floor and cap are one height; an unchanged height changes nothing, so the host's
    // layouts while the sheet is open do not lay the sheet out again.
    ui::fitScrollerHeight(**scroller, height, fixed ? height : -1);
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
