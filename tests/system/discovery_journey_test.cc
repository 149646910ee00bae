// The desktop discovery pages as a person uses them in the real program's 1280 px window with
// prices ticking: the trending list moved to a month, narrowed to profitable companies and to the
// top ten, another stock inspected; the hot list of one sector; the dividend leaderboard by yield
// and for an earlier fiscal year; then at 960 px, where a click previews the row in a dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// The symbol labels of the results table's rows, top to bottom: in each row, the first plain
// label (the rank before it is a figure).
std::vector<const ShownWidget*> rowSymbols(const WindowView& v) {
  std::vector<const ShownWidget*> out;
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    const ShownWidget& row = v.widgets[i];
    if (!row.hasState("table-row") || row.height <= 0) continue;
    for (std::size_t j = i + 1; j < v.widgets.size() && v.widgets[j].depth > row.depth; ++j) {
      if (v.widgets[j].type == "gtkmm__GtkLabel" && !v.widgets[j].text.empty()) {
        out.push_back(&v.widgets[j]);
        break;
      }
    }
  }
  return out;
}

std::string firstRow(const WindowView& v) {
  const auto rows = rowSymbols(v);
  return rows.empty() ? "" : rows.front()->text;
}

// The symbol whose inspector stands beside the results ("" when none does).
std::string inspected(const WindowView& v) {
  static const std::string kPrefix = "disco-inspector-";
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.name.rfind(kPrefix, 0) == 0) return w.name.substr(kPrefix.size());
  }
  return "";
}

// Whether the button around the label `text` (the first such label) shows as selected.
bool selectedOption(const WindowView& v, const std::string& text) {
  const ShownWidget* label = v.withText(text);
  if (label == nullptr) return false;
  for (auto it = v.widgets.rbegin(); it != v.widgets.rend(); ++it) {
    if (&*it != label) continue;
    for (auto up = it + 1; up != v.widgets.rend(); ++up) {
      if (up->type.find("Button") != std::string::npos && up->x <= label->x &&
          up->x + up->width >= label->x + label->width && up->y <= label->y &&
          up->y + up->height >= label->y + label->height)
        return up->hasState("selected");
    }
  }
  return false;
}

// The fiscal-year choice at `index` (0: the newest, the last year that ended in July), as
// "2024/2025" or, short, "2024/25".
std::string fiscalYear(int index, bool shortEnd) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int year = local.tm_year + 1900;
  const int end = (local.tm_mon + 1 >= 7 ? year : year - 1) - index;
  const std::string last = std::to_string(end);
  return std::to_string(end - 1) + "/" + (shortEnd ? last.substr(2) : last);
}

// Whether a list is still loading (its refresh shows a spinner while it does).
bool busy(const WindowView& v) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.type.find("GtkSpinner") != std::string::npos) return true;
  }
  return false;
}

// Whether the inspector standing beside the results shows `text` (its stock's sector, say).
bool inspectorShows(const WindowView& v, const std::string& text) {
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    const ShownWidget& box = v.widgets[i];
    if (box.width <= 0 || !box.name.starts_with("disco-inspector-")) continue;
    for (std::size_t j = i + 1; j < v.widgets.size() && v.widgets[j].depth > box.depth; ++j) {
      if (v.widgets[j].width > 0 && v.widgets[j].text == text) return true;
    }
  }
  return false;
}

// The figures of the column headed `heading`, top row first: in each row, the figure drawn
// nearest below the heading's middle.
std::vector<double> columnFigures(const WindowView& v, const std::string& heading) {
  std::vector<double> out;
  const ShownWidget* head = v.withText(heading);
  if (head == nullptr) return out;
  for (const ShownRow& r : v.tableRows()) {
    const ShownWidget* best = nullptr;
    const auto begin = v.widgets.begin() + (r.row - v.widgets.data());
    for (auto it = begin + 1; it != v.widgets.end() && it->depth > r.row->depth; ++it) {
      if (!it->isLabel() || it->text.empty() ||
          !std::isdigit(static_cast<unsigned char>(
              it->text.front() == '-' && it->text.size() > 1 ? it->text[1] : it->text.front())))
        continue;
      if (best == nullptr ||
          std::abs(it->centreX() - head->centreX()) < std::abs(best->centreX() - head->centreX()))
        best = &*it;
    }
    if (best == nullptr) return {};
    out.push_back(std::strtod(best->text.c_str(), nullptr));
  }
  return out;
}

bool modalShown(const WindowView& v) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.hasState("modal")) return true;
  }
  return false;
}

