/*
 * Builds small GTK widgets from the shared ui helpers: cards, title bands, key/value rows and page
 * headers. Colours and scaled sizes are read while a widget is being built, so a later theme or
 * scale change needs a rebuilt widget. Back navigation is the part with shared state: one
 * process-wide handler, looked up when a back button is clicked, and a mark on frame widgets that
 * have their own back button. A header's back button sits in a slot that searches its ancestors
 * for that mark whenever its place in the widget tree changes, and hides itself if it finds one.
 */
#include "app/core/widgets/custom_container.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"

namespace veltaro {
namespace {

// Holds the one handler in a function-local static, created empty on first use. Returning a
// reference lets the setter replace it and the app bar read the current one.
std::function<void(Gtk::Widget*)>& backHandler() {
  static std::function<void(Gtk::Widget*)> handler;
  return handler;
}

// `v` design units on every side, in logical pixels.
Insets scaledSides(double horizontal, double vertical) {
  return Insets::symmetric(scaled(horizontal), scaled(vertical));
}

// The casts drop fractions, so a margin of 10.7 becomes 10. Left and right map to GTK's start and
// end, which swap sides in right-to-left layouts.
void setMargins(Gtk::Widget* w, const Insets& m) {
  w->set_margin_top(static_cast<int>(m.top));
  w->set_margin_end(static_cast<int>(m.right));
  w->set_margin_bottom(static_cast<int>(m.bottom));
  w->set_margin_start(static_cast<int>(m.left));
}

// One line of Inter text, centred in the width it is given and drawn smaller, never cut, when
// it does not fit there.
Gtk::Widget* fittedLine(const std::string& text, double px, int weight, double letterSpacing,
                        Color color) {
  // A throwaway 1x1 surface, because the text has to be measured before there is a real drawing
  // context. Nothing is painted on it.
  auto probe = Cairo::Context::create(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1, 1));
  const paint::TextExtent natural =
      paint::textExtent(paint::interText(probe, text, px, weight, letterSpacing));
  auto* line = ui::paint(
      [text, px, weight, letterSpacing, color](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                               double h) {
        auto layout = paint::interText(cr, text, px, weight, letterSpacing);
        const paint::TextExtent extent = paint::textExtent(layout);
        // Empty text has no width, and dividing by it below would give no usable scale.
        if (extent.width <= 0 || w <= 0) return;
        // Text 200 wide in a space of 150 is drawn at 0.75; in a space of 300 the cap keeps it at
        // 1, so short text is never enlarged.
        const double scale = std::min(1.0, w / extent.width);
        cr->save();
        // The origin moves to the middle before scaling, so the text shrinks about its centre. The
        // half extents used as offsets below are in unscaled units and shrink along with it.
        cr->translate(w / 2, h / 2);
        cr->scale(scale, scale);
        paint::setColor(cr, color);
        paint::showLayoutAt(cr, layout, -extent.width / 2, -extent.height / 2);
        cr->restore();
      },
      {.width = -1, .height = static_cast<int>(std::ceil(natural.height))});
  line->set_hexpand(true);
  return line;
}

}  // namespace

// Replaces the previous handler. Bars that already exist follow the new one too, since they look
// it up on click.
void setAppBarBackHandler(std::function<void(Gtk::Widget*)> handler) {
  backHandler() = std::move(handler);
}

// Without `onTap` the result is a plain box; with it, a tappable widget with the same box style
// plus hover and pressed overlays. The options are taken by value so that the callback can be
// moved out of them.
Gtk::Widget* customContainer(Gtk::Widget* child, CustomContainerOptions o) {
  BoxStyle s{
      .color = o.color.value_or(AppColors::container()),
      .radius = o.radius.value_or(scaled(10)),
      .padding = o.padding.value_or(scaledSides(16, 16)),
      .border = o.border,
      .shadows = {Shadow{AppColors::card().withOpacityFactor(0.1), 0, scaled(10), scaled(10), 0}}};
  Gtk::Widget* w;
  if (o.onTap) {
    w = ui::tap(child, std::move(o.onTap),
                {.style = InteractiveStyle{
                     .box = s,
                     .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                     .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.08)}});
  } else {
    w = ui::box(child, s);
  }
  // A size request is a minimum in GTK, so larger content still makes the container grow.
  w->set_size_request(o.width, o.height);
  // Margins go on the outermost widget and so lie outside the painted background, unlike the
  // padding in the style.
  setMargins(w, o.margin);
  return w;
}

