// The new-style portfolio as a person goes through it at the desktop width, with the market open
// and prices ticking: a portfolio made, renamed and recoloured through its pencil, a buy and a sell
// typed in, the holdings sorted from the side pane's menu (which stays usable while prices come
// in), a holdings file imported, and the portfolio deleted. One program start; each step with real
// key and pointer events.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

std::string describe(const WindowView& v) {
  return RealApp::describe(v);
}

// The first widget with that text lying inside the widget named `container`.
const ShownWidget* textInside(const WindowView& v, const std::string& container,
                              const std::string& text) {
  const ShownWidget* box = v.named(container);
  if (box == nullptr) return nullptr;
  for (const auto& w : v.widgets) {
    if (w.text == text && w.width > 0 && w.x >= box->x && w.y >= box->y &&
        w.x + w.width <= box->x + box->width && w.y + w.height <= box->y + box->height) {
      return &w;
    }
  }
  return nullptr;
}

// The holdings table's symbols from top to bottom.
std::vector<std::string> tableOrder(const WindowView& v, const std::vector<std::string>& symbols) {
  std::vector<std::pair<int, std::string>> rows;
  for (const std::string& s : symbols) {
    if (const ShownWidget* w = textInside(v, "holdings-table", s)) rows.push_back({w->y, s});
  }
  std::sort(rows.begin(), rows.end());
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.second);
  return out;
}

// The colour of the screen at (x, y) of the window, from a screenshot.
std::uint32_t pixelAt(RealApp& app, const std::string& name, int x, int y) {
  app.screenshot(name);
  GdkPixbuf* pixels = gdk_pixbuf_new_from_file(
      (outputDir() + "/screenshots/system-" + name + ".png").c_str(), nullptr);
  if (pixels == nullptr) return 0;
  const guchar* p = gdk_pixbuf_read_pixels(pixels) + y * gdk_pixbuf_get_rowstride(pixels) +
                    x * gdk_pixbuf_get_n_channels(pixels);
  const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  g_object_unref(pixels);
  return rgb;
}

// A pause of `ms` in which nothing is asked of the window but its description.
void pause(RealApp& app, int ms) {
  app.waitFor([](const WindowView&) { return false; }, ms);
}

class Journey {
 public:
  explicit Journey(RealApp& app) : app_(app) {}

