/*
 * Draws a fixed-size result card meant to be shared as a picture. The entries are first reduced to
 * counts and a list of rows, and whether anyone was allotted then picks the headline colour, icon,
 * tint and glow. Brand line and footer keep their size, while the body between them sits in a
 * widget that shrinks it when the rows need more height than is left. A painted backdrop and the
 * content are stacked in one 4 : 5 frame.
 */
#include "app/features/depository/widgets/ipo_share_card.h"

#include <cairomm/context.h>
#include <gtkmm/bin.h>

#include <algorithm>
#include <array>

#include "app/core/gen/assets.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/features/depository/models/credential_forms.h"
#include "app/features/depository/widgets/credential_kit.h"
#include "app/features/market/utils/home_share.h"

namespace veltaro {

namespace {

// Used for a check that failed, so that it looks neither like a gain nor like a loss.
constexpr Color kFailedAmber = Color::hex(0xC98F0A);
constexpr Color kAllottedTint = Color::hex(0xF59E0B);

// The return after the switch covers a value outside the named outcomes and treats it like a
// failed check, as ipoOutcomeColor does.
const char* statusIcon(IpoCheckOutcome outcome) {
  switch (outcome) {
    case IpoCheckOutcome::allotted:
      return "circle-check";
    case IpoCheckOutcome::notAllotted:
      return "circle-x";
    case IpoCheckOutcome::checkFailed:
      return "circle-alert";
  }
  return "circle-alert";
}

// Lays its child out at the width it is given and, when the child is taller than the room,
// draws it scaled down (never up) to the room's height, centred across and from the top.
class FitHeight : public Gtk::Bin {
 public:
  // Glib::ObjectBase is a virtual base, so this class has to initialise it itself; the name given
  // registers a GType of its own. The widget has no window and draws straight into its parent's.
  explicit FitHeight(Gtk::Widget* child) : Glib::ObjectBase("VeltaroIpoFitHeight") {
    set_has_window(false);
    add(*child);
    child->show();
    show();
  }
  // Reflects the latest allocation; it reads 1 until the widget has been laid out.
  double scale() const { return scale_; }

 protected:
  // The natural height is passed on from the child, but the minimum is forced to zero. With the
  // child's own minimum, GTK would make the card grow instead of handing this widget too little
  // room, and the scaling would never start.
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) child->get_preferred_height(minimum, natural);
    minimum = 0;  // less room is made up by scaling down
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child())
      child->get_preferred_height_for_width(width, minimum, natural);
    minimum = 0;
  }
  // Measures the child at the given width and derives the scale that on_draw uses. With 450 of
  // room and a child needing 600, the scale is 450 / 600 = 0.75; a child needing 400 keeps scale
  // 1.
  void on_size_allocate(Gtk::Allocation& a) override {
    set_allocation(a);
    Gtk::Widget* child = get_child();
    if (child == nullptr) return;
    int minimum = 0, natural = 0;
    child->get_preferred_height_for_width(a.get_width(), minimum, natural);
    const int needed = std::max(minimum, natural);
    // The room is taken as at least 1, so the scale stays above zero even for an empty allocation;
    // cairo cannot work with a zero scale.
    scale_ = needed > a.get_height() && needed > 0
                 ? std::max(a.get_height(), 1) / static_cast<double>(needed)
                 : 1.0;
    // A child that is to be shrunk still gets its full needed height, so its layout is complete
    // and only the drawing is reduced. One that fits gets all the room.
    Gtk::Allocation inner(a.get_x(), a.get_y(), a.get_width(),
                          scale_ < 1 ? needed : a.get_height());
    child->size_allocate(inner);
    // Keeps the clip to the room actually given, since the child's own allocation may reach below
    // it.
    set_clip(a);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    Gtk::Widget* child = get_child();
    if (child == nullptr) return false;
    if (scale_ >= 1) {
      propagate_draw(*child, cr);
      return false;
    }
    // Save and restore confine the transform to the child. The shift comes before the scaling, so
    // it is in unscaled pixels: at width 420 and scale 0.75 the drawing is 315 wide and moves
    // right by 420 * 0.25 / 2 = 52.5.
    cr->save();
    cr->translate(get_allocated_width() * (1 - scale_) / 2, 0);
    cr->scale(scale_, scale_);
    propagate_draw(*child, cr);
    cr->restore();
    return false;
  }

 private:
  double scale_ = 1;
};

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// It is case-sensitive, and text without either prefix comes back unchanged.
std::string withoutScheme(std::string address) {
  for (const char* scheme : {"https://", "http://"}) {
    if (address.rfind(scheme, 0) == 0) return address.substr(std::string(scheme).size());
  }
  return address;
}

