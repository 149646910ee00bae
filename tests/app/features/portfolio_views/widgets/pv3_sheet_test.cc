// The new-style portfolio's sheet frame: on a short window only the body scrolls; the header
// with its close button and the footer with the sheet's primary button stay in view.
#include <gtest/gtest.h>

#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/layout/screen_layout.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/sheet_body.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_calculation_settings_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_holding_sheets.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_portfolio_switcher_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_price_alert_sheet.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_transaction_sheet.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A page that keeps its build context, to open sheets from.
class SheetHostPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    context.emplace(ctx);
    return ui::text("Portfolio");
  }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override { return buildPhone(ctx); }
  std::optional<ui::BuildContext> context;
};

Gtk::Widget* tallBody() {
  ui::Children rows;
  for (int i = 0; i < 60; ++i) {
    rows.push_back(ui::padding(ui::text("Line " + std::to_string(i)), Insets::all(10)));
  }
  return ui::column(std::move(rows));
}

// Where `w` lies in the window, top and bottom edge.
std::pair<int, int> verticalPlace(test::UiTester& t, Gtk::Widget* w) {
  int x = 0, y = 0;
  EXPECT_TRUE(w->translate_coordinates(t.window(), 0, 0, x, y));
  return {y, y + w->get_allocated_height()};
}

TEST(Pv3Sheet, OnAShortWindowOnlyTheBodyScrollsAndKeepsItsPlaceThroughARebuild) {
  test::AnimationsOff still;
  for (bool desk : {false, true}) {
    SCOPED_TRACE(desk ? "desktop sheet dialog" : "bottom sheet");
    const int height = 480;
    test::UiTester t({.width = desk ? 1100 : 900, .height = height});
    auto page = std::make_unique<SheetHostPage>();
    SheetHostPage* host = page.get();
    t.mountPage(std::move(page));
    t.pump();
    ASSERT_TRUE(host->context);
    SheetBody* body = nullptr;
    auto build = [&body](ui::ModalRef modal, SheetBody& sheet) -> Gtk::Widget* {
      body = &sheet;
      return pv3SheetFrame({.title = "Add transaction",
                            .body = tallBody(),
                            .footer = pv3PrimaryButton(
                                {.label = "Add transaction", .onPressed = [] {}, .name = "save"})},
                           modal);
    };
    std::optional<Pv3DeskSheetScope> scope;
    if (desk) scope.emplace();
    ui::ModalRef modal = showPv3Sheet(*host->context, build);
    scope.reset();
    ASSERT_TRUE(t.settle());

    auto inView = [&] {
      for (const char* name : {"save", "close-sheet"}) {
        SCOPED_TRACE(name);
        Gtk::Widget* w = t.find(name);
        ASSERT_NE(w, nullptr);
        const auto [top, bottom] = verticalPlace(t, w);
        EXPECT_GE(top, 0);
        EXPECT_LE(bottom, height);
      }
    };
    inView();
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(t.find("sheet-body"));
    ASSERT_NE(scroller, nullptr);
    Glib::RefPtr<Gtk::Adjustment> adj = scroller->get_vadjustment();
    ASSERT_GT(adj->get_upper(), adj->get_page_size() + 200) << "the body scrolls";

    // Scrolled to the foot, the header and the footer stay put.
    adj->set_value(adj->get_upper() - adj->get_page_size());
    t.pump();
    inView();
    EXPECT_TRUE(t.hasText("Line 59"));

    // A rebuild of the sheet's content keeps the body where the user left it.
    const double place = adj->get_value();
    ASSERT_NE(body, nullptr);
    body->rebuildNow();
    ASSERT_TRUE(t.settle());
    scroller = dynamic_cast<Gtk::ScrolledWindow*>(t.find("sheet-body"));
    ASSERT_NE(scroller, nullptr);
    ASSERT_TRUE(t.pumpUntil([&] { return scroller->get_vadjustment()->get_value() == place; }));
    inView();
    modal.close();
    t.pump();
  }
}

Gtk::Widget* shortBody() {
  return ui::text("One line");
}