// Every row's symbol shows whole (the table scrolls sideways before it cuts one).
::testing::AssertionResult symbolsWhole(const WindowView& v) {
  const auto rows = rowSymbols(v);
  if (rows.empty()) return ::testing::AssertionFailure() << "no rows\n" << RealApp::describe(v);
  for (const ShownWidget* s : rows) {
    if (s->hasState("ellipsized")) {
      return ::testing::AssertionFailure()
             << "'" << s->text << "' cut to " << s->width << " px of " << s->stateValue("natural");
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(DiscoveryJourney, TrendingHotAndDividendListsWithTheirInspectorsAsPricesTick) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "500"}});
  const std::string failure =
      app.signUp("Kiran Rai", "kiran@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  WindowView v;
  // 1280 px with the rail open leaves the page about 1044 px: the inspector stands beside.
  app.resize(1280, 800);

  // Trending: two weeks of all stocks at first, the first row inspected.
  app.request("push /trending-stocks");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        // (Once the home it came from has faded out.)
        return v.withText("Market pulse") == nullptr &&
               v.withText("30 trending stocks") != nullptr &&
               v.withText("Last 2 weeks") != nullptr && v.withText("Breakdown") != nullptr &&
               !inspected(v).empty() && inspected(v) == firstRow(v);
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  v = app.view();
  EXPECT_TRUE(selectedOption(v, "All stocks"));
  EXPECT_TRUE(symbolsWhole(v));
  // The period reloads at once; a quick scan applies its filters.
  ASSERT_TRUE(app.clickUntil(
      "1M", [](const WindowView& v) { return v.withText("Last month") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Profitable",
      [](const WindowView& v) {
        return selectedOption(v, "Profitable") && !selectedOption(v, "All stocks") &&
               !rowSymbols(v).empty();
      },
      kStepMs, &v))
      << RealApp::describe(v);
  // "Show top" waits for "Show results".
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "10", [](const WindowView& v) { return v.withText("30 trending stocks") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Show results",
      [](const WindowView& v) {
        return v.withText("10 trending stocks") != nullptr && rowSymbols(v).size() == 10;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_TRUE(selectedOption(v, "Profitable"));
  EXPECT_NE(v.withText("Last month"), nullptr);
  // Another row's click moves the inspector to it.
  ASSERT_TRUE(app.waitForPaint(v));
  v = app.view();
  const std::string second = rowSymbols(v).at(1)->text;
  ASSERT_TRUE(app.clickRow([&second](const std::vector<ShownRow>&) { return second; },
                           [&second](const WindowView& v) {
                             return inspected(v) == second && v.withText("Breakdown") != nullptr;
                           },
                           kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(v.location, "/trending-stocks");
  EXPECT_TRUE(symbolsWhole(v));
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-desk-trending-1280"), 50);

  // Hot: the day's most traded, then one sector's.
  app.request("push /hot-trending-stocks");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Breakdown") == nullptr &&
               v.withText("10 most traded stocks") != nullptr &&
               v.withText("Share of top 10") != nullptr && inspected(v) == firstRow(v);
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "All sectors", [](const WindowView& v) { return v.named("desk-dropdown-menu") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  // The sector's list has loaded once the refresh has settled and the stock inspected, its
  // first, is itself a hydropower (the day's most traded may be one too).
  ASSERT_TRUE(app.clickUntil(
      "Hydropower",
      [](const WindowView& v) {
        return v.named("desk-dropdown-menu") == nullptr && v.withText("All sectors") == nullptr &&
               !busy(v) && !firstRow(v).empty() && inspected(v) == firstRow(v) &&
               inspectorShows(v, "Hydropower") && v.withText("Share of top 10") != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-desk-hot-hydropower-1280"), 50);

  // The dividend leaderboard: by total at first, then by yield, then an earlier fiscal year.
  app.request("push /dividend-leaderboard");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withText("Share of top 10") == nullptr &&
               v.withTextEndingWith(" companies") != nullptr && v.withText("Latest") != nullptr &&
               v.withText("History") != nullptr && inspected(v) == firstRow(v);
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  // By yield the rows run from the highest yield down (the top one may lead by total too).
  ASSERT_TRUE(app.clickUntil(
      "Yield",
      [](const WindowView& v) {
        const std::vector<double> yields = columnFigures(v, "Yield %");
        return !busy(v) && yields.size() >= 2 && std::is_sorted(yields.rbegin(), yields.rend()) &&
               inspected(v) == firstRow(v);
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  // The second choice, as the dropdown names it and as the leaderboard reports it.
  const std::string option = "FY " + fiscalYear(1, false), reported = "FY " + fiscalYear(1, true);
  ASSERT_TRUE(app.clickUntil(
      "Latest", [](const WindowView& v) { return v.named("desk-dropdown-menu") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      option,
      [&](const WindowView& v) {
        return v.named("desk-dropdown-menu") == nullptr && v.withText(option) != nullptr &&
               v.withText(reported) != nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        return v.withTextEndingWith(" companies") != nullptr && !rowSymbols(v).empty() &&
               inspected(v) == firstRow(v);
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(v.withText("0 companies"), nullptr);
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-desk-dividends-1280"), 50);

  // At 960 px there is no room beside the results: a click previews the row in a dialog.
  app.resize(960, 800);
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return inspected(v).empty() && rowSymbols(v).size() > 2; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  v = app.view();
  const std::string third = rowSymbols(v).at(2)->text;
  ASSERT_TRUE(app.clickRow(
      [&third](const std::vector<ShownRow>&) { return third; },
      [](const WindowView& v) { return modalShown(v) && v.withText("History") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(v.location, "/dividend-leaderboard");
  ASSERT_TRUE(app.waitForPaint(v));
  EXPECT_GT(app.screenshot("journey-desk-dividend-preview-960"), 50);
  app.key("Escape");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return !modalShown(v); }, kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_EQ(app.problems(), "");
}

}  // namespace
}  // namespace veltaro::test
