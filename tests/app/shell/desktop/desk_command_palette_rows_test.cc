#include "app/shell/desktop/desk_command_palette_rows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "app/core/state/provider.h"

namespace veltaro {
namespace {

StockModel stock(std::string symbol, std::string company, std::string security = {}) {
  StockModel s;
  s.symbol = std::move(symbol);
  s.companyName = std::move(company);
  s.securityName = std::move(security);
  return s;
}

std::vector<std::string> titles(const std::vector<DeskPaletteRow>& rows,
                                const std::string& section) {
  std::vector<std::string> out;
  for (const auto& r : rows) {
    if (r.section == section) out.push_back(r.title);
  }
  return out;
}

TEST(DeskPaletteRows, EmptyQueryListsThePlacesThenTheActions) {
  const auto rows = deskPaletteRows("", {stock("NABIL", "Nabil Bank")});
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[0].title, "Dashboard");
  EXPECT_EQ(rows[0].hint, "Market");
  EXPECT_EQ(rows[15].title, "All Tools");
  EXPECT_EQ(rows[16].title, "Notifications");
  EXPECT_EQ(rows[18].title, "Profile");
  EXPECT_EQ(rows[18].hint, "Account");
  EXPECT_EQ(rows[20].title, "Collapse or expand the sidebar");
  EXPECT_TRUE(titles(rows, "Stocks").empty());
  // Every place and action carries its own icon; the rail's entries the rail's icons.
  for (const auto& r : rows) EXPECT_FALSE(r.iconName.empty()) << r.title;
  EXPECT_EQ(rows[0].iconName, deskDestinations()[0].iconName);
  EXPECT_NE(rows[16].iconName, rows[17].iconName);
}

TEST(DeskPaletteRows, PlacesAndActionsDrawTheGlyphOfTheirCodePoint) {
  // The icon font's own names for the code points the places and actions keep.
  const std::map<char32_t, std::string> font = {
      {0xE0F5, "house"},         {0xE470, "layout-panel-left"},
      {0xE038, "activity"},      {0xE4FA, "blocks"},
      {0xE348, "newspaper"},     {0xE5D5, "briefcase-business"},
      {0xE0BA, "eye"},           {0xE42B, "bell-dot"},
      {0xE05F, "book-open"},     {0xE596, "notebook-pen"},
      {0xE23A, "landmark"},      {0xE537, "scan-search"},
      {0xE0D5, "flask-conical"}, {0xE1BC, "calculator"},
      {0xE10C, "lock-open"},     {0xE1C1, "layout-dashboard"},
      {0xE059, "bell"},          {0xE154, "settings"},
      {0xE19F, "user"},          {0xE2B2, "sun-moon"},
      {0xE12A, "panel-left"},
  };
  const auto rows = deskPaletteRows("", {});
  ASSERT_EQ(rows.size(), font.size());
  for (const auto& r : rows) {
    ASSERT_TRUE(r.icon) << r.title;
    const auto it = font.find(*r.icon);
    ASSERT_NE(it, font.end()) << r.title;
    EXPECT_EQ(r.iconName, it->second) << r.title;
  }
}

TEST(DeskPaletteRows, StocksStartingWithTheQueryComeFirstShortestFirstThenContainsHits) {
  const std::vector<StockModel> list = {
      stock("ANAB", "Anab Hydro"),
      stock("NABILP", "Nabil Prefs"),
      stock("XYZ", "Xyz", "nab capital"),
      stock("NABIL", "Nabil Bank"),
      stock("NABBC", "Narayani Dev"),
      stock("NAB", ""),
      stock("QNAB", "q"),
      stock("RNAB", "r"),
      stock("SNAB", "s"),
      stock("TNAB", "t"),
      stock("OTHER", "Other"),
  };
  const auto rows = deskPaletteRows("  nab ", list);
  EXPECT_EQ(titles(rows, "Stocks"), (std::vector<std::string>{"NAB", "NABIL", "NABBC", "NABILP",
                                                              "ANAB", "XYZ", "QNAB", "RNAB"}));
  // A stock without a company name shows its security name.
  EXPECT_EQ(rows[0].subtitle, "");
  const auto xyz = std::find_if(rows.begin(), rows.end(), [](auto& r) { return r.title == "XYZ"; });
  EXPECT_EQ(xyz->subtitle, "Xyz");
  EXPECT_TRUE(std::holds_alternative<DeskPaletteStock>(rows[0].choice));
}

TEST(DeskPaletteRows, QueriesAreTrimmedAndCaseBlindAcrossPlacesToolsAndActions) {
  const auto settings = deskPaletteRows("  SeTTings ", {});
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0].section, "Go to");
  EXPECT_EQ(settings[0].title, "Settings");
  EXPECT_EQ(settings[0].hint, "Account");
  EXPECT_EQ(settings[1].title, "Notification settings");
  EXPECT_EQ(settings[1].section, "Pages");

  DeskToolSearch tools = [](const std::string& q) {
    std::vector<DeskPaletteTool> out;
    for (int i = 0; i < 10; ++i) out.push_back({q + " tool " + std::to_string(i), "d", 0, "gauge"});
    return out;
  };
  const auto theme = deskPaletteRows("theme", {}, tools);
  EXPECT_EQ(titles(theme, "Actions"), (std::vector<std::string>{"Switch light / dark theme"}));
  EXPECT_EQ(titles(theme, "Tools").size(), 8u);
  EXPECT_EQ(titles(theme, "Tools").front(), "theme tool 0");
  EXPECT_EQ(theme.front().iconName, "gauge");

  EXPECT_TRUE(deskPaletteRows("zzzz", {stock("NABIL", "Nabil")}).empty());
}