// The sheet's height follows the frame: as tall as a short body, the frame's share of the window
// for a tall one, exactly that share when it expands; a body that does not scroll in the sheet
// sits bare under the header. The handle is 38 by 4, 10 down, with the header 14 under it, the
// handle, the header's place and the body's inset being sizes of the screen's scale.
TEST(Pv3Sheet, TheFrameSetsTheSheetsHeightAndTheBodysPlace) {
  test::AnimationsOff still;
  const int height = 600;
  struct Case {
    const char* name;
    bool tall;
    Pv3SheetScaffold frame;
    int sheetHeight;  // 0: under half the window
    bool scrolls;
  };
  const Case cases[] = {
      {"short body", false, {.title = "Sort holdings"}, 0, false},
      {"tall body", true, {.title = "Transaction log"}, 540, true},
      {"smaller share", true, {.title = "Show", .heightFactor = 0.5}, 300, true},
      {"expands", false, {.title = "Pick", .heightFactor = 0.95, .expand = true}, 570, false},
      {"own scrolling",
       false,
       {.title = "Pick",
        .heightFactor = 0.95,
        .padBody = false,
        .scrollable = false,
        .expand = true,
        .animateSize = false},
       570,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiTester t({.width = 900, .height = height});
    auto page = std::make_unique<SheetHostPage>();
    SheetHostPage* host = page.get();
    t.mountPage(std::move(page));
    t.pump();
    ASSERT_TRUE(host->context);
    Gtk::Widget* body = nullptr;
    ui::ModalRef modal =
        showPv3Sheet(*host->context, [&](ui::ModalRef m, SheetBody&) -> Gtk::Widget* {
          Pv3SheetScaffold frame = c.frame;
          frame.body = body = c.tall ? tallBody() : shortBody();
          return pv3SheetFrame(frame, m);
        });
    ASSERT_TRUE(t.settle());
    Gtk::Widget* sheet = modal.surface();
    ASSERT_NE(sheet, nullptr);
    // The panel's edge is one line along its top, inside its share of the window.
    const Gtk::Border edge = sheet->get_style_context()->get_border(sheet->get_state_flags());
    EXPECT_EQ(edge.get_top(), 1);
    EXPECT_EQ(edge.get_left() + edge.get_right() + edge.get_bottom(), 0);
    if (c.sheetHeight == 0) {
      EXPECT_LT(sheet->get_allocated_height(), height / 2);
    } else {
      EXPECT_EQ(sheet->get_allocated_height(), c.sheetHeight);
    }
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(t.find("sheet-body"));
    if (c.frame.scrollable) {
      ASSERT_NE(scroller, nullptr);
      Glib::RefPtr<Gtk::Adjustment> adj = scroller->get_vadjustment();
      EXPECT_EQ(adj->get_upper() > adj->get_page_size(), c.scrolls);
    } else {
      EXPECT_EQ(scroller, nullptr);
    }
    int x = 0, y = 0;
    ASSERT_TRUE(body->translate_coordinates(*sheet, 0, 0, x, y));
    // A phone window's sizes are of its scale (900 by 600: 1.1).
    ASSERT_GT(ScreenScale::factor(), 1.05);
    EXPECT_EQ(x, c.frame.padBody ? scaledPx(20) : 0);

    auto* box = dynamic_cast<Gtk::Container*>(sheet);
    ASSERT_NE(box, nullptr);
    Gtk::Widget* handle = box->get_children().front();
    EXPECT_EQ(handle->get_allocated_width(), scaledPx(38));
    EXPECT_EQ(handle->get_allocated_height(), scaledPx(4));
    int hx = 0, handleY = 0, headerY = 0;
    ASSERT_TRUE(handle->translate_coordinates(*sheet, 0, 0, hx, handleY));
    EXPECT_EQ(handleY, 1 + scaledPx(10));
    Gtk::Widget* close = t.find("close-sheet");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->translate_coordinates(*sheet, 0, 0, hx, headerY));
    EXPECT_EQ(headerY, 1 + scaledPx(10) + scaledPx(4) + scaledPx(14));
    modal.close();
    t.pump();
  }
}

// A body that grows in a rebuild of the sheet grows the sheet over 260 ms from where it stood.
TEST(Pv3Sheet, ARebuiltBodyGrowsTheSheetFromItsHeight) {
  test::UiTester t({.width = 900, .height = 700});
  auto page = std::make_unique<SheetHostPage>();
  SheetHostPage* host = page.get();
  t.mountPage(std::move(page));
  t.pump();
  ASSERT_TRUE(host->context);
  int rows = 2;
  SheetBody* sheetBody = nullptr;
  ui::ModalRef modal =
      showPv3Sheet(*host->context, [&](ui::ModalRef m, SheetBody& sheet) -> Gtk::Widget* {
        sheetBody = &sheet;
        ui::Children col;
        for (int i = 0; i < rows; ++i) {
          col.push_back(ui::padding(ui::text("Row " + std::to_string(i)), Insets::all(10)));
        }
        return pv3SheetFrame({.title = "Holdings", .body = ui::column(std::move(col))}, m);
      });
  ASSERT_TRUE(t.settle());
  Gtk::Widget* sheet = modal.surface();
  ASSERT_NE(sheet, nullptr);
  const int before = sheet->get_allocated_height();
  rows = 8;
  sheetBody->rebuildNow();
  t.pump();
  std::function<ui::AnimatedSize*(Gtk::Widget*)> sizeIn = [&](Gtk::Widget* w) -> ui::AnimatedSize* {
    if (auto* a = dynamic_cast<ui::AnimatedSize*>(w)) return a;
    if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : c->get_children()) {
        if (ui::AnimatedSize* a = sizeIn(child)) return a;
      }
    }
    return nullptr;
  };
  ui::AnimatedSize* size = sizeIn(sheet);
  ASSERT_NE(size, nullptr);
  EXPECT_TRUE(size->animating()) << "grows from the height it had";
  ASSERT_TRUE(t.pumpUntil([&] { return !size->animating(); }));
  t.settle();
  EXPECT_GE(sheet->get_allocated_height(), before + 6 * 30);
  modal.close();
  t.pump();
}

