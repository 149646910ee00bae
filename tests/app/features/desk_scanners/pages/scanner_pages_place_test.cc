// The desktop scanner pages against the sample backend at 1280 px: the user's place in the table
// (scroll offset, sort, selection) and the filter control with the focus survive a scan, live
// refreshes and a click on another row.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/window.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/bollinger_scanner/notifiers/bollinger_scanner_notifier.h"
#include "app/features/bollinger_scanner/pages/bollinger_scanner_page.h"
#include "app/features/breakout_signals/notifiers/dow_notifier.h"
#include "app/features/breakout_signals/pages/dow_theory_page.h"
#include "app/features/market_scanners/notifiers/market_scanner_notifier.h"
#include "app/features/market_scanners/pages/market_scanner_page.h"
#include "app/features/rsi_filter/notifiers/rsi_filter_notifier.h"
#include "app/features/rsi_filter/pages/rsi_filter_page.h"
#include "app/features/smc/notifiers/smc_notifier.h"
#include "app/features/smc/pages/smc_hub_page.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// One scanner page: how it is made, when its scan has landed, its rows, a visible scan, a live
// refresh and the text of a filter control to give the focus to.
struct ScannerCase {
  // Doubles as the suffix of the test's name, so it must be unique among the cases and made of
  // letters, digits or underscores.
  std::string name;
  std::function<std::unique_ptr<ui::Page>()> page;
  // True when a response is there and no scan is running. The test polls it after the mount and
  // after every action.
  std::function<bool(ProviderContainer&)> settled;
  // The symbols in the order of the response, not of the table. The table's shownRows() are
  // indices into this list. It dereferences the response, so call it only once settled is true.
  std::function<std::vector<std::string>(ProviderContainer&)> symbols;
  std::function<void(ProviderContainer&)> scan;
  // Repeats the query as a live update would. Each page has its own call for it; for the pivot
  // scanner it is the same call as scan.
  std::function<void(ProviderContainer&)> push;
  std::string control;
  // Widens the query to enough rows to scroll through; none: the first scan has them.
  std::function<void(ProviderContainer&)> widen;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its output;
// without it the parameter would be printed as raw bytes.
void PrintTo(const ScannerCase& k, std::ostream* os) {
  *os << k.name;
}

// For rows that hold the symbol as a field. Cases whose rows have a symbol() method loop over them
// on their own.
template <typename S>
std::vector<std::string> symbolsOf(const S& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.symbol);
  return out;
}

std::vector<ScannerCase> scannerCases() {
  // The lambdas below copy these pointers and run long after this function has returned, so the
  // providers must be lasting objects, not temporaries.
  const auto* pivot = &marketScannerProvider(MarketScannerKind::pivot);
  const auto* smc = &smcProvider(SmcConcept::structure);
  const auto* dow = &dowProvider(DowKind::level);
  return {
      {.name = "RsiFilter",
       .page = [] { return std::make_unique<RsiFilterPage>(); },
       .settled =
           [](ProviderContainer& c) {
             const auto& s = c.read(rsiFilterProvider);
             return s.response && !s.isScanning;
           },
       .symbols =
           [](ProviderContainer& c) {
             return symbolsOf(c.read(rsiFilterProvider).response->results);
           },
       .scan = [](ProviderContainer& c) { c.notifier(rsiFilterProvider).scan(); },
       .push = [](ProviderContainer& c) { c.notifier(rsiFilterProvider).scan(true); },
       .control = "All",
       .widen =
           [](ProviderContainer& c) {
             auto& n = c.notifier(rsiFilterProvider);
             // RSI runs from 0 to 100, so this range covers the whole scale and filters out no row
             // by its value.
             n.setCustomRangeEnabled(true);
             n.setRange(0, 100);
             n.scan();
           }},
      {.name = "BollingerScanner",
       .page = [] { return std::make_unique<BollingerScannerPage>(); },
       .settled =
           [](ProviderContainer& c) {
             const auto& s = c.read(bollingerScannerProvider);
             return s.response && !s.isScanning;
           },
       .symbols =
           [](ProviderContainer& c) {
             return symbolsOf(c.read(bollingerScannerProvider).response->results);
           },
       .scan = [](ProviderContainer& c) { c.notifier(bollingerScannerProvider).scan(); },
       .push = [](ProviderContainer& c) { c.notifier(bollingerScannerProvider).scan(true); },
       .control = "All",
       .widen =
           [](ProviderContainer& c) {
             auto& n = c.notifier(bollingerScannerProvider);
             n.setSignal("bullish");
             n.setProximity(3);
             n.scan();
           }},
      {.name = "PivotScanner",
       .page = [] { return std::make_unique<MarketScannerPage>(MarketScannerKind::pivot); },
       .settled =
           [pivot](ProviderContainer& c) {
             const auto& s = c.read(*pivot);
             return s.response && !s.isScanning;
           },
       .symbols =
           [pivot](ProviderContainer& c) {
             std::vector<std::string> out;
             for (const auto& r : c.read(*pivot).response->results) out.push_back(r.symbol());
             return out;
           },
       .scan = [pivot](ProviderContainer& c) { c.notifier(*pivot).scan(); },
       .push = [pivot](ProviderContainer& c) { c.notifier(*pivot).scan(); },
       .control = "All"},
      {.name = "SmartMoney",
       .page = [] { return std::make_unique<SmcHubPage>(); },
       .settled =
           [smc](ProviderContainer& c) {
             // The page may not have created this notifier yet when polling starts, so the answer
             // is false before the provider is read.
             if (!smcNotifierExists(c, SmcConcept::structure)) return false;
             const auto& s = c.read(*smc);
             return s.response && !s.isScanning;
           },
       .symbols =
           [smc](ProviderContainer& c) {
             std::vector<std::string> out;
             for (const auto& r : c.read(*smc).response->rows) out.push_back(r.symbol());
             return out;
           },
       .scan = [smc](ProviderContainer& c) { c.notifier(*smc).scan(); },
       .push = [smc](ProviderContainer& c) { c.notifier(*smc).refreshScan(); },
       .control = "All"},
      {.name = "DowSignals",
       .page = [] { return std::make_unique<DowTheoryPage>(); },
       .settled =
           [dow](ProviderContainer& c) {
             const auto& s = c.read(*dow);
             return s.response && !s.isScanning;
           },
       .symbols =
           [dow](ProviderContainer& c) {
             // The response keeps one list per signal type. The rows are taken from the active
             // one, so that they match what the table shows.
             const auto& s = c.read(*dow);
             std::vector<std::string> out;
             for (const auto& r : s.response->listFor(s.activeSignalType))
               out.push_back(r.symbol());
             return out;
           },
       .scan = [dow](ProviderContainer& c) { c.notifier(*dow).scan(); },
       .push = [dow](ProviderContainer& c) { c.notifier(*dow).refresh(); },
       .control = "All",
       .widen = [dow](ProviderContainer& c) { c.notifier(*dow).setRecency(10); }},
  };
}