Gtk::Widget* customTitleWidget(const std::string& title, const std::string& subtitle,
                               std::optional<Color> titleColor) {
  // A lambda, because the band needs two strips and a GTK widget can have only one parent.
  auto strip = [] {
    auto* line = ui::box(nullptr, BoxStyle{.color = AppColors::card(), .minHeight = scaledPx(4)});
    // Centring keeps the strip at its own height instead of letting it stretch to that of the tag
    // beside it.
    line->set_valign(Gtk::ALIGN_CENTER);
    return ui::expanded(line);
  };
  auto* tag = ui::box(
      ui::text(title,
               AppTextStyle::text12Bold().spaceGrotesk().color(
                   titleColor.value_or(AppColors::textSecondary())),
               {.maxLines = 1}),
      BoxStyle{.color = AppColors::card(), .radius = scaled(4), .padding = scaledSides(16, 4)});
  ui::Children kids = {ui::row({strip(), tag, strip()})};
  // The gap is added together with the subtitle, so an empty subtitle leaves no blank space below
  // the band.
  if (!subtitle.empty()) {
    kids.push_back(ui::gap(8));
    kids.push_back(
        ui::padding(ui::text(subtitle, AppTextStyle().text11().regular().poppins().textTertiary(),
                             {.align = ui::TextAlign::center}),
                    scaledSides(16, 0)));
  }
  return ui::column(kids);
}

Gtk::Widget* premiumRibbonWidget(const std::string& label, const std::string& icon,
                                 const std::string& subtitle) {
  constexpr Color kGold = Color::hex(0xC99E42);
  auto line = [] {
    auto* l = ui::box(nullptr, BoxStyle{.color = Color::hex(0xC99E42), .minHeight = scaledPx(2)});
    l->set_valign(Gtk::ALIGN_CENTER);
    return ui::expanded(l);
  };
  ui::Children tagKids;
  // Icon and gap go in together, so a ribbon without an icon keeps its label centred between equal
  // paddings.
  if (!icon.empty()) {
    tagKids.push_back(ui::icon(icon, scaledPx(14), Color::hex(0x000000)));
    tagKids.push_back(ui::gap(scaledPx(6)));
  }
  tagKids.push_back(ui::text(
      label, AppTextStyle().size(scaled(13)).bold().black().letterSpacing(0.3), {.maxLines = 1}));
  auto* tag = ui::box(ui::row(tagKids),
                      BoxStyle{.gradient = Gradient{{kGold, Color::hex(0xE7C36B), kGold}, 90},
                               .radius = scaled(4),
                               .padding = scaledSides(20, 6)});
  ui::Children kids = {ui::row({line(), tag, line()})};
  if (!subtitle.empty()) {
    kids.push_back(ui::gap(6));
    // Drawn with `fittedLine` so that a long subtitle shrinks to the ribbon's width instead of
    // being cut.
    kids.push_back(fittedLine(subtitle, scaled(11), 500, 0.2, kGold));
  }
  return ui::padding(ui::column(kids), scaledSides(12, 0));
}

Gtk::Widget* keyValueTile(const std::string& key, const std::string& value, KeyValueTileOptions o) {
  auto* k = ui::text(key,
                     AppTextStyle::text13SemiBold().poppins().color(
                         o.keyColor.value_or(AppColors::textSecondary())),
                     {.maxLines = 1});
  const AppTextStyle valueStyle = AppTextStyle().size(14).semiBold().poppins().color(
      o.valueColor.value_or(AppColors::textPrimary()));
  // The value is not shortened with an ellipsis; the key sits in the expanded cell and takes the
  // width that is left.
  const ui::TextOptions valueOptions{.maxLines = 1, .ellipsis = false};
  Gtk::Widget* v = o.liveValue ? ui::figureText(value, valueStyle, valueOptions)
                               : ui::text(value, valueStyle, valueOptions);
  auto* body = ui::row({ui::expanded(k), ui::gap(12), v});
  auto* tile = ui::box(body, BoxStyle{.color = o.background.value_or(AppColors::card()),
                                      .padding = scaledSides(12, 12)});
  // The width is left to the parent, and the scaled 45 is a minimum height that lines up tiles
  // with short content.
  tile->set_size_request(-1, scaledPx(45));
  return tile;
}

Gtk::Widget* customAppBarSubtitle(const std::string& text) {
  const bool dark = AppColors::isDark();
  return ui::text(text,
                  AppTextStyle::text12Regular().poppins().color(dark ? Color::hex(0x6E8094)
                                                                     : Color::hex(0x64748B)),
                  {.maxLines = 1});
}

