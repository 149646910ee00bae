// The phone sector heatmap's cards, sections and subtitle.

#include "app/features/market_lists/models/sector_heatmap_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltaro {
namespace {

// The default type and the non-zero id together describe a sector whose card opens, so a test
// overrides them only when it checks something else. Turnover, volume and transactions are left as
// the model sets them, which is why a card built from this helper alone shows no rows for them.
MarketIndexModel index(const std::string& name, double value, double change, double perChange,
                       const std::string& type = "sector", std::int64_t id = 51) {
  MarketIndexModel i;
  i.index = name;
  i.type = type;
  i.id = id;
  i.currentValue = value;
  i.change = change;
  i.perChange = perChange;
  return i;
}

// Row order is kept, so comparing the result checks the order of the rows as well as which ones
// are present.
std::vector<std::string> labels(const SectorCardView& card) {
  std::vector<std::string> out;
  for (const auto& r : card.rows) out.push_back(r.label);
  return out;
}

TEST(SectorHeatmapView, CardPercentTintAndBadge) {
  struct Case {
    const char* what;
    MarketIndexModel index;
    const char* percent;
    SectorTint background;
    SectorTint badge;
    SectorTint changeTint;
  };
  // NaN is unequal to everything, itself included, so a test against 0 does not catch it. Its case
  // below expects the same fallback to value and change as a stored 0.
  const double nan = std::nan("");
  // The worked-out percent is the change over the value before the move: 1010 and 10 give 10 /
  // 1000 = +1.00%. When value equals change that base is 0, so +0.00% is expected instead of a
  // division. The falling case stores -1.01 and shows it as stored, though 990 and -10 would work
  // out to -1.00%.
  const Case cases[] = {
      {"rising", index("Banking", 1010, 10, 1.0), "+1.00%", SectorTint::gain, SectorTint::gain,
       SectorTint::gain},
      {"falling", index("Hydro", 990, -10, -1.01), "-1.01%", SectorTint::loss, SectorTint::loss,
       SectorTint::loss},
      // A stored percent of 0 with a move: worked out from the value and the change.
      {"percent from change", index("Finance", 1010, 10, 0), "+1.00%", SectorTint::gain,
       SectorTint::gain, SectorTint::gain},
      {"percent not a number", index("Finance", 990, -10, nan), "-1.00%", SectorTint::loss,
       SectorTint::loss, SectorTint::loss},
      {"value equals change", index("New", 10, 10, 0), "+0.00%", SectorTint::gain, SectorTint::gain,
       SectorTint::gain},
      // No move: neutral card and badge, the change still in the loss colour.
      {"flat", index("Trading", 500, 0, 0), "+0.00%", SectorTint::neutral, SectorTint::neutral,
       SectorTint::loss},
      // A tiny fall rounds to -0.00 but is still a fall.
      {"tiny fall", index("Others", 100000, -0.001, -0.000001), "-0.00%", SectorTint::loss,
       SectorTint::loss, SectorTint::loss},
  };
  for (const Case& c : cases) {
    const SectorCardView card = sectorCardView(c.index);
    EXPECT_EQ(card.percent, c.percent) << c.what;
    EXPECT_EQ(card.background, c.background) << c.what;
    EXPECT_EQ(card.badge, c.badge) << c.what;
    // Stops the test before rows[1], the change row, is read from a list that is too short.
    ASSERT_GE(card.rows.size(), 2u) << c.what;
    EXPECT_EQ(card.rows[1].tint, c.changeTint) << c.what;
  }
  const SectorCardView flat = sectorCardView(index("Trading", 500, 0, 0));
  // The flat change is written with a plus even though its tint is the loss colour: sign and tint
  // follow different rules at zero.
  EXPECT_EQ(flat.rows[1].value, "+0.00");
}

TEST(SectorHeatmapView, OptionalRowsAndWhichCardsOpen) {
  MarketIndexModel full = index("Banking", 1500.5, 12.25, 0.82);
  full.turnover = 1.5e9;
  full.volume = 2500;
  full.transactions = 150000;
  const SectorCardView card = sectorCardView(full);
  // The whole list is compared first, so the row numbers used below are known to point at these
  // labels.
  EXPECT_EQ(labels(card), (std::vector<std::string>{
                              "Value:", "Change:", "Turnover:", "Volume:", "Transactions:"}));
  EXPECT_EQ(card.rows[0].value, "1500.50");
  EXPECT_EQ(card.rows[1].value, "+12.25");
  // Large figures are scaled to South Asian units: 1.5e9 / 1e9 is 1.50 Arab, and 150000 / 100000
  // is 1.50 L. The volume of 2500 goes by thousands, to 2.50K.
  EXPECT_EQ(card.rows[2].value, "1.50 Arab");
  EXPECT_EQ(card.rows[3].value, "2.50K");
  EXPECT_EQ(card.rows[4].value, "1.50 L");
  EXPECT_EQ(labels(sectorCardView(index("Banking", 0, 0, 0))),
            (std::vector<std::string>{"Value:", "Change:"}));
  // A value of 0 is shown as missing, yet its row stays; only the three optional rows drop out.
  EXPECT_EQ(sectorCardView(index("Banking", 0, 0, 0)).rows[0].value, "N/A");

  // A card opens when its type is a sector, in either letter case, and its id is not 0. The two
  // refusals below each break one of these conditions.
  EXPECT_TRUE(sectorCardView(index("Banking", 1, 0, 0, "Sector", 51)).opens);
  EXPECT_FALSE(sectorCardView(index("Banking", 1, 0, 0, "sector", 0)).opens);
  EXPECT_FALSE(sectorCardView(index("NEPSE Index", 1, 0, 0, "index", 58)).opens);
}

TEST(SectorHeatmapView, SectionsDropFloatAndSensitiveIndicesAndSortByStoredChange) {
  // The two names differ in letter case, and both must be dropped, leaving the main section empty.
  const std::vector<MarketIndexModel> main{index("SENSITIVE INDEX", 400, 5, 1.2, "index", 57),
                                           index("Float Index", 150, 1, 0.7, "index", 59)};
  // "Finance" moved most but stores 0: the change orders treat it as 0.
  const std::vector<MarketIndexModel> sectors{
      index("Banking", 1010, 10, 1.0, "sector", 51), index("Finance", 1100, 100, 0, "sector", 53),
      index("Hydro", 990, -10, -1.0, "sector", 55), index("Trading", 500, 0, 0, "sector", 60)};
  auto names = [](const std::vector<SectorCardView>& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards) out.push_back(c.name);
    return out;
  };
  const auto high = sectorHeatmapSections(main, sectors, SectorSortOption::changeHighest);
  EXPECT_TRUE(high.main.empty());
  // The sort keys are the stored percents 1.0, 0, -1.0 and 0. Finance and Trading tie at 0 and
  // keep their input order, here and in the lowest-first list, so one order is not simply the
  // reverse of the other.
  EXPECT_EQ(names(high.subs), (std::vector<std::string>{"Banking", "Finance", "Trading", "Hydro"}));
  EXPECT_EQ(high.subs[1].percent, "+10.00%");  // shown worked out, sorted as 0
  const auto low = sectorHeatmapSections(main, sectors, SectorSortOption::changeLowest);
  EXPECT_EQ(names(low.subs), (std::vector<std::string>{"Hydro", "Finance", "Trading", "Banking"}));
  EXPECT_TRUE(sectorHeatmapSections({}, {}, SectorSortOption::volumeHighest).subs.empty());
}

TEST(SectorHeatmapView, Subtitle) {
  EXPECT_EQ(sectorHeatmapSubtitle(true, "Mon, Dec 29, 3:00 PM"), "Live · Mon, Dec 29, 3:00 PM");
  EXPECT_EQ(sectorHeatmapSubtitle(true, std::nullopt), "Live");
  EXPECT_EQ(sectorHeatmapSubtitle(false, "Mon, Dec 29, 3:00 PM"),
            "Last session · Mon, Dec 29, 3:00 PM");
  // With no live session and no time there is nothing to say, so the result is no subtitle at all,
  // not an empty text.
  EXPECT_EQ(sectorHeatmapSubtitle(false, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace veltaro
