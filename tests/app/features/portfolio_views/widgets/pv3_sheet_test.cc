// The new-style portfolio's sheet frame: on a short window only the body scrolls; the header
// with its close button and the footer with the sheet's primary button stay in view.
#include <gtest/gtest.h>

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <optional>
#include <string>

#include "app/core/ui/page_host.h"
#include "app/core/widgets/sheet_body.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"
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

}  // namespace
}  // namespace veltaro
