// The layers of the app module, checked on every build: a file includes only its own layer and
// the layers below it. The table below is the one place the layers are written down; the tiers
// among the feature folders are written down further on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Bottom up. engine/, plugins/ and launcher/ lie below them all and are not included as "app/".
struct Layer {
  std::string_view folder;  // a path under the source tree, ending in '/'
  std::string_view name;
};
constexpr std::array<Layer, 4> kLayers = {{
    {"app/core/", "core"},
    {"app/desk_kit/", "the desktop kit"},
    {"app/features/", "a feature"},
    {"app/shell/", "the composition layer"},
}};

std::optional<std::size_t> layerOf(std::string_view path) {
  for (std::size_t i = 0; i < kLayers.size(); ++i) {
    if (path.starts_with(kLayers[i].folder)) return i;
  }
  return std::nullopt;
}

// The quoted path of a `#include "app/..."` line; nothing for any other line.
std::optional<std::string> includedAppPath(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line.compare(at, 5, "\"app/") != 0) return std::nullopt;
  const std::size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(at + 1, end - at - 1);
}

// Every include of `text` (the file at `path`) that breaks the layers, as "path:line: why".
std::vector<std::string> layerFaults(const std::string& path, const std::string& text) {
  std::vector<std::string> faults;
  const auto own = layerOf(path);
  if (!own) {
    faults.push_back(path + ":1: lies in no layer (" + std::string(kLayers.front().folder) + ", " +
                     std::string(kLayers[1].folder) + ", " + std::string(kLayers[2].folder) +
                     " or " + std::string(kLayers.back().folder) + ")");
    return faults;
  }
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const auto target = includedAppPath(line);
    if (!target) continue;
    const auto where = path + ":" + std::to_string(number) + ": includes " + *target;
    const auto layer = layerOf(*target);
    if (!layer) {
      faults.push_back(where + ", which lies in no layer");
    } else if (*layer > *own) {
      faults.push_back(where + ": " + std::string(kLayers[*own].name) + " may not include " +
                       std::string(kLayers[*layer].name) + ", a layer above its own");
    }
  }
  return faults;
}

// What `faultsOf(path, text)` finds in every source of the app module.
std::vector<std::string> appSourceFaults(
    const std::function<std::vector<std::string>(const std::string&, const std::string&)>&
        faultsOf) {
  const std::vector<std::string> files = test::appSourceFiles();
  EXPECT_GT(files.size(), 100u) << "the app's sources were not found under " << test::sourceDir();
  std::vector<std::string> faults;
  for (const auto& file : files) {
    for (auto& fault : faultsOf(file, test::readSourceFile(file))) faults.push_back(fault);
  }
  return faults;
}

TEST(LayersTest, NoFileUnderAppIncludesALayerAboveItsOwn) {
  const std::vector<std::string> faults = appSourceFaults(layerFaults);
  std::string report;
  for (const auto& fault : faults) report += fault + "\n";
  EXPECT_TRUE(faults.empty()) << report;
}