// A tool named as typed is what Enter opens: it comes first among the tools, then titles that
// begin with the query, then titles that contain it, then keyword hits, each in catalogue order;
// the eight kept are the best ranked, so a tool named as typed is never cut behind keyword hits.
TEST(DeskPaletteRows, AToolNamedAsTypedComesFirstThenTitlePrefixesThenKeywordHits) {
  DeskToolSearch tools = [](const std::string&) {
    std::vector<DeskPaletteTool> out;
    for (const char* title : {"AI Watchlist", "Swing Trades", "Long Swing Plan", "Dow Signals"}) {
      out.push_back({title, "", 0, "gauge"});
    }
    // The page of that name is listed as its tool.
    out[1].path = "/swing-trades";
    for (int i = 1; i <= 8; ++i) out.push_back({"Keyword hit " + std::to_string(i), "", 0, ""});
    out.push_back({"SWING", "", 0, ""});
    return out;
  };
  const auto rows = deskPaletteRows(" Swing", {}, tools);
  EXPECT_EQ(
      titles(rows, "Tools"),
      (std::vector<std::string>{"SWING", "Swing Trades", "Long Swing Plan", "AI Watchlist",
                                "Dow Signals", "Keyword hit 1", "Keyword hit 2", "Keyword hit 3"}));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().title, "SWING");
}

// Where a row takes the person: the location of the page, rail entry or tool it opens.
std::string opens(const DeskPaletteRow& row) {
  if (const auto* page = std::get_if<DeskPalettePage>(&row.choice)) return page->path;
  if (const auto* d = std::get_if<DeskPaletteDestination>(&row.choice)) {
    return d->destination != nullptr ? d->destination->path() : "";
  }
  if (const auto* t = std::get_if<DeskPaletteService>(&row.choice)) return t->tool.path;
  return {};
}

