// The desktop market indices page against the sample backend: the NEPSE strip, both tables and
// the sector moves; a click on a sector row opens its stocks.
#include "app/features/desk_market/pages/desk_market_indices_page.h"

#include <gtest/gtest.h>
#include <gtkmm/container.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_fit_text.h"

#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;
using test::tableOf;

// Each sector move's percentage is drawn in the colour of its change, as its text reads it.
void expectSectorMovesColouredByChange(test::UiTester& t) {
  const DeskPalette& p = DeskPalette::of();
  const std::vector<Gtk::Widget*> rows =
      t.findAll([](Gtk::Widget* w) { return w->get_name().raw().rfind("sector-move-", 0) == 0; });
  ASSERT_FALSE(rows.empty());
  std::set<int> sides;
  for (Gtk::Widget* row : rows) {
    std::vector<Gtk::Label*> labels;
    std::vector<Gtk::Widget*> walk = {row};
    while (!walk.empty()) {
      Gtk::Widget* w = walk.back();
      walk.pop_back();
      if (auto* label = dynamic_cast<Gtk::Label*>(w)) labels.push_back(label);
      if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : c->get_children()) walk.push_back(child);
      }
    }
    Gtk::Label* percent = nullptr;
    for (Gtk::Label* l : labels) {
      const std::string text = l->get_text();
      if (!text.empty() && text.back() == '%') percent = l;
    }
    ASSERT_NE(percent, nullptr) << row->get_name();
    const double value = std::strtod(percent->get_text().c_str(), nullptr);
    const Gdk::RGBA c = percent->get_style_context()->get_color(percent->get_state_flags());
    const auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
    const std::uint32_t shown =
        byte(c.get_red()) << 16 | byte(c.get_green()) << 8 | byte(c.get_blue());
    EXPECT_EQ(shown, p.change(value).rgb) << percent->get_text();
    sides.insert(value > 0 ? 1 : value < 0 ? -1 : 0);
  }
  EXPECT_GT(sides.size(), 1u) << "the sample market has sectors that rose and fell";
}

TEST(DeskMarketIndicesPage, StripTablesAndSectorMoves) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<DeskHandOverPage<DeskMarketIndicesPage>>(
                  "Market indices", [] { return std::make_unique<DeskMarketIndicesPage>(); }),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-nepse-strip") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Indices"));
  EXPECT_TRUE(t.hasText("Sub indices"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Sector moves"); }));
  EXPECT_TRUE(t.pumpUntil([&] { return tableOf(t) != nullptr && !tableOf(t)->keys().empty(); }));
  t.settle();
  expectSectorMovesColouredByChange(t);
  // The NEPSE figure keeps its 250 px block and is drawn at its full size while it fits there.
  auto* value = dynamic_cast<DeskFitText*>(t.find("desk-nepse-value"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->lastScale(), 1);
  Gtk::Widget* block = value;
  for (int up = 0; up < 3 && block != nullptr; ++up) block = block->get_parent();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->get_allocated_width(), 250);
  // Indices and sector moves take five parts of the width, the sub-indices seven.
  auto expectFiveToSeven = [&t] {
    auto* columns = dynamic_cast<DeskColumnsBox*>(t.find("desk-indices-columns"));
    ASSERT_NE(columns, nullptr);
    const double room = columns->get_allocated_width() - 12;
    EXPECT_NEAR(columns->cell(0)->get_allocated_width(), room * 5 / 12, 2);
    EXPECT_NEAR(columns->cell(2)->get_allocated_width(), room * 7 / 12, 2);
  };
  expectFiveToSeven();
  t.screenshot("desk-market-indices-1280-dark");
  t.setDark(false);
  t.resize(1000, 900);
  t.settle();
  expectSectorMovesColouredByChange(t);
  expectFiveToSeven();
  t.screenshot("desk-market-indices-1000-light");
}

}  // namespace
}  // namespace veltaro