Gtk::Widget* customAppBar(CustomAppBarOptions o) {
  const bool dark = AppColors::isDark();
  Color bg = o.background.value_or(dark ? Color::hex(0x030712) : Color::hex(0xECF3FF));
  Color fg = o.foreground.value_or(dark ? Color::hex(0xE6F0FF) : Color::hex(0x0F172A));
  Gtk::Widget* leading = o.leading;
  if (!leading) {
    // Copied out because the click handler outlives `o`, which ends with this call.
    auto onBack = o.onBack;
    // Made with an empty tap callback, since the real one needs the `back` pointer, which exists
    // only once this call returns. It is connected just below.
    auto* back = ui::tap(
        ui::icon(o.backIcon, o.backIconSize.value_or(scaledPx(20)), fg), {},
        {.style = InteractiveStyle{.box = BoxStyle{.radius = 20, .padding = Insets::all(10)},
                                   .hoverOverlay = fg.withOpacityFactor(0.08),
                                   .pressedOverlay = fg.withOpacityFactor(0.14)},
         .tooltip = "Back",
         .name = "Back"});
    // The bar's own `onBack` wins over the process-wide handler, which is given the button so it
    // can tell where the click came from. With neither set, a click does nothing.
    back->signal_clicked().connect([back, onBack] {
      if (onBack) {
        onBack();
      } else if (backHandler()) {
        backHandler()(back);
      }
    });
    // Only the built-in button goes into the hiding slot; a `leading` widget passed in stays
    // visible even inside a frame with its own back button.
    leading = pageBackSlot(back);
  } else {
    leading = ui::row({leading, ui::gap(8)});
  }
  ui::Children titleKids = {
      ui::text(o.title, AppTextStyle::text16Bold().spaceGrotesk().color(fg), {.maxLines = 1})};
  // A subtitle widget takes precedence, and the subtitle text is then ignored.
  if (o.subtitleWidget != nullptr) {
    titleKids.push_back(o.subtitleWidget);
  } else if (!o.subtitle.empty()) {
    titleKids.push_back(customAppBarSubtitle(o.subtitle));
  }
  auto* titles = ui::column(titleKids, {.main = ui::MainAxis::center});
  // The expanded titles take the spare width, which pushes the actions to the far end.
  ui::Children kids = {leading, ui::expanded(titles)};
  for (auto* a : o.actions) kids.push_back(a);
  auto* bar = ui::box(ui::row(kids, {.spacing = 0}),
                      BoxStyle{.color = bg, .padding = Insets::symmetric(4, 0)});
  bar->set_size_request(-1, o.toolbarHeight);
  return bar;
}

namespace {
constexpr const char* kOwnsBackKey = "veltaro-owns-back-button";
}  // namespace

// The stored 1 only has to be non-null, as the lookup tests for presence. Mark the frame before
// headers are placed in it: a slot already in place does not notice the mark until its hierarchy
// changes again.
void markOwnsBackButton(Gtk::Widget& frame) {
  g_object_set_data(G_OBJECT(frame.gobj()), kOwnsBackKey, GINT_TO_POINTER(1));
}

// Walks from the widget itself up to the root, so a marked widget counts as inside its own frame.
// The cast is needed because the GTK C calls take non-const pointers; nothing is modified.
bool insideBackOwningFrame(const Gtk::Widget& widget) {
  for (GtkWidget* w = const_cast<GtkWidget*>(widget.gobj()); w != nullptr;
       w = gtk_widget_get_parent(w)) {
    if (g_object_get_data(G_OBJECT(w), kOwnsBackKey) != nullptr) return true;
  }
  return false;
}

Gtk::Widget* pageBackSlot(Gtk::Widget* back, int gap) {
  // In a frame that has its own back button the header shows none.
  auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  slot->pack_start(*back, false, false);
  // The gap is inside the slot, so it disappears together with the button and the title moves up
  // to the edge.
  if (gap > 0) slot->pack_start(*ui::gap(gap), false, false);
  // The order matters: once the no-show-all flag is set, `show_all` on the slot does nothing and
  // its children would stay hidden. The flag then stops a `show_all` on an ancestor from revealing
  // a slot that was hidden on purpose.
  slot->show_all();
  slot->set_no_show_all(true);
  // The slot has no ancestors yet while it is being built, so the choice waits for this signal. It
  // is made afresh if the header later moves to another window or frame.
  slot->signal_hierarchy_changed().connect(
      [slot](Gtk::Widget*) { slot->set_visible(!insideBackOwningFrame(*slot)); });
  return slot;
}

}  // namespace veltaro
