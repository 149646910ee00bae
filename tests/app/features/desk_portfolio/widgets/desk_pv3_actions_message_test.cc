// The desktop portfolio's messages after a write: a rebuild of the page's layout meanwhile (the
// window crossing 960 px) frees the widgets the action started from, and the message still
// reaches the page; a page that was left gets none, and nothing freed is touched.
#include "app/features/desk_portfolio/widgets/desk_pv3_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Holds each delete until the test answers it.
class HeldDeletes : public PortfolioV3Repository {
 public:
  HeldDeletes() : PortfolioV3Repository(CloudServices{}) {}
  void deleteTransactions(const std::vector<std::string>&,
                          std::function<void(Outcome<void>)> done) override {
    waiting.push_back(std::move(done));
  }
  std::vector<std::function<void(Outcome<void>)>> waiting;
};

// Builds its actions with every layout, as the desktop portfolio does.
class ActionsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return build(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override { return build(ctx); }
  std::shared_ptr<DeskPv3Actions> actions;

 private:
  Gtk::Widget* build(ui::BuildContext& ctx) {
    auto* root = ui::text("Holdings");
    actions = std::make_shared<DeskPv3Actions>(ctx, root, lifetime(), DeskPv3RecordDividend{});
    return root;
  }
};

class RootPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("Home"); }
};

TEST(DeskPv3ActionsMessage, AFailedRemovalAfterARebuildReachesThePageOnly) {
  for (const bool leaves : {false, true}) {
    SCOPED_TRACE(leaves ? "the page was left" : "the layout was rebuilt");
    auto repo = std::make_shared<HeldDeletes>();
    test::UiTester t({.width = 1200, .height = 800});
    ui::PageHost& host = t.mountPage(
        std::make_unique<RootPage>(),
        {portfolioV3RepositoryProvider.overrideWithValue(repo),
         symbolTransactionsProvider.overrideWith([](Ref&, const std::string& symbol) {
           return std::vector<StockTransaction>{StockTransaction{.id = "t1", .symbol = symbol}};
         })});
    auto owned = std::make_unique<ActionsPage>();
    ActionsPage* page = owned.get();
    host.push(std::move(owned));
    t.settle();
    Holding holding;
    holding.symbol = "NABIL";
    page->actions->removeHolding(holding);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove NABIL?"); }));
    ASSERT_TRUE(t.tap("Remove"));
    ASSERT_TRUE(t.pumpUntil([&] { return repo->waiting.size() == 1; }));
    if (leaves) {
      ASSERT_TRUE(host.pop());
    } else {
      t.resize(700, 800);  // the phone layout: the page is built again
      ASSERT_TRUE(t.pumpUntil([&] { return !host.isDesktop(); }));
    }
    t.settle();  // the replaced widgets are freed

    AppSnackBar::clearQueue();  // nothing left over from earlier screens
    const std::size_t dropped = AppSnackBar::dropped();
    auto done = std::move(repo->waiting.front());
    done(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error("offline"))));
    t.pump();
    if (leaves) {
      EXPECT_FALSE(AppSnackBar::currentMessage());
    } else {
      EXPECT_EQ(AppSnackBar::currentMessage(), "Could not remove it. Please try again.");
      EXPECT_EQ(AppSnackBar::dropped(), dropped);
    }
    AppSnackBar::clearQueue();
  }
}

}  // namespace
}  // namespace veltaro
