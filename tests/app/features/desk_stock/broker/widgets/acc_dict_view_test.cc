// The stock page's accumulation/distribution tables: every value sits under its own header.
#include <gtest/gtest.h>

#include "app/core/ui/page.h"
#include "app/features/brokers/models/acc_dist_table.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"
#include "app/features/desk_stock/broker/widgets/acc_dict_view.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Rows with wide figures in every column, as a busy stock gives them: one accumulator, one
// distributor.
const AccDistEntry kBuyer{
    "NABIL", "58", "Naasa Securities Company Ltd.", 1234567, 192512345.5, 121212, 18812345.25, ""};
const AccDistEntry kSeller{"NABIL", "7", "Sunrise Capital", 50, 6000, 95000, 19250000, ""};

class FixedRows : public StockBrokerRepository {
 public:
  FixedRows() : StockBrokerRepository(nullptr) {}
  void fetchAccDistBySymbol(const std::string&, AccDistTimeframe, LifetimeToken,
                            std::function<void(Outcome<AccDistPage>)> done) override {
    done(Outcome<AccDistPage>::success(AccDistPage{{kBuyer, kSeller}, std::nullopt}));
  }
};

class ViewPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return accDictTabView(ctx, "NABIL"); }
};

// The horizontal span of a shown widget in window coordinates.
std::pair<int, int> span(Gtk::Widget* w, Gtk::Widget& top) {
  int x = 0, y = 0;
  w->translate_coordinates(top, 0, 0, x, y);
  return {x, x + w->get_allocated_width()};
}

bool overlaps(std::pair<int, int> a, std::pair<int, int> b) {
  return a.first < b.second && b.first < a.second;
}

// Each value lies under its own header and under no other, on both sides (the desktop stock
// page shows this same view in its panel).
TEST(AccDictView, EveryValueSitsUnderItsOwnHeader) {
  test::UiTester t({.width = 420, .height = 800});
  t.mountPage(std::make_unique<ViewPage>(),
              {stockBrokerRepositoryProvider.overrideWithValue(
                  std::shared_ptr<StockBrokerRepository>(std::make_shared<FixedRows>()))});
  struct Side {
    AccDistSide side;
    const char* tab;
    const AccDistEntry& row;
  };
  for (const Side& s : {Side{AccDistSide::accumulation, "Accumulation", kBuyer},
                        Side{AccDistSide::distribution, "Distribution", kSeller}}) {
    SCOPED_TRACE(s.tab);
    ASSERT_TRUE(t.tap(s.tab));
    const std::string first = accDistHeader(s.side, AccDistColumn::netQty);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(first); }));
    t.settle();
    std::vector<std::pair<int, int>> headers;
    std::vector<std::pair<int, int>> values;
    for (int i = 0; i < kAccDistColumnCount; ++i) {
      const auto column = static_cast<AccDistColumn>(i);
      Gtk::Widget* h = t.findShown(accDistHeader(s.side, column));
      Gtk::Widget* v = t.findShown(accDistCell(s.side, column, s.row));
      ASSERT_NE(h, nullptr) << accDistHeader(s.side, column);
      ASSERT_NE(v, nullptr) << accDistCell(s.side, column, s.row);
      headers.push_back(span(h, t.window()));
      values.push_back(span(v, t.window()));
    }
    for (int i = 0; i < kAccDistColumnCount; ++i) {
      const std::string what = accDistHeader(s.side, static_cast<AccDistColumn>(i));
      EXPECT_TRUE(overlaps(values[i], headers[i])) << what;
      if (i > 0) {
        EXPECT_FALSE(overlaps(values[i], headers[i - 1])) << what;
      }
      if (i + 1 < kAccDistColumnCount) {
        EXPECT_FALSE(overlaps(values[i], headers[i + 1])) << what;
      }
    }
  }
}

}  // namespace
}  // namespace veltaro