// The portrait phone windows, 700 wide, that give the design's own sizes (scale 1) and a quarter
// more.
struct SheetScale {
  double scale;
  int windowHeight;
};
constexpr SheetScale kSheetScales[] = {{1.0, 812}, {1.25, 1015}};

// The requested size of the first icon inside `root`, in reading order.
int firstIconSize(Gtk::Widget* root) {
  std::function<Gtk::Image*(Gtk::Widget*)> find = [&](Gtk::Widget* w) -> Gtk::Image* {
    if (auto* image = dynamic_cast<Gtk::Image*>(w)) return image;
    if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : box->get_children()) {
        if (Gtk::Image* image = find(child)) return image;
      }
    }
    return nullptr;
  };
  Gtk::Image* image = root ? find(root) : nullptr;
  if (image == nullptr) return -1;
  int width = 0, height = 0;
  image->get_size_request(width, height);
  return width;
}

// Opens a sheet on a phone window of `c`'s scale through `open`, and waits until it stands.
SheetHostPage* openAtScale(test::UiTester& t, const SheetScale& c,
                           const std::function<void(ui::BuildContext&)>& open,
                           std::vector<Override> overrides = {}) {
  auto page = std::make_unique<SheetHostPage>();
  SheetHostPage* host = page.get();
  t.mountPage(std::move(page), std::move(overrides));
  t.pump();
  EXPECT_DOUBLE_EQ(ScreenScale::factor(), c.scale);
  EXPECT_TRUE(host->context);
  if (host->context) open(*host->context);
  EXPECT_TRUE(t.settle());
  return host;
}

// The transaction sheet's stock badge is a square, and the date tile's icon and inset are phone
// design sizes: the design's own at scale 1, a quarter larger on a tall phone window.
TEST(Pv3TransactionSheet, LengthsFollowTheScreenScale) {
  test::AnimationsOff still;
  for (const SheetScale& c : kSheetScales) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 700, .height = c.windowHeight});
    openAtScale(t, c, [](ui::BuildContext& ctx) { Pv3TransactionSheet::show(ctx, "p1", "NABIL"); });
    Gtk::Widget* badge = t.find("stock-badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->get_allocated_width(), scaledPx(38));
    EXPECT_EQ(badge->get_allocated_height(), badge->get_allocated_width());
    Gtk::Widget* date = t.find("date");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(firstIconSize(date), c.scale == 1.0 ? 16 : 20);
    EXPECT_EQ(firstIconSize(t.find("type-Buy")), c.scale == 1.0 ? 18 : 23);
  }
}

// Enter in the units goes on to the price, and Enter in the price adds the transaction as the
// button does (here without a signed-in user, so the store refuses it and the sheet says so).
TEST(Pv3TransactionSheet, EnterInTheUnitsGoesToThePriceAndInThePriceAdds) {
  test::TempDir dir;
  test::CloudEnv cloud{dir.path() + "/cloud"};
  test::UiTester t({.width = 700, .height = 812});
  openAtScale(t, kSheetScales[0],
              [](ui::BuildContext& ctx) { Pv3TransactionSheet::show(ctx, "p1", "NABIL"); },
              {cloudServicesProvider.overrideWithValue(cloud.services)});
  Gtk::Entry* units = desk_detail::findEntry(t.find("units"));
  Gtk::Entry* price = desk_detail::findEntry(t.find("price"));
  ASSERT_NE(units, nullptr);
  ASSERT_NE(price, nullptr);
  units->grab_focus();
  units->set_text("10");
  t.key(GDK_KEY_Return);
  t.pump();
  EXPECT_TRUE(price->has_focus());
  price->set_text("100");
  t.pump();
  EXPECT_FALSE(t.hasText("Could not save. Please try again."));
  t.key(GDK_KEY_Return);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Could not save. Please try again."); }));
}