  ::testing::AssertionResult click(const std::string& target,
                                   const std::function<bool(const WindowView&)>& ok) {
    if (app_.clickUntil(target, ok, kStepMs, &v_)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "clicking '" << target << "' did nothing\n"
                                         << describe(v_);
  }
  ::testing::AssertionResult shows(const std::string& nameOrText) {
    return click(nameOrText, [nameOrText](const WindowView& v) {
      return v.named(nameOrText) != nullptr || v.withText(nameOrText) != nullptr;
    });
  }
  ::testing::AssertionResult waitFor(const std::function<bool(const WindowView&)>& ok,
                                     const std::string& what) {
    if (app_.waitFor(ok, kStepMs, &v_)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no " << what << "\n" << describe(v_);
  }
  // Types into a field, replacing what it holds (as a person does: select all, type).
  ::testing::AssertionResult type(const std::string& field, const std::string& text) {
    app_.waitForPaint(app_.view());
    WindowView now = app_.view();
    const ShownWidget* w = now.field(field);
    if (w == nullptr) return ::testing::AssertionFailure() << "no field " << field;
    const int x = w->centreX(), y = w->centreY();
    for (int round = 0; round < 3; ++round) {
      app_.click(x, y);
      if (!app_.waitFor(
              [&](const WindowView& v) {
                const ShownWidget* f = v.field(field);
                return f != nullptr && f->focused;
              },
              3000)) {
        continue;
      }
      app_.key("ctrl+a");
      app_.typeText(text);
      if (app_.waitFor(
              [&](const WindowView& v) {
                const ShownWidget* f = v.field(field);
                return f != nullptr && f->value == text;
              },
              5000, &v_)) {
        return ::testing::AssertionSuccess();
      }
    }
    return ::testing::AssertionFailure()
           << "the field " << field << " does not hold " << text << "\n"
           << describe(v_);
  }
  // Waits until the widget named `name` stays where it is.
  ::testing::AssertionResult settled(const std::string& name) {
    int x = -1, y = -1;
    auto still = [&](const WindowView& v) {
      const ShownWidget* w = v.named(name);
      if (w == nullptr) return false;
      const bool same = w->x == x && w->y == y;
      x = w->x;
      y = w->y;
      return same;
    };
    return waitFor(still, name + " in place");
  }
  // One transaction typed into the transaction sheet.
  ::testing::AssertionResult transaction(const std::string& kind, const std::string& symbol,
                                         const std::string& units, const std::string& price) {
    auto r = click("portfolio-add",
                   [](const WindowView& v) { return v.named("save-transaction") != nullptr; });
    if (!r) return r;
    // The sheet slides in: a click while it moves lands on what lies under it.
    if (!(r = settled("type-" + kind))) return r;
    if (!(r = click("type-" + kind, [](const WindowView&) { return true; }))) return r;
    if (!(r = click("choose-stock",
                    [](const WindowView& v) { return v.field("Symbol or company") != nullptr; }))) {
      return r;
    }
    if (!(r = type("Symbol or company", symbol))) return r;
    if (!(r = click("picker-" + symbol, [](const WindowView& v) {
            return v.field("units") != nullptr && v.field("Symbol or company") == nullptr;
          }))) {
      return r;
    }
    if (!(r = type("units", units)) || !(r = type("price", price))) return r;
    // The sheet is taller than the window: its button lies below, as far as the wheel goes.
    if (const ShownWidget* f = v_.field("price")) app_.scroll(f->centreX(), f->centreY(), 10);
    return click("save-transaction",
                 [](const WindowView& v) { return v.named("save-transaction") == nullptr; });
  }

  const WindowView& view() const { return v_; }

 private:
  RealApp& app_;
  WindowView v_;
};

TEST(PortfolioJourney, MakeEditTradeSortAndDelete) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "300"}});
  const std::string failure =
      app.signUp("Asha Rai", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  Journey j(app);

  // A new portfolio.
  ASSERT_TRUE(j.click("rail-portfolio", [](const WindowView& v) {
    return v.withText("Create portfolio") != nullptr;
  }));
  ASSERT_TRUE(j.click("Create portfolio",
                      [](const WindowView& v) { return v.field("portfolio-name") != nullptr; }));
  ASSERT_TRUE(j.type("portfolio-name", "long term"));
  ASSERT_TRUE(j.click("save-portfolio", [](const WindowView& v) {
    return v.named("edit-portfolio-long term") != nullptr;
  }));
  EXPECT_NE(j.view().withText("Long Term"), nullptr) << describe(j.view());

  // Renamed and recoloured through its pencil; a blank name cannot be saved.
  ASSERT_TRUE(j.click("edit-portfolio-long term", [](const WindowView& v) {
    return v.withText("Edit portfolio") != nullptr && v.named("delete-portfolio") != nullptr;
  }));
  ASSERT_TRUE(j.type("portfolio-name", "   "));
  app.key("Return");
  pause(app, 500);
  ASSERT_TRUE(j.waitFor([](const WindowView& v) { return v.withText("Edit portfolio") != nullptr; },
                        "editor kept open on a blank name"));
  ASSERT_TRUE(j.type("portfolio-name", "family"));
  const std::string blue = "swatch-" + std::to_string(0x3B82F6);
  ASSERT_TRUE(j.shows(blue));
  ASSERT_TRUE(j.click(blue, [](const WindowView&) { return true; }));
  ASSERT_TRUE(j.click("save-portfolio", [](const WindowView& v) {
    return v.named("edit-portfolio-family") != nullptr && v.withText("Edit portfolio") == nullptr;
  }));
  {
    // The row's dot is drawn in the new colour.
    const ShownWidget* row = j.view().named("portfolio-row-family");
    ASSERT_NE(row, nullptr);
    app.waitForPaint(j.view());
    const std::uint32_t dot = pixelAt(app, "portfolio-recoloured", row->x + 15, row->centreY());
    EXPECT_EQ(dot, 0x3B82F6u) << std::hex << dot;
  }

  // A buy of two stocks and a sell, typed in.
  ASSERT_TRUE(j.transaction("Buy", "SHBB", "20", "400"));
  ASSERT_TRUE(j.waitFor([](const WindowView& v) { return v.named("holdings-table") != nullptr; },
                        "holdings table"));
  ASSERT_TRUE(j.transaction("Buy", "NTIN", "10", "300"));
  ASSERT_TRUE(j.transaction("Sell", "SHBB", "5", "420"));
  const std::vector<std::string> symbols = {"SHBB", "NTIN"};
  ASSERT_TRUE(j.waitFor([&](const WindowView& v) { return tableOrder(v, symbols).size() == 2; },
                        "two holdings"));

  // Sorted by name from the side pane's menu, A to Z, then Z to A; the order holds while prices
  // are pushed.
  ASSERT_TRUE(j.click(
      "sort-menu", [](const WindowView& v) { return v.named("desk-dropdown-menu") != nullptr; }));
  // A person reads the menu while prices come in: it stays open and whole.
  {
    const long long seen = j.view().count("market:market-summary");
    ASSERT_TRUE(
        j.waitFor([&](const WindowView& v) { return v.count("market:market-summary") >= seen + 4; },
                  "pushes"));
  }
  {
    const ShownWidget* stock = textInside(j.view(), "desk-dropdown-menu", "Stock");
    ASSERT_NE(stock, nullptr) << describe(j.view());
    app.click(stock->centreX(), stock->centreY());
  }
  ASSERT_TRUE(j.waitFor(
      [&](const WindowView& v) {
        return textInside(v, "sort-menu", "Stock") != nullptr &&
               tableOrder(v, symbols) == std::vector<std::string>{"NTIN", "SHBB"};
      },
      "table sorted A to Z"));
  ASSERT_TRUE(j.click("sort-direction", [&](const WindowView& v) {
    return tableOrder(v, symbols) == std::vector<std::string>{"SHBB", "NTIN"};
  }));
  const long long pushes = j.view().count("market:market-summary");
  ASSERT_TRUE(
      j.waitFor([&](const WindowView& v) { return v.count("market:market-summary") >= pushes + 6; },
                "pushes"));
  EXPECT_EQ(tableOrder(j.view(), symbols), (std::vector<std::string>{"SHBB", "NTIN"}));
  EXPECT_NE(textInside(j.view(), "sort-menu", "Stock"), nullptr) << describe(j.view());

  // A holdings export imported from a file, picked in the toolkit's own file chooser: its four
  // stocks join the table.
  ASSERT_TRUE(j.click("Import",
                      [](const WindowView& v) { return v.withText("MeroShare file") != nullptr; }));
  ASSERT_TRUE(j.click("MeroShare file", [](const WindowView& v) {
    return v.named("choose-import-file") != nullptr;
  }));
  ASSERT_TRUE(j.settled("choose-import-file"));
  // The path pasted into the chooser's location field, as a person does (typed, its completion
  // of each folder's name could land between the keys on a busy machine); again if the chooser
  // had not taken the keys yet.
  const std::string file = sourceDir() + "/data/import-samples/meroshare-holdings.csv";
  auto previewed = [](const WindowView& v) {
    return v.withText("4 stocks in the file") != nullptr;
  };
  bool chosen = false;
  for (int round = 0; round < 3 && !chosen; ++round) {
    if (!app.waitForWindow("Choose an export file", 1000)) {
      ASSERT_TRUE(j.click("choose-import-file", [&](const WindowView&) {
        return app.waitForWindow("Choose an export file", 3000);
      }));
    }
    app.key("ctrl+l");
    app.key("ctrl+a");
    app.pasteText(file);
    app.key("Return");
    chosen = app.waitFor(previewed, 8000);
    if (!chosen) app.screenshot("portfolio-import-not-taken-" + std::to_string(round));
  }
  ASSERT_TRUE(j.waitFor(previewed, "the file's preview"));
  ASSERT_TRUE(j.click("confirm-import", [](const WindowView& v) {
    return v.withText("Imported 4 stocks successfully.") != nullptr;
  }));
  const std::vector<std::string> imported = {"SHBB", "NTIN", "PAMC", "ZAO"};
  ASSERT_TRUE(j.waitFor([&](const WindowView& v) { return tableOrder(v, imported).size() == 4; },
                        "four holdings"));

  // Deleted, after the question; the page is back to no portfolios.
  ASSERT_TRUE(j.click("edit-portfolio-family",
                      [](const WindowView& v) { return v.named("delete-portfolio") != nullptr; }));
  ASSERT_TRUE(j.click("delete-portfolio", [](const WindowView& v) {
    return v.withText("Delete \"Family\"?") != nullptr;
  }));
  ASSERT_TRUE(j.click("Delete", [](const WindowView& v) {
    return v.withText("No portfolios") != nullptr && v.named("portfolio-row-family") == nullptr;
  }));
  EXPECT_TRUE(app.running());
}