// Every page that opens without arguments is found by its title among the first three rows,
// whether as a page, the rail entry or the tool that opens it; an operator's pages only for an
// operator.
TEST(DeskPaletteRows, EveryPageIsFoundByItsTitleAmongTheFirstThreeRows) {
  ProviderContainer container;
  const auto tools = container.read(deskToolSearchProvider);
  for (const auto& page : deskPaletteIndexedPages()) {
    const auto rows = deskPaletteRows(page.title, {}, tools, true);
    bool found = false;
    for (std::size_t i = 0; i < rows.size() && i < 3; ++i) {
      found = found || opens(rows[i]) == page.path;
      // The tool of that very name, which is what a person typing it means.
      found =
          found || (std::holds_alternative<DeskPaletteService>(rows[i].choice) &&
                    rows[i].title.size() == page.title.size() &&
                    std::equal(rows[i].title.begin(), rows[i].title.end(), page.title.begin(),
                               [](char a, char b) { return std::tolower(a) == std::tolower(b); }));
      // The rail entry of that name that owns the page (the portfolio in either style).
      if (const auto* d = std::get_if<DeskPaletteDestination>(&rows[i].choice)) {
        found = found || (d->destination->owns(page.path) && rows[i].title == page.title);
      }
    }
    EXPECT_TRUE(found) << page.title << " " << page.path;
    if (page.operatorOnly) {
      for (const auto& row : deskPaletteRows(page.title, {}, tools, false)) {
        EXPECT_NE(opens(row), page.path) << page.title;
      }
    }
  }
}

TEST(DeskPaletteRows, PagesAreFoundByTheWordsPeopleTypeAndListedOnce) {
  ProviderContainer container;
  const auto tools = container.read(deskToolSearchProvider);
  struct Case {
    const char* query;
    bool operatorPages;
    const char* path;  // a row opens it
  };
  const Case cases[] = {
      {"strategy lab", false, "/strategy-lab"},
      {"Parallel", false, "/parallel-channel"},
      {"52 week", false, "/52w-high-low"},
      {"Trading Journal", false, "/trading-journal"},
      {"leaderboard", false, "/paper-leaderboard"},
      {"leaderboard", false, "/dividend-leaderboard"},
      {"Pending settlements", false, "/pending-settlements"},
      {"weekly summaries", false, "/premium-insights"},
      {"Weekly trade", false, "/weekly-trade-setup"},
      {"admin", true, "/admin"},
      {"home", false, "/home"},
  };
  for (const auto& c : cases) {
    const auto rows = deskPaletteRows(c.query, {}, tools, c.operatorPages);
    std::vector<std::string> paths;
    for (const auto& row : rows) {
      if (row.section != "Stocks" && row.section != "Actions") paths.push_back(opens(row));
    }
    EXPECT_NE(std::find(paths.begin(), paths.end(), c.path), paths.end()) << c.query;
    // No page twice, whether as a page, a rail entry or a tool.
    auto sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.query;
  }
  // A plain account finds no operator page; the empty query lists no page of the index.
  for (const auto& row : deskPaletteRows("admin", {}, tools, false)) {
    EXPECT_NE(opens(row).rfind("/admin", 0), 0u) << row.title;
  }
  EXPECT_EQ(deskPaletteRows("", {}, tools, true).size(), 21u);
  // The page a tool of the catalogue opens is listed as that tool.
  const auto heatmap = deskPaletteRows("market heatmap", {}, tools);
  ASSERT_EQ(heatmap.size(), 1u);
  EXPECT_EQ(heatmap[0].section, "Tools");
}

TEST(DeskPaletteRows, HighlightWrapsAndStaysInView) {
  EXPECT_EQ(deskPaletteMove(0, -1, 21), 20);
  EXPECT_EQ(deskPaletteMove(20, +1, 21), 0);
  EXPECT_EQ(deskPaletteMove(3, +1, 0), 0);
  EXPECT_EQ(deskPaletteClamp(30, 21), 20);
  EXPECT_EQ(deskPaletteClamp(4, 0), 0);

  // The 15th row of a 300 px list: its bottom plus 90 px comes into view.
  EXPECT_EQ(deskPaletteScrollFor(14, 0, 300, 1000), 14 * 46 + 46 + 90 - 300);
  EXPECT_EQ(deskPaletteScrollFor(2, 400, 300, 1000), 92);
  EXPECT_EQ(deskPaletteScrollFor(3, 0, 300, 1000), std::nullopt);
  EXPECT_EQ(deskPaletteScrollFor(20, 0, 300, 500), 500);
}

}  // namespace
}  // namespace veltaro