class ScannerPagesPlaceTest : public ::testing::TestWithParam<ScannerCase> {
 protected:
  // A real API client talks to the local sample backend with a signed-out token source; no other
  // provider is replaced.
  void mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(GetParam().page(), {veltaroApiClientProvider.overrideWithValue(client)});
  }
  test::SampleBackend backend_{{"--market", "closed"}};
};

// The last mapped table in the widget tree, or null when none is on screen. Tables that exist but
// are not mapped are passed over.
DeskTableView* shownTable(test::UiTester& t) {
  auto all = t.findAll(
      [](Gtk::Widget* w) { return dynamic_cast<DeskTableView*>(w) != nullptr && w->get_mapped(); });
  return all.empty() ? nullptr : static_cast<DeskTableView*>(all.back());
}

// Gives -1 when there is no table or list. The test scrolls to a positive offset, so a missing
// table can't be taken for a kept place.
double offsetOf(DeskTableView* table) {
  return table != nullptr && table->list() ? table->list()->get_vadjustment()->get_value() : -1;
}

// The focusable control around the shown text `label` outside the table.
Gtk::Widget* controlOf(test::UiTester& t, const std::string& label) {
  // The label itself may not take the focus, so the search climbs to the nearest ancestor that
  // can.
  for (Gtk::Widget* w = t.findShown(label); w != nullptr; w = w->get_parent()) {
    if (w->get_can_focus()) return w;
  }
  return nullptr;
}

// Reads the selection from the name of the inspector pane. The prefix scan-inspector- is 15
// characters long, so scan-inspector-ABC gives ABC; with no pane the result is empty.
std::string selectedIn(test::UiTester& t) {
  auto all = t.findAll(
      [](Gtk::Widget* w) { return w->get_mapped() && w->get_name().find("scan-inspector-") == 0; });
  return all.empty() ? std::string() : std::string(all.back()->get_name().raw().substr(15));
}

// A click on the table row that shows `label`.
void clickRow(test::UiTester& t, Gtk::Widget* label) {
  // Climbs from the label to the nearest button and emits its clicked signal directly, with no
  // pointer events.
  for (Gtk::Widget* w = label; w != nullptr; w = w->get_parent()) {
    if (auto* b = dynamic_cast<Gtk::Button*>(w)) {
      b->clicked();
      t.pump();
      return;
    }
  }
  ADD_FAILURE() << "no row around the label";
}

