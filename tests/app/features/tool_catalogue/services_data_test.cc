/*
 * Checks the catalogue of tools and the code that reads it: search, grouping, links in text,
 * navigation and the desktop command palette. The lists hold pointers to shared items, so
 * comparing pointers tells which of two entries with the same title was picked. Sizes, orders and
 * some positions are pinned exactly, so adding, moving or renaming a tool means changing the
 * expectations here too. The navigation tests take each item's target to a Router built from the
 * app's own route configuration.
 */
#include "app/features/tool_catalogue/constants/services_data.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/navigator_state.h"
#include "app/core/router/router.h"
#include "app/features/services/feature_links.h"
#include "app/shell/desktop/desk_command_palette_rows.h"
#include "app/shell/desktop/desk_notifications_controller.h"

namespace veltaro {
namespace {

// Keeps the list's order, so comparing the result checks the order as well as the titles.
std::vector<std::string> titles(const ServiceList& list) {
  std::vector<std::string> out;
  for (const ServiceItem* item : list) out.push_back(item->title);
  return out;
}

TEST(ServicesDataTest, ListsHaveTheirSizesSectionsAndOrder) {
  EXPECT_EQ(ServicesData::featured().size(), 2u);
  EXPECT_EQ(titles(ServicesData::tradingDesk()),
            (std::vector<std::string>{"Portfolio", "Watchlist", "Trade Notes", "Stock Alerts"}));
  EXPECT_EQ(ServicesData::unlockedPremium().size(), 12u);
  EXPECT_EQ(ServicesData::premiumPlus().size(), 6u);
  EXPECT_EQ(ServicesData::tradeTools().size(), 7u);
  EXPECT_EQ(ServicesData::liveMarketData().size(), 8u);
  EXPECT_EQ(ServicesData::information().size(), 14u);
  EXPECT_EQ(ServicesData::learnAndGrow().size(), 1u);

  EXPECT_EQ(
      titles(ServicesData::premium()),
      (std::vector<std::string>{"Sector-Wise A/D", "Aggressive Accumulators",
                                "Distribution Leaders", "Broker Heatmap", "Broker Dominance",
                                "Aggressive Holdings", "Matching Buy/Sell", "Slow Accumulation"}));
  EXPECT_EQ(
      titles(ServicesData::stockScanner()),
      (std::vector<std::string>{
          "RSI Filter",       "EMA Scanner",          "Bollinger Scanner",    "Volume Scanner",
          "Swing Trades",     "Price & Volume",       "Candlestick Pattern",  "Pivot Points",
          "MACD Signal",      "EMA / SMA Scanner",    "Support & Resistance", "Fibonacci Levels",
          "Dow Signals",      "Trendline Breakout",   "Trend Continuation",   "Strong Trend",
          "Consolidating",    "Stock Capitalization", "Fundamental Scanner",  "Comparable Stock",
          "Strategy Builder", "Smart Money"}));
  // The section is stored on the item, apart from the list that holds it; an item filed under the
  // wrong section would still pass the title check above.
  for (const ServiceItem* item : ServicesData::stockScanner()) {
    EXPECT_EQ(item->section, ServiceSection::stockScanner) << item->title;
  }
  for (const ServiceItem* item : ServicesData::premium()) {
    EXPECT_EQ(item->section, ServiceSection::premium) << item->title;
  }
  // The same list object on every read.
  EXPECT_EQ(&ServicesData::stockScanner(), &ServicesData::stockScanner());
}

TEST(ServicesDataTest, EveryEntryIsComplete) {
  std::set<std::string> ids;
  int withId = 0;
  for (const ServiceItem* item : ServicesData::allSearchableServices()) {
    SCOPED_TRACE(item->title);
    // Exactly one of the two pictures is set: the flags must differ, so both or neither fails.
    EXPECT_NE(item->cardGlyph.has_value(), item->svgAsset.has_value());
    EXPECT_GE(item->keywords.size(), 3u);
    EXPECT_FALSE(item->icon.iconName.empty());
    // A keyword made only of punctuation would give an empty slug, and an empty slug resolves to
    // no tool.
    for (const auto& k : item->keywords) EXPECT_EQ(FeatureLinks::slug(k).empty(), false);
    if (item->id) ++withId;
  }
  // Every id but "dow_theory" (also "Trendline Breakout") once; 37 entries with one.
  EXPECT_EQ(withId, 37);
}

TEST(ServicesDataTest, DerivedListsDeduplicateAndGroup) {
  const ServiceList all = ServicesData::allSearchableServices();
  // The ten lists hold 84 entries in all; leaving out the second "Paper Trading" gives 83.
  EXPECT_EQ(all.size(), 83u);
  EXPECT_EQ(all.front()->title, "Portfolio");
  // The first "Paper Trading" wins: the unlocked-premium one, without a description.
  const auto paper = ServicesData::searchServices("paper");
  ASSERT_EQ(paper.size(), 1u);
  // Compares pointers, since the featured entry has the same title. Index 8 is its place in the
  // unlocked list, which other tests here rely on too.
  EXPECT_EQ(paper[0], ServicesData::unlockedPremium()[8]);
  EXPECT_FALSE(paper[0]->description.has_value());

  // The eight groups below add up to it: 7 + 8 + 14 + 12 + 8 + 22 + 6 + 1 = 78. The trading desk
  // and featured lists have no group.
  EXPECT_EQ(ServicesData::addableServices().size(), 78u);
  const auto groups = ServicesData::addableServicesBySection();
  std::vector<std::string> keys;
  for (const auto& [title, list] : groups) keys.push_back(title);
  EXPECT_EQ(keys, (std::vector<std::string>{"Trade Tools", "Live Market Data", "Information",
                                            "Unlocked Premium", "Smart Money Tracker",
                                            "Stock Scanner", "Trade Lab", "Learn & Grow"}));
  // The index follows the order of the keys just checked: 5 is "Stock Scanner" and 7 is "Learn &
  // Grow".
  EXPECT_EQ(groups[5].second.size(), 22u);
  EXPECT_EQ(groups[7].second.size(), 1u);
}

TEST(ServicesDataTest, SearchTable) {
  struct Case {
    const char* query;
    std::vector<std::string> expected;  // empty: expect no results
  };
  // A query matches any part of a title or keyword, whatever its case, and the results keep the
  // catalogue's order. Blanks count as typed, so "top g" finds "Top Gainers" and no other "Top"
  // entry.
  const Case cases[] = {
      {"", {}},
      {" rsi", {}},  // not trimmed
      {"zzz", {}},
      // The keyword hit of an earlier section comes before the title hit of a later one.
      {"RSI", {"AI Watchlist", "RSI Filter"}},
      {"rsi", {"AI Watchlist", "RSI Filter"}},
      {"heatmap", {"Broker Heatmap", "Market Heatmap", "Sector Heatmap"}},
      {"a/d", {"Sector-Wise A/D"}},
      {"smart money", {"Aggressive Accumulators", "Smart Money"}},  // a keyword with a blank
      {"52W", {"52W High", "52W Low"}},
      {"top g", {"Top Gainers"}},
      {"Education", {"Beginner's Guide", "Education"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(titles(ServicesData::searchServices(c.query)), c.expected);
  }
  // An empty query matches every entry one by one.
  for (const ServiceItem* item : ServicesData::allSearchableServices()) {
    // searchServices("") returns nothing although each item accepts the empty text, so the search
    // itself has to turn an empty query away.
    EXPECT_TRUE(item->matchesSearch(""));
  }
  EXPECT_FALSE(ServicesData::tradingDesk()[0]->matchesSearch("Discover"));  // not the description
}

TEST(ServicesDataTest, LiveCapableIds) {
  // An entry without an id is never live capable, and being a scanner is not enough, as
  // "macd_signal" shows.
  EXPECT_FALSE(ServicesData::isLiveCapable(std::nullopt));
  EXPECT_FALSE(ServicesData::isLiveCapable("macd_signal"));
  EXPECT_TRUE(ServicesData::isLiveCapable("volume_scanner"));
  EXPECT_TRUE(ServicesData::isLiveCapable("candlestick_pattern"));
}

TEST(ServicesDataTest, EveryToolOpensAPageOfTheApp) {
  Router router(appRouterConfig([] { return true; }));
  // Gathered from the ten lists and not from allSearchableServices(), which would leave out the
  // featured "Paper Trading" as a duplicate.
  std::vector<const ServiceItem*> everything;
  for (const ServiceList* list :
       {&ServicesData::featured(), &ServicesData::tradingDesk(), &ServicesData::unlockedPremium(),
        &ServicesData::premium(), &ServicesData::stockScanner(), &ServicesData::premiumPlus(),
        &ServicesData::tradeTools(), &ServicesData::liveMarketData(), &ServicesData::information(),
        &ServicesData::learnAndGrow()}) {
    everything.insert(everything.end(), list->begin(), list->end());
  }
  for (const ServiceItem* item : everything) {
    SCOPED_TRACE(item->title);
    // Such a target is opened as a page directly, so there is no location to resolve and it must
    // be empty.
    if (item->target.kind == ServiceTarget::Kind::page) {
      EXPECT_TRUE(item->location().empty());
      continue;
    }
    // Only looks the location up and pushes nothing, which is why this router is never started.
    const RouteMatch match = router.resolve(item->location());
    EXPECT_FALSE(match.failed()) << item->location() << ": " << match.error;
  }
}

TEST(ServicesDataTest, TapsPushTheirTargets) {
  Router router(appRouterConfig([] { return true; }));
  // Gives the stack a first page for the taps to push onto.
  router.start("/home");
  // Taps the first entry with this title and returns where that led: the top page's location, or
  // its name if it has none. An unknown title gives "missing", which fails the comparison by name.
  auto open = [&](const char* title) {
    for (const ServiceItem* item : ServicesData::allSearchableServices()) {
      if (item->title == title) {
        // onTap only builds the handler for this router; the second pair of parentheses runs it.
        item->onTap(router)();
        return router.top()->state.location.empty() ? router.top()->name()
                                                    : router.top()->state.location;
      }
    }
    return std::string("missing");
  };
  // Five tools share this page and differ in the tab they open. The first tab is the default, so
  // its location carries no index.
  EXPECT_EQ(open("Top Gainers"), "/top-traders");
  EXPECT_EQ(open("Top Losers"), "/top-traders?initial-index=1");
  EXPECT_EQ(open("Turnover Leaders"), "/top-traders?initial-index=2");
  EXPECT_EQ(open("Volume Leaders"), "/top-traders?initial-index=3");
  EXPECT_EQ(open("Top Traded"), "/top-traders?initial-index=4");
  EXPECT_EQ(open("52W High"), "/52w-high-low");
  EXPECT_EQ(open("52W Low"), "/52w-high-low");
  EXPECT_EQ(open("Advanced Chart"), "/advance-chart?symbol=NEPSE");
  // The portfolio of the stored style (the new one when none is stored).
  EXPECT_EQ(open("Portfolio"), currentPortfolioPath());
  EXPECT_EQ(open("Watchlist"), "/watchlist");

  // The pages opened above are still on the stack, so only the growth by one is checked.
  const std::size_t before = router.stack().size();
  for (const ServiceItem* item : ServicesData::stockScanner()) {
    if (item->title == "Comparable Stock") item->onTap(router)();
  }
  ASSERT_EQ(router.stack().size(), before + 1);
  // This tool has no route of its own; the pushed entry holds the page itself.
  EXPECT_EQ(router.top()->directPage, kComparableStockPage);

  // Both "Paper Trading" entries open the same route; only the featured one taps first.
  EXPECT_EQ(ServicesData::featured()[1]->location(),
            ServicesData::unlockedPremium()[8]->location());
  EXPECT_TRUE(ServicesData::featured()[1]->hapticTap);
  EXPECT_FALSE(ServicesData::unlockedPremium()[8]->hapticTap);
}

TEST(FeatureLinksTest, SlugTable) {
  // Letters are lowered, "&" becomes "and", and each run of other characters becomes one
  // underscore, with none left at the ends. The two bytes of the accented letter are not kept:
  // together with the blank they make the single underscore in "caf_time".
  const std::pair<const char*, const char*> cases[] = {
      {"Support & Resistance", "support_and_resistance"},
      {"Beginner's Guide", "beginner_s_guide"},
      {"IPO/FPO Alert", "ipo_fpo_alert"},
      {"Sector-Wise A/D", "sector_wise_a_d"},
      {"52W High", "52w_high"},
      {"EMA / SMA Scanner", "ema_sma_scanner"},
      {"  Rsi-Filter  ", "rsi_filter"},
      {" -/& ", "and"},
      {"__ ,; __", ""},
      {"caf\xC3\xA9 time", "caf_time"},
  };
  for (const auto& [text, slug] : cases) EXPECT_EQ(FeatureLinks::slug(text), slug) << text;
}

TEST(FeatureLinksTest, ResolveFirstInAndHumanize) {
  // Turns "no tool found" into the text "null", so a failed lookup shows up as a mismatch and not
  // as a null access.
  auto title = [](const ServiceItem* item) { return item ? item->title : std::string("null"); };
  // Two entries share this id and the first one wins; "Trendline Breakout" is reached by its title
  // or the slug of its title.
  EXPECT_EQ(title(FeatureLinks::resolve("dow_theory")), "Dow Signals");
  EXPECT_EQ(title(FeatureLinks::resolve("Trendline Breakout")), "Trendline Breakout");
  EXPECT_EQ(title(FeatureLinks::resolve("trendline_breakout")), "Trendline Breakout");
  EXPECT_EQ(title(FeatureLinks::resolve("SMC")), "Smart Money");
  // The text is brought to slug form before the lookup, so blanks, case and hyphens make no
  // difference.
  EXPECT_EQ(title(FeatureLinks::resolve(" Rsi-Filter ")), "RSI Filter");
  EXPECT_EQ(title(FeatureLinks::resolve(std::optional<std::string>())), "null");
  EXPECT_EQ(title(FeatureLinks::resolve("")), "null");
  EXPECT_EQ(title(FeatureLinks::resolve("___")), "null");
  // A scanner resolves to its scanner-section copy, "Paper Trading" to the unlocked entry.
  EXPECT_EQ(FeatureLinks::resolve("rsi_filter")->section, ServiceSection::stockScanner);
  EXPECT_EQ(FeatureLinks::resolve("paper_trading"), ServicesData::unlockedPremium()[8]);

  // Only words joined by underscores are looked up. "some_tool" names no tool and stays, and "smc"
  // stays although resolve() knows it, because it has no underscore.
  EXPECT_EQ(FeatureLinks::humanize("Try rsi_filter now; rsi_filter, some_tool and smc"),
            "Try RSI Filter now; RSI Filter, some_tool and smc");
  // Stricter than resolve(): capitals or a leading digit keep a word from being taken for an id.
  EXPECT_EQ(FeatureLinks::humanize("RSI_FILTER and 52w_high stay"), "RSI_FILTER and 52w_high stay");
  EXPECT_EQ(FeatureLinks::humanize(""), "");
  // The id has to stand alone. An underscore at either end, a doubled one or a letter attached to
  // it leaves the word as it was, while brackets and commas are fine as neighbours.
  EXPECT_EQ(
      FeatureLinks::humanize("x rsi_filter_ rsi__filter _rsi_filter rsi_filterX (rsi_filter)"),
      "x rsi_filter_ rsi__filter _rsi_filter rsi_filterX (RSI Filter)");
  // Each span is a start and a length: "b_c" starts at 2 with 3 characters, "f_1x" at 10 with 4.
  // "D_e" is passed over for its capital.
  EXPECT_EQ(FeatureLinks::tokens("a b_c D_e f_1x"),
            (std::vector<FeatureLinks::Span>{{2, 3}, {10, 4}}));
  // "foo_bar" looks like an id but names no tool, so the search goes on to the next one.
  EXPECT_EQ(title(FeatureLinks::firstIn("foo_bar then ema_scanner then top_gainers")),
            "EMA Scanner");
  EXPECT_EQ(title(FeatureLinks::firstIn("nothing here")), "null");
  // Desktop banners show tool ids as titles.
  EXPECT_EQ(deskBannerPlain(" New:  ema_sma_scanner\n crossed "), "New: EMA / SMA Scanner crossed");
}

TEST(FeatureLinksTest, AllHasOneKeyPerReachableTool) {
  const auto links = FeatureLinks::all();
  // One fewer than the 83 searchable entries: "Trendline Breakout" is left out, as its id leads to
  // "Dow Signals".
  ASSERT_EQ(links.size(), 82u);
  const std::vector<std::string> head{"52W High", "52W Low", "AI Watchlist",
                                      "Accumulation Distribution", "Advanced Chart"};
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(links[i].service->title, head[i]);
  for (const auto& link : links) {
    EXPECT_NE(link.service->title, "Trendline Breakout");
    // Each key has to lead back to its own entry, or a link written with it would open another
    // tool.
    EXPECT_EQ(FeatureLinks::resolve(link.key), link.service) << link.key;
    if (link.service->title == "Paper Trading") {
      EXPECT_EQ(link.key, "paper_trading");
    }
    if (link.service->title == "RSI Filter") {
      EXPECT_EQ(link.key, "rsi_filter");
    }
  }
}

TEST(ServicesDataTest, ThePaletteSearchesTheCatalogue) {
  ProviderContainer container;
  // The palette trims the query before searching, unlike searchServices, which takes blanks as
  // typed.
  const auto rows = deskPaletteRows("  Heatmap ", {}, container.read(deskToolSearchProvider));
  std::vector<std::string> tools;
  // Rows of other sections may be among the results, so only the tools are compared.
  for (const auto& row : rows) {
    if (row.section == "Tools") tools.push_back(row.title);
  }
  EXPECT_EQ(tools,
            (std::vector<std::string>{"Broker Heatmap", "Market Heatmap", "Sector Heatmap"}));
  // The provider's value is itself a function that takes the query. Its results carry their own
  // title, description and section, and featured entries are among them.
  const auto featured = container.read(deskToolSearchProvider)("potential");
  ASSERT_EQ(featured.size(), 1u);
  EXPECT_EQ(featured[0].title, "Tradable Stocks");
  EXPECT_EQ(featured[0].description, "Discover stocks with high trading potential");
  EXPECT_EQ(featured[0].section, ServiceSection::featured);
}

}  // namespace
}  // namespace veltaro