// The alert sheet's type tiles carry phone design sizes, and the level is typed in the large
// bold face of its "Rs " prefix.
TEST(Pv3PriceAlertSheet, LengthsFollowTheScreenScaleAndTheLevelIsTypedLarge) {
  test::AnimationsOff still;
  Holding h{.symbol = "NABIL", .name = "Nabil Bank", .units = 10, .wacc = 600, .investment = 6000};
  h.ltp = 500;
  h.hasPrice = true;
  for (const SheetScale& c : kSheetScales) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 700, .height = c.windowHeight});
    openAtScale(t, c, [&](ui::BuildContext& ctx) { Pv3PriceAlertSheet::show(ctx, h, {}); });
    EXPECT_EQ(firstIconSize(t.find("alert-up")), c.scale == 1.0 ? 20 : 25);
    Gtk::Entry* entry = desk_detail::findEntry(t.find("alert-price"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->get_text(), "550");
    Gtk::Widget* prefix = t.findText("Rs ");
    ASSERT_NE(prefix, nullptr);
    const Pango::FontDescription font = entry->get_style_context()->get_font();
    EXPECT_EQ(font.get_size(), prefix->get_style_context()->get_font().get_size());
    EXPECT_EQ(font.get_weight(), Pango::WEIGHT_BOLD);
  }
}

// Enter in the level sets the alert as the button does (here the backend is away, so the sheet
// says it could not).
TEST(Pv3PriceAlertSheet, EnterInTheLevelSetsTheAlert) {
  Holding h{.symbol = "NABIL", .name = "Nabil Bank", .units = 10, .wacc = 600, .investment = 6000};
  h.ltp = 500;
  h.hasPrice = true;
  test::UiTester t({.width = 700, .height = 812});
  openAtScale(t, kSheetScales[0],
              [&](ui::BuildContext& ctx) { Pv3PriceAlertSheet::show(ctx, h, {}); });
  Gtk::Entry* entry = desk_detail::findEntry(t.find("alert-price"));
  ASSERT_NE(entry, nullptr);
  entry->grab_focus();
  t.key(GDK_KEY_Return);
  EXPECT_TRUE(
      t.pumpUntil([&] { return t.hasText("Could not set the alert. Please try again."); }, 30000));
}

// The settings sheet's check mark and note icon grow with the phone scale.
TEST(Pv3CalculationSettingsSheet, LengthsFollowTheScreenScale) {
  test::AnimationsOff still;
  for (const SheetScale& c : kSheetScales) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 700, .height = c.windowHeight});
    openAtScale(t, c, [](ui::BuildContext& ctx) { Pv3CalculationSettingsSheet::show(ctx); });
    ASSERT_TRUE(t.hasText("How we calculate"));
    EXPECT_EQ(firstIconSize(t.find("taxpayer-Individual")), c.scale == 1.0 ? 18 : 23);
  }
}

// The holding's actions: each card's icon and chevron are phone design sizes.
TEST(Pv3HoldingActionsSheet, LengthsFollowTheScreenScale) {
  test::AnimationsOff still;
  for (const SheetScale& c : kSheetScales) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 700, .height = c.windowHeight});
    openAtScale(t, c, [](ui::BuildContext& ctx) {
      Pv3HoldingActionsSheet::show(ctx, "NABIL",
                                   {.onViewDetails = [] {},
                                    .onAddTransaction = [] {},
                                    .onSetAlert = [] {},
                                    .onRemove = [] {}});
    });
    ASSERT_NE(t.find("action-alert"), nullptr);
    EXPECT_EQ(firstIconSize(t.find("action-details")), c.scale == 1.0 ? 18 : 23);
  }
}

// A new portfolio's editor opens with the keys in its name field, which capitalises its words,
// and its colour circles are phone design sizes.
TEST(Pv3PortfolioSwitcherSheet,
     TheNewPortfolioNameTakesTheKeysInCapitalsAndTheCirclesFollowTheScale) {
  test::AnimationsOff still;
  for (const SheetScale& c : kSheetScales) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 700, .height = c.windowHeight});
    openAtScale(t, c, [](ui::BuildContext& ctx) { Pv3PortfolioSwitcherSheet::show(ctx); });
    ASSERT_TRUE(t.tap("new-portfolio"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-name") != nullptr; }));
    t.settle();
    Gtk::Entry* entry = desk_detail::findEntry(t.find("portfolio-name"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->has_focus());
    EXPECT_TRUE((entry->property_input_hints().get_value() & Gtk::INPUT_HINT_UPPERCASE_WORDS) ==
                Gtk::INPUT_HINT_UPPERCASE_WORDS)
        << "a name's words start with capitals";
    Gtk::Widget* circle = t.find("colour-circle-" + std::to_string(0xFF009E72));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->get_allocated_width(), scaledPx(32));
    EXPECT_EQ(circle->get_allocated_height(), scaledPx(32));
  }
}

}  // namespace
}  // namespace veltaro