TEST_P(ScannerPagesPlaceTest, ScanPushesAndAClickKeepTheUsersPlace) {
  const ScannerCase& k = GetParam();
  test::UiTester t({.width = 1280, .height = 520});
  mount(t);
  ProviderContainer& c = t.container();
  // The test has asked for no scan yet: the page must start its first one itself.
  ASSERT_TRUE(t.pumpUntil([&] { return k.settled(c); }, 30000));
  if (k.widen) {
    k.widen(c);
    ASSERT_TRUE(t.pumpUntil([&] { return k.settled(c); }, 30000));
  }
  // Taken once and used to the end: the row indices read later are looked up in this list, so
  // repeated scans must return the same rows in the same order.
  const std::vector<std::string> symbols = k.symbols(c);
  ASSERT_GT(symbols.size(), 8u) << "too few rows to scroll";
  // More than 100 px of scroll range are required, which ensures that the offset chosen below is
  // over 100 and not near the top.
  ASSERT_TRUE(t.pumpUntil([&] {
    DeskTableView* table = shownTable(t);
    return table != nullptr && table->list() != nullptr &&
           table->list()->get_vadjustment()->get_upper() >
               table->list()->get_vadjustment()->get_page_size() + 100;
  }));
  t.settle();
  DeskTableView* table = shownTable(t);
  // A sort of the user's, the third row selected, the table scrolled down.
  for (int col = 1; !table->sortState().column && col < 8; ++col) table->clickHeader(col);
  ASSERT_TRUE(table->sortState().column.has_value());
  const DeskTableSortState sort = table->sortState();
  t.settle();
  // The third row as displayed after the sort. With shown rows 4, 0, 7 it is symbols[7], not
  // symbols[2].
  const std::string third = symbols[table->shownRows().at(2)];
  Gtk::Widget* row = nullptr;
  for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
         auto* l = dynamic_cast<Gtk::Label*>(w);
         return l != nullptr && l->get_text() == third && l->get_mapped() && l->is_ancestor(*table);
       })) {
    row = w;
  }
  ASSERT_NE(row, nullptr);
  clickRow(t, row);
  ASSERT_TRUE(t.pumpUntil([&] { return selectedIn(t) == third; }));
  auto adj = table->list()->get_vadjustment();
  // At most 300, limited to what can be scrolled: content of 1000 in a page of 400 gives 300,
  // content of 550 gives 150.
  const double offset = std::min(300.0, adj->get_upper() - adj->get_page_size());
  adj->set_value(offset);
  t.settle();
  Gtk::Widget* control = controlOf(t, k.control);
  ASSERT_NE(control, nullptr);
  control->grab_focus();
  t.settle();
  auto* window = dynamic_cast<Gtk::Window*>(control->get_toplevel());
  ASSERT_EQ(window->get_focus(), control);

  // Compares the widget pointer as well as the values, so a table that was rebuilt and put back to
  // the same offset and sort still fails. The null check has to come before the sort state is
  // read.
  const auto expectPlace = [&](const std::string& step, const std::string& selected) {
    SCOPED_TRACE(step);
    EXPECT_EQ(shownTable(t), table);
    EXPECT_EQ(offsetOf(shownTable(t)), offset);
    ASSERT_NE(shownTable(t), nullptr);
    EXPECT_EQ(shownTable(t)->sortState(), sort);
    EXPECT_EQ(selectedIn(t), selected);
  };
  k.scan(c);
  ASSERT_TRUE(t.pumpUntil([&] { return k.settled(c); }, 30000));
  t.settle();
  expectPlace("a scan", third);
  EXPECT_EQ(window->get_focus(), control);
  for (int push = 1; push <= 3; ++push) {
    k.push(c);
    t.pump();
    ASSERT_TRUE(t.pumpUntil([&] { return k.settled(c); }, 30000));
    t.settle();
    expectPlace("push " + std::to_string(push), third);
    EXPECT_EQ(window->get_focus(), control);
  }
  // A click on another row in view selects it; the place stays and the pane is not rebuilt.
  std::string other;
  Gtk::Widget* otherRow = nullptr;
  // Looks for a row that is not the selected one and whose label is mapped at the present scroll
  // offset. Rows without such a label are skipped, and the first match ends the search.
  for (std::size_t i : table->shownRows()) {
    const std::string symbol = symbols[i];
    if (symbol == third) continue;
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           auto* l = dynamic_cast<Gtk::Label*>(w);
           return l != nullptr && l->get_text() == symbol && l->get_mapped() &&
                  l->is_ancestor(*table);
         })) {
      otherRow = w;
    }
    if (otherRow != nullptr) {
      other = symbol;
      break;
    }
  }
  ASSERT_NE(otherRow, nullptr);
  t.advance(std::chrono::milliseconds(1000));
  clickRow(t, otherRow);
  t.settle();
  expectPlace("a click", other);
  EXPECT_EQ(window->get_focus(), control);
  // Finding the control again by its label must give the same widget; a rebuilt filter pane would
  // give a new one.
  EXPECT_EQ(controlOf(t, k.control), control);
}

INSTANTIATE_TEST_SUITE_P(Pages, ScannerPagesPlaceTest, ::testing::ValuesIn(scannerCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace veltaro
