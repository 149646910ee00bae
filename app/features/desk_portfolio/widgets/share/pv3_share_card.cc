/*
 * Paints the shareable portfolio card: a brand line, a head that depends on the card's kind, then
 * one labelled bar per row, all on a gradient ground. No privacy level is checked here. Optional
 * fields of ShareablePortfolio decide what appears, so a rupee amount is shown when the model
 * carries one, and whoever fills the model must leave out what is to stay hidden.
 */
#include "app/features/desk_portfolio/widgets/share/pv3_share_card.h"

#include <gtkmm/bin.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

namespace {

constexpr Color kMain = Color::hex(0xE6F0FF);
constexpr Color kQuiet = Color::hex(0x9FB2C7);
constexpr Color kFaint = Color::hex(0x6E8094);
constexpr Color kGain = Color::hex(0x00FF88);
constexpr Color kLoss = Color::hex(0xFF5A5A);
constexpr Color kAmount = Color::hex(0xF5B90A);

// The card's ground: a rounded rectangle (radius 16) whose three colours sit at 0, 0.55 and 1
// along the diagonal from the top-left to the bottom-right corner.
class CardGround : public Gtk::Bin {
 public:
  // Glib::ObjectBase is a virtual base, so this class names its own GType here. Without a window
  // of its own the widget draws on its parent's, which leaves the corners outside the rounded
  // shape unpainted.
  explicit CardGround(Gtk::Widget* child) : Glib::ObjectBase("VeltaroPv3ShareGround") {
    set_has_window(false);
    add(*child);
    child->show();
    show();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    // The gradient is made anew on each draw because its end point is the current size: at 300 by
    // 200 the middle colour sits at (165, 110).
    auto ground = Cairo::LinearGradient::create(0, 0, w, h);
    const std::pair<double, Color> stops[] = {
        {0, Color::hex(0x0A1220)}, {0.55, Color::hex(0x111827)}, {1, Color::hex(0x0D1F1A)}};
    for (const auto& [at, c] : stops) {
      ground->add_color_stop_rgb(at, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0);
    }
    // save and restore keep the gradient source from leaking into the child's drawing.
    cr->save();
    paint::roundedRect(cr, 0, 0, w, h, 16);
    cr->set_source(ground);
    cr->fill();
    cr->restore();
    // The base class draws the child, so this has to come after the fill or the ground would cover
    // the content.
    return Gtk::Bin::on_draw(cr);
  }
};

Gtk::Widget* brandRow(const ShareablePortfolio& p) {
  ui::Children names = {ui::text("VELTARO", pv3Text(10, 700).color(kQuiet).letterSpacing(1.4))};
  // A missing name and an empty one are treated alike, so no blank second line appears under the
  // brand.
  if (p.portfolioName && !p.portfolioName->empty()) {
    names.push_back(ui::text(*p.portfolioName, pv3Text(12, 600).color(kMain), {.maxLines = 1}));
  }
  return ui::row(
      {ui::box(ui::icon("trending-up", 14, Color::hex(0xFFFFFF)),
               BoxStyle{.color = kBrandGreen, .radius = 8, .padding = Insets::all(6)}),
       ui::gap(8), ui::expanded(ui::column(std::move(names))),
       ui::text(p.periodLabel + " · " + Pv3Format::date(p.asOf), pv3Text(10).color(kFaint))});
}

Gtk::Widget* overviewHead(const ShareablePortfolio& p) {
  // A missing return reads as 0, and 0 takes the gain colour.
  const double ret = p.returnPct.value_or(0);
  ui::Children col = {
      ui::text(Pv3Format::percent(ret, 1),
               pv3Text(28, 700).color(ret >= 0 ? kGain : kLoss).letterSpacing(-0.5))};
  // The presence of totalValue chooses the second line. Without it the line gives a count, taken
  // from the rows when holdingsCount is absent; with it the line gives the value and the profit, a
  // missing profit showing as zero.
  if (!p.totalValue) {
    const int count = p.holdingsCount.value_or(static_cast<int>(p.rows.size()));
    col.push_back(ui::text("Total return · " + std::to_string(count) + " holdings",
                           pv3Text(11).color(kQuiet)));
  } else {
    col.push_back(ui::text(Pv3Format::rupees(*p.totalValue, 0) + " · " +
                               Pv3Format::signedRupees(p.totalProfit.value_or(0)),
                           pv3Text(11, 600).color(kAmount)));
  }
  return ui::column(std::move(col), {.spacing = 2});
}

Gtk::Widget* analysisHead(const ShareablePortfolio& p) {
  // The headline keeps its line even when absent, as empty text, while the subline and highlight
  // are left out altogether.
  ui::Children col = {
      ui::text(p.headline.value_or(""), pv3Text(13, 600).color(kMain).height(1.35))};
  if (p.subline) col.push_back(ui::text(*p.subline, pv3Text(10).color(kFaint).height(1.4)));
  if (p.highlight) col.push_back(ui::text(*p.highlight, pv3Text(20, 700).color(kAmount)));
  return ui::column(std::move(col), {.spacing = 4});
}

Gtk::Widget* row(const ShareRow& r) {
  // A row without an amount shows its share as a whole percent, so 33.6 reads "34%". Rows are
  // rounded one by one and need not add up to 100: three of 33.3 read 33% each.
  const std::string value =
      r.amount ? Pv3Format::rupees(*r.amount, 0) : std::to_string(std::lround(r.pct)) + "%";
  // The bar's colour tells the row's return and its length the share. Red needs a known, negative
  // return; a missing one stays green.
  const Color fill = r.returnPct && *r.returnPct < 0 ? kLoss : kGain;
  // pv3Bar is given a fraction, so a share of 34 is passed as 0.34.
  Gtk::Widget* track = pv3Bar(r.pct / 100, fill, Color::hex(0xFFFFFF).withOpacityFactor(0.08), 5);
  return ui::column(
      {ui::row({ui::expanded(ui::text(r.label, pv3Text(11, 500).color(kMain), {.maxLines = 1})),
                ui::text(value, pv3Text(11, 600).color(r.amount ? kAmount : kQuiet))}),
       ui::gap(5), track},
      {.spacing = 0});
}

}  // namespace

Gtk::Widget* pv3ShareCard(const ShareablePortfolio& p) {
  // Kinds other than overview all take the analysis head.
  ui::Children col = {brandRow(p), ui::gap(16),
                      p.kind == ShareWidget::overview ? overviewHead(p) : analysisHead(p),
                      ui::gap(14)};
  for (const ShareRow& r : p.rows) {
    col.push_back(row(r));
    col.push_back(ui::gap(10));
  }
  return ui::named(
      Gtk::make_managed<CardGround>(ui::padding(ui::column(std::move(col)), Insets::all(18))),
      "pv3-share-card");
}

}  // namespace veltaro
