/*
 * Builds the card that splits the portfolio's value by sector. pv3SectorCard takes the first
 * slices in the order given, without sorting them, and uses the same count for the bar, the legend
 * and the line about the remaining sectors. Bar segment and legend line share a palette index,
 * which is what ties a colour to a sector.
 */
#include "app/features/desk_portfolio/widgets/pv3_sector_card.h"

#include <numeric>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

namespace {

// Needs at least kShown colours: the legend indexes it directly by slice, and the bar copies that
// many from it.
constexpr Color kPalette[] = {Color::hex(0x009E72), Color::hex(0x60A5FA), Color::hex(0x7C3AED),
                              Color::hex(0xC98F0A)};
constexpr std::size_t kShown = 4;

// pv3SectorBarWeights gives the segment weights, which may be one more than the sectors shown.
// That extra weight stands for the rest and takes the border colour, so the colours stay matched
// to the weights by index.
Gtk::Widget* sectorBar(const std::vector<SectorSlice>& all, std::size_t shown) {
  const std::vector<long long> weights = pv3SectorBarWeights(all, shown);
  std::vector<Color> colours(kPalette, kPalette + std::min(shown, all.size()));
  if (weights.size() > colours.size()) colours.push_back(AppColors::border());
  return ui::named(
      ui::paint(
          [weights, colours](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
            // The 0.0 start value makes the sum a double, so the shares below are not cut to whole
            // numbers.
            const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
            const double r = h / 2;
            // Two half circles joined by straight edges form a capsule. Clipping to it rounds the
            // outer ends of the bar while the segments stay plain rectangles.
            cr->begin_new_sub_path();
            cr->arc(w - r, r, r, -M_PI / 2, M_PI / 2);
            cr->arc(r, r, r, M_PI / 2, 3 * M_PI / 2);
            cr->close_path();
            cr->clip();
            double x = 0;
            for (std::size_t i = 0; i < weights.size(); ++i) {
              // Weights of 50, 30 and 20 on a width of 200 give segments of 100, 60 and 40.
              const double width = w * static_cast<double>(weights[i]) / sum;
              const Color c = colours[i];
              cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
              // The extra 0.5 runs under the next segment so that no hairline shows between them.
              // x still advances by the exact width, and the clip cuts off what the last segment
              // has too much.
              cr->rectangle(x, 0, width + 0.5, h);
              cr->fill();
              x += width;
            }
          },
          {.height = scaledPx(10)}),
      "sector-bar");
}

}  // namespace

Gtk::Widget* pv3SectorCard(const std::vector<SectorSlice>& slices) {
  // Callers get a null widget for no slices and have to check for it before adding the card.
  if (slices.empty()) return nullptr;
  const std::size_t shown = std::min(kShown, slices.size());
  ui::Children col = {
      ui::row({ui::icon("pie-chart", scaledPx(18), kPalette[0]), ui::gap(scaledPx(8)),
               ui::text("Where your money is", pv3Text(16, 700).textPrimary())}),
      ui::gap(scaledPx(14)), sectorBar(slices, shown), ui::gap(scaledPx(12))};
  for (std::size_t i = 0; i < shown; ++i) {
    const SectorSlice& s = slices[i];
    col.push_back(ui::padding(
        ui::row(
            {ui::box(ui::sized(ui::gap(0), scaledPx(10), scaledPx(10)),
                     BoxStyle{.color = kPalette[i], .radius = scaled(3)}),
             ui::gap(scaledPx(8)),
             ui::expanded(ui::text(s.sector, pv3Text(12, 500).textSecondary(), {.maxLines = 1})),
             ui::gap(scaledPx(8)),
             ui::text(Pv3Format::rupees(s.value, 0), pv3Text(11).textTertiary()),
             ui::gap(scaledPx(10)),
             ui::text(pv3SectorShare(s.percent), pv3Text(12, 600).textPrimary())}),
        Insets::symmetric(0, scaled(4))));
  }
  // With seven slices, four are listed and this line speaks for the other three.
  if (slices.size() > shown) {
    col.push_back(ui::gap(scaledPx(4)));
    col.push_back(ui::text(pv3MoreSectors(slices.size() - shown), pv3Text(10).textTertiary()));
  }
  // The notice is judged on the full list of slices, not only on those in the legend.
  if (const auto notice = pv3SectorNotice(slices)) {
    col.push_back(ui::gap(scaledPx(10)));
    col.push_back(ui::named(
        ui::box(
            ui::row({ui::icon("pie-chart", scaledPx(14), kPv3Amber), ui::gap(scaledPx(8)),
                     ui::expanded(ui::text(*notice, pv3Text(10).color(kPv3Amber).height(1.35)))}),
            BoxStyle{.color = kPv3Amber.withOpacityFactor(0.10),
                     .radius = scaled(10),
                     .padding = Insets::all(scaled(10))}),
        "sector-notice"));
  }
  return ui::named(pv3Card(ui::column(std::move(col))), "pv3-sector-card");
}

}  // namespace veltaro