// The Smart Portfolio of the same transactions at 1280 and 900 px with prices ticking: every
// holding's row is whole in the table beside its symbol, and a row opens the stock page.
TEST(PortfolioJourney, SmartPortfolioRowsAreWholeAtBothWidths) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "300"}});
  const std::string failure =
      app.signUp("Asha Rai", "asha@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;
  Journey j(app);
  ASSERT_TRUE(j.click("rail-portfolio", [](const WindowView& v) {
    return v.withText("Create portfolio") != nullptr;
  }));
  ASSERT_TRUE(j.click("Create portfolio",
                      [](const WindowView& v) { return v.field("portfolio-name") != nullptr; }));
  ASSERT_TRUE(j.type("portfolio-name", "main"));
  ASSERT_TRUE(j.click("save-portfolio", [](const WindowView& v) {
    return v.named("edit-portfolio-main") != nullptr;
  }));
  ASSERT_TRUE(j.transaction("Buy", "SHBB", "20", "400"));
  ASSERT_TRUE(j.waitFor([](const WindowView& v) { return v.named("holdings-table") != nullptr; },
                        "holdings table"));
  ASSERT_TRUE(j.transaction("Buy", "NTIN", "10", "300"));

  app.request("go /smart-portfolio");
  auto whole = [](const WindowView& v, const std::string& name, const std::string& inside) {
    const ShownWidget* w = v.named(name);
    const ShownWidget* box = v.named(inside);
    return w != nullptr && box != nullptr && w->height >= 40 && w->y >= box->y &&
           w->y + w->height <= box->y + box->height;
  };
  for (int width : {1280, 900}) {
    app.resize(width, 800);
    ASSERT_TRUE(j.waitFor(
        [&](const WindowView& v) {
          for (const char* s : {"SHBB", "NTIN"}) {
            if (!whole(v, std::string("holding-row-") + s, "holding-figures") ||
                !whole(v, std::string("holding-symbol-") + s, "holding-symbols")) {
              return false;
            }
          }
          return true;
        },
        "both holdings whole at " + std::to_string(width) + " px"));
    app.screenshot("smart-portfolio-" + std::to_string(width));
  }
  ASSERT_TRUE(j.click("holding-row-NTIN", [](const WindowView& v) {
    return v.named("holdings-table") == nullptr && v.withText("NTIN") != nullptr;
  }));
}

}  // namespace
}  // namespace veltaro::test