// One colour from ipoOutcomeColor serves icon, status text, fill and border, at 8 % for the fill
// and 35 % for the border. A failed check gets the neutral card colours instead, so only real
// results stand out as tinted rows.
Gtk::Widget* batchRow(const IpoShareEntry& e) {
  const Color color = ipoOutcomeColor(e.outcome);
  const bool failed = e.outcome == IpoCheckOutcome::checkFailed;
  return ui::box(
      ui::row(
          {ui::icon(statusIcon(e.outcome), 18, color),
           ui::expanded(ui::column(
               {ui::text(e.label, AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1}),
                ui::text(maskBoid(e.boid), AppTextStyle::text11Regular().textSecondary(),
                         {.maxLines = 1})},
               {.spacing = 1})),
           ui::text(ipoShareStatusText(e), AppTextStyle::text12Bold().color(color))},
          {.spacing = 10, .cross = ui::CrossAxis::center}),
      BoxStyle{.color = failed ? AppColors::card() : color.withOpacityFactor(0.08),
               .radius = 10,
               .padding = Insets::symmetric(10, 5),
               .border = Border{1, failed ? AppColors::border() : color.withOpacityFactor(0.35)}});
}

// The tile is white whatever the theme, since scanners need a light surround to read the code.
Gtk::Widget* shareQr() {
  return ui::box(styledQr(kProductWebAddress, 64),
                 BoxStyle{.color = Color::hex(0xFFFFFF), .radius = 10, .padding = Insets::all(5)});
}

}  // namespace

// Also sets the colour of each row's icon and status text on the card, so changing it here changes
// both.
Color ipoOutcomeColor(IpoCheckOutcome outcome) {
  switch (outcome) {
    case IpoCheckOutcome::allotted:
      return AppColors::gain();
    case IpoCheckOutcome::notAllotted:
      return AppColors::loss();
    case IpoCheckOutcome::checkFailed:
      return kFailedAmber;
  }
  return kFailedAmber;
}