TEST(LayersTest, AnIncludeOfAHigherLayerIsNamedWithItsFileAndLine) {
  struct Case {
    std::string path;
    std::string text;
    std::vector<std::string> faults;
  };
  const std::vector<Case> cases = {
      {"app/core/models/user_model.h",
       "#pragma once\n\n#include \"app/core/utils/text.h\"\n"
       "#include \"app/features/stock/models/stock_model.h\"\n",
       {"app/core/models/user_model.h:4: includes app/features/stock/models/stock_model.h: core "
        "may not include a feature, a layer above its own"}},
      {"app/desk_kit/widgets/desk_table.cc",
       "  #  include \"app/shell/desktop/desk_nav.h\"\n",
       {"app/desk_kit/widgets/desk_table.cc:1: includes app/shell/desktop/desk_nav.h: the desktop "
        "kit may not include the composition layer, a layer above its own"}},
      {"app/features/desk_market/pages/dashboard_screen.cc",
       "#include \"app/desk_kit/theme/desk_palette.h\"\n#include \"app/features/stock/x.h\"\n"
       "#include \"app/shell/desktop/desk_nav.h\"\n",
       {"app/features/desk_market/pages/dashboard_screen.cc:3: includes "
        "app/shell/desktop/desk_nav.h: "
        "a feature may not include the composition layer, a layer above its own"}},
      {"app/features/market/x.cc",
       "#include \"app/models/stock_model.h\"\n",
       {"app/features/market/x.cc:1: includes app/models/stock_model.h, which lies in no layer"}},
      {"app/models/stock_model.h",
       "",
       {"app/models/stock_model.h:1: lies in no layer (app/core/, app/desk_kit/, app/features/ or "
        "app/shell/)"}},
      // The composition layer includes everything; a quoted include in a comment's text is no
      // include.
      {"app/shell/entry/app_entry.cc",
       "#include \"app/core/ui/toolkit.h\"\n#include \"app/features/charts/x.h\"\n"
       "// see #include \"app/shell/y.h\"\n",
       {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layerFaults(c.path, c.text), c.faults) << c.path;
  }
}

// ---- Between feature folders ------------------------------------------------------------------
//
// The features have tiers of their own. The data features hold the records, repositories and
// notifiers other features read (stocks, the market, portfolios, news, the signals record, the
// brokers and the accounts); the screen features above them build pages from them and open each
// other's pages by route. No include cycle joins two feature folders, and a data feature's logic
// (its models, repositories, notifiers, utils, kit and services folders) includes no screen:
// neither a page or widget of any feature nor a folder of the screen tier. A screen feature's
// pages and widgets are its own: another screen shows only the widgets of the data features and
// of the shared screen folders, which include no other screen's widgets themselves.

constexpr std::array<std::string_view, 7> kDataFeatures = {
    "auth", "brokers", "market", "news", "portfolio", "signals", "stock",
};

// The screen features whose widgets other screens show: each holds the pieces several pages
// build from, named for what they are. Any other screen feature's pages and widgets are its own.
constexpr std::array<std::string_view, 14> kSharedScreenFeatures = {
    "alert_views",      "broker_views",    "charts",       "class_scans",        "desk_scanners",
    "desk_smart_money", "discovery_frame", "market_views", "notification_views", "portfolio_views",
    "research",         "scanner_views",   "stock_views",  "tool_catalogue",
};

struct Source {
  std::string path;  // under the source tree: "app/features/stock/models/stock_model.h"
  std::string text;
};

// "stock" for "app/features/stock/..."; "" for a file outside app/features.
std::string featureOf(std::string_view path) {
  constexpr std::string_view kFeatures = "app/features/";
  if (!path.starts_with(kFeatures)) return {};
  path.remove_prefix(kFeatures.size());
  const std::size_t slash = path.find('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Whether a folder between the feature's and the file's own is one of `names`.
bool underFolder(std::string_view path, std::initializer_list<std::string_view> names) {
  const std::string feature = featureOf(path);
  if (feature.empty()) return false;
  std::string_view rest =
      path.substr(std::string_view("app/features/").size() + feature.size() + 1);
  for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos;
       rest.remove_prefix(slash + 1)) {
    if (std::find(names.begin(), names.end(), rest.substr(0, slash)) != names.end()) return true;
  }
  return false;
}

bool isLogicFile(std::string_view path) {
  return underFolder(
      path, {"models", "repositories", "repository", "notifiers", "utils", "kit", "services"});
}

bool isScreenFile(std::string_view path) {
  return underFolder(path, {"pages", "widgets", "ui"});
}

bool isDataFeature(std::string_view folder) {
  return std::find(kDataFeatures.begin(), kDataFeatures.end(), folder) != kDataFeatures.end();
}

bool isSharedScreenFeature(std::string_view folder) {
  return std::find(kSharedScreenFeatures.begin(), kSharedScreenFeatures.end(), folder) !=
         kSharedScreenFeatures.end();
}

// One include of another feature folder's file: "path:line: includes target".
struct Arrow {
  std::string from;
  std::string to;
  std::string include;
};

// The includes of `sources` that reach from one feature folder into another, in file order.
std::vector<Arrow> featureArrows(const std::vector<Source>& sources) {
  std::vector<Arrow> arrows;
  for (const Source& source : sources) {
    const std::string from = featureOf(source.path);
    if (from.empty()) continue;
    std::istringstream lines(source.text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      const auto target = includedAppPath(line);
      if (!target) continue;
      const std::string to = featureOf(*target);
      if (to.empty() || to == from) continue;
      arrows.push_back(
          {from, to, source.path + ":" + std::to_string(number) + ": includes " + *target});
    }
  }
  return arrows;
}

// The folders that reach each other through `arrows`, each group of two or more folders sorted,
// as a map from a folder to its group's number.
std::map<std::string, int> cycleGroups(const std::vector<Arrow>& arrows) {
  std::map<std::string, std::set<std::string>> next;
  for (const Arrow& a : arrows) next[a.from].insert(a.to);
  std::map<std::string, int> index, low, group;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  int counter = 0, groups = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    onStack.insert(v);
    for (const std::string& w : next[v]) {
      if (!index.contains(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack.contains(w)) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    std::vector<std::string> members;
    for (std::string w; w != v;) {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      members.push_back(w);
    }
    if (members.size() < 2) return;
    for (const std::string& m : members) group[m] = groups;
    ++groups;
  };
  for (const auto& [v, _] : next) {
    if (!index.contains(v)) visit(v);
  }
  return group;
}

// The arrows of `arrows` whose two folders lie in one cycle, each folder pair once (its first
// include).
std::vector<Arrow> arrowsInCycles(const std::vector<Arrow>& arrows) {
  const std::map<std::string, int> group = cycleGroups(arrows);
  std::vector<Arrow> inCycles;
  std::set<std::pair<std::string, std::string>> seen;
  for (const Arrow& a : arrows) {
    const auto from = group.find(a.from);
    const auto to = group.find(a.to);
    if (from == group.end() || to == group.end() || from->second != to->second) continue;
    if (seen.insert({a.from, a.to}).second) inCycles.push_back(a);
  }
  return inCycles;
}

// The includes of a data feature's logic files that reach a screen: a page or widget of any
// feature, or a folder of the screen tier.
std::vector<std::string> dataTierFaults(const std::vector<Source>& sources) {
  std::vector<std::string> faults;
  for (const Source& source : sources) {
    if (!isLogicFile(source.path) || !isDataFeature(featureOf(source.path))) continue;
    std::istringstream lines(source.text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      const auto target = includedAppPath(line);
      if (!target) continue;
      const auto where = source.path + ":" + std::to_string(number) + ": includes " + *target;
      const std::string to = featureOf(*target);
      if (isScreenFile(*target)) {
        faults.push_back(where + ": a data feature's logic includes no page or widget");
      } else if (!to.empty() && !isDataFeature(to)) {
        faults.push_back(where + ": a data feature's logic includes no screen feature (" + to +
                         ")");
      }
    }
  }
  return faults;
}

// The arrows between the logic files' folders that close a cycle.
// The arrows in cycles of whole folders that `known` does not list, and those it lists that lie
// in no cycle any more.
std::vector<std::string> folderCycleFaults(const std::vector<Source>& sources) {
  std::vector<std::string> faults;
  for (const Arrow& a : arrowsInCycles(featureArrows(sources))) {
    faults.push_back(a.include + ": " + a.from + " -> " + a.to +
                     " closes an include cycle between feature folders");
  }
  return faults;
}

// The includes of a page or widget that reach another feature's page: a page opens another
// feature's page by its route, and a piece two features show lives in a widgets folder.
std::vector<std::string> pageIncludeFaults(const std::vector<Source>& sources) {
  std::vector<std::string> faults;
  for (const Source& source : sources) {
    if (!isScreenFile(source.path)) continue;
    const std::string from = featureOf(source.path);
    std::istringstream lines(source.text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      const auto target = includedAppPath(line);
      if (!target || !underFolder(*target, {"pages"})) continue;
      const std::string to = featureOf(*target);
      if (to.empty() || to == from) continue;
      faults.push_back(source.path + ":" + std::to_string(number) + ": includes " + *target +
                       ": a page or widget includes no other feature's page (" + to + ")");
    }
  }
  return faults;
}

// The includes of a screen feature's files that reach another screen feature's page or widget:
// a piece two screens show lives in a shared screen folder, a data feature or a kit.
std::vector<std::string> screenWidgetFaults(const std::vector<Source>& sources) {
  std::vector<std::string> faults;
  for (const Source& source : sources) {
    const std::string from = featureOf(source.path);
    if (from.empty() || isDataFeature(from)) continue;
    std::istringstream lines(source.text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      const auto target = includedAppPath(line);
      if (!target || !isScreenFile(*target)) continue;
      const std::string to = featureOf(*target);
      if (to.empty() || to == from || isDataFeature(to) || isSharedScreenFeature(to)) continue;
      faults.push_back(source.path + ":" + std::to_string(number) + ": includes " + *target +
                       ": a screen includes no other screen's page or widget (" + to +
                       " is not a shared screen folder)");
    }
  }
  return faults;
}

const std::vector<Source>& featureSources() {
  static const std::vector<Source> sources = [] {
    std::vector<Source> read;
    for (const std::string& path : test::appSourceFiles()) {
      if (path.starts_with("app/features/")) read.push_back({path, test::readSourceFile(path)});
    }
    return read;
  }();
  return sources;
}

std::string lines(const std::vector<std::string>& faults) {
  std::string report;
  for (const auto& fault : faults) report += fault + "\n";
  return report;
}

TEST(FeatureLayersTest, DataFeaturesLogicIncludesNoScreen) {
  ASSERT_GT(featureSources().size(), 100u) << "the features' sources were not found";
  const auto faults = dataTierFaults(featureSources());
  EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST(FeatureLayersTest, NoIncludeCycleJoinsFeatureFolders) {
  const auto faults = folderCycleFaults(featureSources());
  EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST(FeatureLayersTest, NoPageOrWidgetIncludesAnotherFeaturesPage) {
  const auto faults = pageIncludeFaults(featureSources());
  EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST(FeatureLayersTest, NoScreenIncludesAnotherScreensWidget) {
  const auto faults = screenWidgetFaults(featureSources());
  EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST(FeatureLayersTest, AScreenMayIncludeTheWidgetsOfDataAndSharedFoldersOnly) {
  const std::vector<Source> sources = {
      {"app/features/ema_scanner/pages/ema_page.cc",
       "#include \"app/features/stock/widgets/stock_chip.h\"\n"
       "#include \"app/features/market_views/widgets/desk_market_table.h\"\n"
       "#include \"app/features/ema_scanner/widgets/ema_card.h\"\n"
       "#include \"app/features/rsi_filter/models/rsi_models.h\"\n"
       "#include \"app/features/rsi_filter/widgets/rsi_card.h\"\n"},
      {"app/features/market_views/widgets/desk_market_table.cc",
       "#include \"app/features/watchlist/ui/star.h\"\n"},
      {"app/features/stock/widgets/stock_chip.cc",
       "#include \"app/features/charts/widgets/spark.h\"\n"},
  };
  // Another screen's models are its data and may be read; its widgets, and a shared folder's
  // reach into a screen, break the tier. A data feature's widget is judged by the data tier.
  EXPECT_EQ(screenWidgetFaults(sources),
            (std::vector<std::string>{
                "app/features/ema_scanner/pages/ema_page.cc:5: includes "
                "app/features/rsi_filter/widgets/rsi_card.h: a screen includes no other screen's "
                "page or widget (rsi_filter is not a shared screen folder)",
                "app/features/market_views/widgets/desk_market_table.cc:1: includes "
                "app/features/watchlist/ui/star.h: a screen includes no other screen's page or "
                "widget (watchlist is not a shared screen folder)"}));
}

TEST(FeatureLayersTest, TheIncludeThatBreaksATierIsNamed) {
  // The market's logic reads the stock data layer; a stock notifier that reads back closes a
  // cycle, a market model that reads a scanner's page reaches a screen, and a page and a widget
  // that read another feature's page close a folder cycle too.
  const std::vector<Source> sources = {
      {"app/features/market/models/summary.h",
       "#include \"app/features/stock/models/stock_model.h\"\n"
       "#include \"app/features/ema_scanner/pages/ema_page.h\"\n"},
      {"app/features/stock/notifiers/stock_notifier.cc",
       "#include \"app/features/stock/models/stock_model.h\"\n\n"
       "#include \"app/features/market/models/summary.h\"\n"},
      {"app/features/stock/pages/stock_page.cc",
       "#include \"app/features/stock/models/stock_model.h\"\n"},
      {"app/features/ema_scanner/pages/ema_page.cc",
       "#include \"app/features/stock/pages/stock_page.h\"\n"},
      {"app/features/ema_scanner/widgets/ema_card.cc",
       "#include \"app/features/ema_scanner/pages/ema_page.h\"\n"
       "#include \"app/features/stock/widgets/stock_chip.h\"\n"
       "#include \"app/features/stock/pages/stock_page.h\"\n"},
      {"app/features/news/models/story.cc",
       "#include \"app/features/market/models/summary.h\"\n"
       "#include \"app/features/desk_news/kit/desk_news_rules.h\"\n"},
  };
  EXPECT_EQ(dataTierFaults(sources),
            (std::vector<std::string>{
                "app/features/market/models/summary.h:2: includes "
                "app/features/ema_scanner/pages/ema_page.h: a data feature's logic includes no "
                "page or widget",
                "app/features/news/models/story.cc:2: includes "
                "app/features/desk_news/kit/desk_news_rules.h: a data feature's logic includes no "
                "screen feature (desk_news)"}));
  // Whole folders: market, stock and ema_scanner reach each other through pages too.
  EXPECT_EQ(folderCycleFaults(sources),
            (std::vector<std::string>{
                "app/features/market/models/summary.h:1: includes "
                "app/features/stock/models/stock_model.h: market -> stock closes an include cycle "
                "between feature folders",
                "app/features/market/models/summary.h:2: includes "
                "app/features/ema_scanner/pages/ema_page.h: market -> ema_scanner closes an "
                "include cycle between feature folders",
                "app/features/stock/notifiers/stock_notifier.cc:3: includes "
                "app/features/market/models/summary.h: stock -> market closes an include cycle "
                "between feature folders",
                "app/features/ema_scanner/pages/ema_page.cc:1: includes "
                "app/features/stock/pages/stock_page.h: ema_scanner -> stock closes an include "
                "cycle between feature folders"}));
  // A page or widget may include its own feature's pages and another feature's widgets, never
  // another feature's page; the market model's include of a page is the data tier's fault.
  EXPECT_EQ(pageIncludeFaults(sources),
            (std::vector<std::string>{
                "app/features/ema_scanner/pages/ema_page.cc:1: includes "
                "app/features/stock/pages/stock_page.h: a page or widget includes no other "
                "feature's page (stock)",
                "app/features/ema_scanner/widgets/ema_card.cc:3: includes "
                "app/features/stock/pages/stock_page.h: a page or widget includes no other "
                "feature's page (stock)"}));
}

// Where a source sizes the widget it has just set to one side (`sized(align(child, a), w, h)`):
// the size request goes on the child itself, so the child is stretched to the place and drawn as
// if never aligned (a right-hand figure drawn at its column's left, a pill stretched to its
// column). A smaller child held at one side of a fixed place is `ui::slot`; a place of a set
// size held at one side of a larger one is `align(sized(...))`.
std::vector<std::string> stretchedAlignmentFaults(const std::string& path,
                                                  const std::string& text) {
  static const std::regex nested(R"(\bsized\(\s*(ui::)?align\()");
  std::vector<std::string> faults;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), nested);
       it != std::sregex_iterator(); ++it) {
    const auto at = text.begin() + it->position();
    const int line = 1 + static_cast<int>(std::count(text.begin(), at, '\n'));
    faults.push_back(path + ":" + std::to_string(line) +
                     ": sized(align(...)) stretches the child to the place and loses its "
                     "alignment: hold it with ui::slot(child, width, alignment)");
  }
  return faults;
}

TEST(FeatureLayersTest, NoSourceSizesAWidgetItHasSetToOneSide) {
  const std::vector<std::string> faults = appSourceFaults(stretchedAlignmentFaults);
  EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST(FeatureLayersTest, ASizedAlignmentIsNamedWithItsFileAndLine) {
  const std::string text =
      "auto* a = ui::sized(ui::align(price, ui::Alignment::centerRight), 120, -1);\n"
      "auto* b = ui::slot(pill, 72, ui::Alignment::centerRight);\n"
      "auto* c = ui::align(ui::sized(panel, 280, -1), ui::Alignment::topLeft);\n"
      "auto* d = sized(\n    align(tag, Alignment::centerLeft), 52, -1);\n"
      "auto* e = ui::resized(ui::align(x, ui::Alignment::center), 1, 1);\n";
  EXPECT_EQ(stretchedAlignmentFaults("app/features/x/widgets/row.cc", text),
            (std::vector<std::string>{
                "app/features/x/widgets/row.cc:1: sized(align(...)) stretches the child to the "
                "place and loses its alignment: hold it with ui::slot(child, width, alignment)",
                "app/features/x/widgets/row.cc:4: sized(align(...)) stretches the child to the "
                "place and loses its alignment: hold it with ui::slot(child, width, alignment)"}));
}

}  // namespace
}  // namespace veltaro