Gtk::Widget* ipoShareCardBatch(const std::string& companyName,
                               const std::vector<IpoShareEntry>& entries,
                               const std::string& scrip) {
  // The headline uses the counts from this summary, not the number of rows drawn, so it stays
  // right when some entries are only counted in `more`.
  const IpoShareRows rows = ipoShareRows(entries);
  const bool anyAllotted = rows.allottedCount > 0;
  const Color headline = anyAllotted ? AppColors::gain() : AppColors::loss();
  const Color background = AppColors::background();
  // The background is mixed with 22 % amber when something was allotted, else with 10 % of the
  // secondary text colour. This shade is only the top of the backdrop's fade.
  const Color tint = anyAllotted ? background.mix(kAllottedTint, 0.22)
                                 : background.mix(AppColors::textSecondary(), 0.10);

  Gtk::Widget* brand =
      ui::row({ui::box(Assets::images.veltaroLogo.image({.width = 34, .height = 34}),
                       BoxStyle{.radius = 8}),
               ui::expanded(ui::column(
                   {ui::text("Veltaro", AppTextStyle::text18Bold().textPrimary()),
                    ui::text("Bulk IPO Result", AppTextStyle::text11SemiBold().color(kKitGreen))},
                   {.spacing = 0})),
               ui::box(ui::text("N E P S E", AppTextStyle::text10Bold().color(kKitGreen)),
                       BoxStyle{.color = kKitGreen.withOpacityFactor(0.10),
                                .radius = 10,
                                .padding = Insets::symmetric(8, 3),
                                .border = Border{1, kKitGreen.withOpacityFactor(0.4)}})},
              {.spacing = 10, .cross = ui::CrossAxis::center});

  // Everything in this list goes into the part that may shrink. A missing scrip shows as "IPO",
  // and the company name is held to two lines to save height for the rows.
  ui::Children body = {
      ui::align(ui::box(ui::text(scrip.empty() ? "IPO" : scrip,
                                 AppTextStyle::text18Bold().color(kKitGreen)),
                        BoxStyle{.color = kKitGreen.withOpacityFactor(0.10),
                                 .radius = 8,
                                 .padding = Insets::symmetric(10, 3)}),
                ui::Alignment::centerLeft),
      ui::text(companyName, AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 2}),
      ui::row({ui::icon(anyAllotted ? "party-popper" : "circle-x", 24, headline),
               ui::text(std::to_string(rows.allottedCount) + " ",
                        AppTextStyle::text24Bold().color(headline)),
               ui::text("of " + std::to_string(rows.total) + " allotted",
                        AppTextStyle::text16SemiBold().textPrimary())},
              {.spacing = 6, .cross = ui::CrossAxis::center})};
  for (const auto& e : rows.rows) body.push_back(batchRow(e));
  // The closing line appears only when entries were left out of the rows.
  if (rows.more > 0) {
    body.push_back(
        ui::text(ipoShareMoreLine(rows.more), AppTextStyle::text12Medium().textSecondary()));
  }

  // Built outside the shrinking body, so the QR code keeps its size however many rows there are.
  Gtk::Widget* footer = ui::box(
      ui::row({ui::expanded(ui::column(
                   {ui::row({ui::icon("search-check", 16, kKitGreen),
                             ui::text("Check yours free",
                                      AppTextStyle::text14SemiBold().textPrimary())},
                            {.spacing = 6, .cross = ui::CrossAxis::center}),
                    ui::text("All your BOIDs in one tap",
                             AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1}),
                    ui::text(withoutScheme(kProductWebAddress),
                             AppTextStyle::text11SemiBold().color(kKitGreen))},
                   {.spacing = 2})),
               shareQr()},
              {.spacing = 10, .cross = ui::CrossAxis::center}),
      BoxStyle{.color = AppColors::card(),
               .radius = 14,
               .padding = Insets::all(12),
               .border = Border{1, kKitGreen.withOpacityFactor(0.2)}});

  // The body fills the middle at the card's width, from the top, scaled down when it is taller
  // than the room between the brand line and the footer.
  Gtk::Widget* bodyColumn = ui::column(body, {.spacing = 6});
  // When the body is shorter than its room it is allocated the full height; aligning it to the
  // start keeps it at the top instead of stretching it.
  bodyColumn->set_valign(Gtk::ALIGN_START);
  // A managed widget belongs to the container it is added to, so nothing here deletes it.
  auto* fitted = Gtk::make_managed<FitHeight>(bodyColumn);
  fitted->set_name("ipo-share-body");
  Gtk::Widget* content =
      ui::padding(ui::column({brand, ui::gap(14), ui::expanded(fitted), footer}), Insets::all(20));
  // The backdrop: the tint at the top reaching the background at 45 %, and, when an entry is
  // allotted, a soft glow of the gain colour behind the top of the card.
  const std::optional<Color> glow =
      anyAllotted ? std::optional<Color>(AppColors::gain()) : std::nullopt;
  // Cairo takes components from 0 to 1 while the colours hold 0 to 255. Alpha is passed
  // separately, so the glow can use one colour at two strengths.
  auto source = [](Color c, double alpha) {
    return std::array<double, 4>{c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, alpha};
  };
  // The painter runs at draw time, after this function has returned, so everything it needs is
  // captured by value.
  Gtk::Widget* backdrop =
      ui::paint([tint, background, glow, source](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                                 double h) {
        auto fade = Cairo::LinearGradient::create(0, 0, 0, h);
        const auto top = source(tint, tint.alpha), rest = source(background, background.alpha);
        fade->add_color_stop_rgba(0, top[0], top[1], top[2], top[3]);
        // On a card 575 high the fade ends about 259 from the top; the equal stop at 1 keeps the
        // rest plain.
        fade->add_color_stop_rgba(0.45, rest[0], rest[1], rest[2], rest[3]);
        fade->add_color_stop_rgba(1, rest[0], rest[1], rest[2], rest[3]);
        cr->set_source(fade);
        cr->paint();
        if (!glow) return;
        // The glow is centred on the middle of the top edge and, at width 460, reaches 276. Both
        // stops share the colour and differ only in alpha, and cairo extends the clear outer stop
        // beyond the radius, so painting the whole card leaves the rest as it was.
        auto g = Cairo::RadialGradient::create(w / 2, 0, 0, w / 2, 0, w * 0.6);
        const auto in = source(*glow, 0.18), out = source(*glow, 0);
        g->add_color_stop_rgba(0, in[0], in[1], in[2], in[3]);
        g->add_color_stop_rgba(1, out[0], out[1], out[2], out[3]);
        cr->set_source(g);
        cr->paint();
      });
  backdrop->set_name("ipo-share-backdrop");
  // A width of 460 gives 460 * 5 / 4 = 575 with no remainder, so integer division keeps the exact
  // ratio.
  Gtk::Widget* framed =
      ui::sized(ui::stack({backdrop, content}), kIpoShareCardWidth, kIpoShareCardWidth * 5 / 4);
  framed->set_name("ipo-share-frame");
  // Start alignment on both axes stops a larger parent from stretching the frame out of shape.
  framed->set_halign(Gtk::ALIGN_START);
  framed->set_valign(Gtk::ALIGN_START);
  ui::Children layers = {framed};
  // The outer box keeps the 4 : 5 size when a renderer sets the width of what it is given.
  return ui::box(ui::stack(layers), BoxStyle{});
}

}  // namespace veltaro
