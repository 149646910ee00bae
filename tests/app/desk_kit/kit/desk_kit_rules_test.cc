#include "app/desk_kit/kit/desk_kit_rules.h"

#include <gtest/gtest.h>

#include "app/desk_kit/kit/desk_hover_look.h"

namespace veltaro {
namespace {

TEST(DeskKitRulesTest, UnmeasuredColumnsShareWhatFixedColumnsLeave) {
  EXPECT_EQ(deskFitColumnWidths(600, {{100, 1}, {std::nullopt, 1}, {std::nullopt, 3}}).widths,
            (std::vector<double>{100, 125, 375}));
  // Fixed columns wider than the table leave nothing (never less) to share, and it scrolls.
  const auto narrow = deskFitColumnWidths(150, {{100, 1}, {100, 1}, {std::nullopt, 2}});
  EXPECT_EQ(narrow.widths, (std::vector<double>{100, 100, 0}));
  EXPECT_TRUE(narrow.scrolls);
  EXPECT_EQ(narrow.total, 200);
}

// Columns fitted from what their header and cells measure.
TEST(DeskKitRulesTest, ColumnsFitTheirContent) {
  const DeskColumnWidth symbol{.flex = 2, .symbol = true};
  const DeskColumnWidth name{.flex = 3};
  struct Case {
    const char* what;
    double offered;
    std::vector<DeskColumnWidth> columns;
    std::vector<DeskColumnContent> contents;
    std::vector<double> widths;
    bool scrolls;
  };
  const std::vector<Case> cases = {
      {"room: shared columns split the rest by flex",
       500,
       {symbol, name, {.width = 100}},
       {{60, 60}, {90, 20}, {70, 70}},
       {160, 240, 100},
       false},
      {"a share below the content: the column keeps its content, the others share the rest",
       500,
       {symbol, name, {.width = 100}},
       {{200, 200}, {90, 20}, {70, 70}},
       {200, 200, 100},
       false},
      {"a fixed column narrower than its content grows to it (no overlap)",
       400,
       {symbol, {.width = 60}},
       {{80, 80}, {96, 96}},
       {304, 96},
       false},
      {"tight: a fixed column's room beside its content goes before any text is cut",
       300,
       {symbol, name, {.width = 100}},
       {{90, 90}, {140, 20}, {60, 60}},
       {90, 140, 70},
       false},
      {"tighter: the names are cut, the symbols never",
       240,
       {symbol, name, {.width = 100}},
       {{90, 90}, {140, 20}, {60, 60}},
       {90, 90, 60},
       false},
      {"a symbol column gives up its names after the other shared columns",
       200,
       {symbol, name, {.width = 100}},
       {{130, 70}, {140, 20}, {60, 60}},
       {120, 20, 60},
       false},
      {"too narrow: every column at its least, and the table scrolls",
       150,
       {symbol, name, {.width = 100}},
       {{90, 90}, {140, 20}, {60, 60}},
       {90, 20, 60},
       true},
      {"a shared column keeps its least width",
       100,
       {{.min = 50}, {.width = 80}},
       {{10, 10}, {0, 0}},
       {50, 80},
       true},
      {"without shared columns the rest stays empty",
       500,
       {{.width = 100}, {.width = 100}},
       {{40, 40}, {120, 120}},
       {100, 120},
       false},
  };
  for (const Case& c : cases) {
    const DeskColumnFit fit = deskFitColumnWidths(c.offered, c.columns, c.contents);
    ASSERT_EQ(fit.widths.size(), c.widths.size()) << c.what;
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      EXPECT_NEAR(fit.widths[i], c.widths[i], 1e-6) << c.what << ", column " << i;
    }
    EXPECT_EQ(fit.scrolls, c.scrolls) << c.what;
    double sum = 0;
    for (double w : fit.widths) sum += w;
    EXPECT_NEAR(fit.total, sum, 1e-6) << c.what;
    // Never less than a cell's least width, never more than offered unless it scrolls.
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      EXPECT_GE(fit.widths[i] + 1e-6, c.contents[i].minimum) << c.what;
    }
    if (!fit.scrolls) {
      EXPECT_LE(fit.total, c.offered + 1e-6) << c.what;
    }
  }
}

TEST(DeskKitRulesTest, SymbolBadges) {
  EXPECT_EQ(deskSymbolBadgeText("ABCD"), "AB");
  EXPECT_EQ(deskSymbolBadgeText("abc"), "AB");
  EXPECT_EQ(deskSymbolBadgeText("A"), "A");
  EXPECT_EQ(deskSymbolBadgeText(""), "?");
  // 'A' + 'B' + 'C' + 'D' = 266, 266 mod 8 = 2.
  EXPECT_EQ(deskSymbolBadgeColor("ABCD"), Color::hex(0x7C3AED));
  EXPECT_EQ(deskSymbolBadgeColor("ABCD"), deskSymbolBadgeColor(std::string("AB") + "CD"));
  EXPECT_EQ(deskSymbolBadgeColor(""), Color::hex(0x009E72));
}

TEST(DeskKitRulesTest, SkeletonBarsVaryPerRow) {
  EXPECT_EQ(deskSkeletonUpperBar(0), 70);
  EXPECT_EQ(deskSkeletonUpperBar(1), 83);
  EXPECT_EQ(deskSkeletonUpperBar(2), 96);
  EXPECT_EQ(deskSkeletonLowerBar(0), 110);
  EXPECT_EQ(deskSkeletonLowerBar(1), 139);
  EXPECT_EQ(deskSkeletonLowerBar(2), 168);
}

TEST(DeskKitRulesTest, FreshnessText) {
  EXPECT_EQ(deskFreshnessText(true, "2:15 PM"), "Live · 2:15 PM");
  EXPECT_EQ(deskFreshnessText(true, ""), "Live");
  EXPECT_EQ(deskFreshnessText(false, "Dec 16"), "Dec 16");
  EXPECT_EQ(deskFreshnessText(false, ""), "");
}

TEST(DeskKitRulesTest, SegmentedScalesDownOnlyWhenItDoesNotFit) {
  EXPECT_EQ(deskSegmentedScale(4, 40, true, std::nullopt), 1);
  EXPECT_EQ(deskSegmentedScale(4, 40, true, 400), 1);             // 4 * 62 + 4 = 252
  EXPECT_NEAR(deskSegmentedScale(4, 80, true, 206), 0.5, 1e-9);   // 4 * 102 + 4 = 412
  EXPECT_NEAR(deskSegmentedScale(2, 70, false, 102), 0.5, 1e-9);  // 2 * 100 + 4 = 204
}

TEST(DeskKitRulesTest, NumberFieldText) {
  EXPECT_EQ(deskNumberParse("0.50"), 0.5);
  EXPECT_EQ(deskNumberParse("5."), 5.0);
  EXPECT_EQ(deskNumberParse(".5"), 0.5);
  EXPECT_EQ(deskNumberParse(""), std::nullopt);
  EXPECT_EQ(deskNumberParse("."), std::nullopt);
  EXPECT_EQ(deskNumberParse("1.2.3"), std::nullopt);
  EXPECT_EQ(deskNumberText(2.5, true), "2.5");
  EXPECT_EQ(deskNumberText(5, true), "5.0");
  EXPECT_EQ(deskNumberText(5, false), "5");
  EXPECT_EQ(deskNumberText(2.5, false), "2.5");  // shown as given, not rounded
  EXPECT_EQ(deskNumberText(std::nullopt, true), "");
  const DeskNumberRule decimal{.decimal = true};
  const DeskNumberRule upTo500{.min = 1, .max = 500};
  // Typed text that already reads as the echoed value stays as typed.
  EXPECT_EQ(deskNumberSync("0.50", 0.5, 0.5, decimal), "0.50");
  EXPECT_EQ(deskNumberSync("5.", 2.0, 5.0, decimal), "5.");
  EXPECT_EQ(deskNumberSync("5", 5.0, 7.0, decimal), "7.0");
  EXPECT_EQ(deskNumberSync("5", 5.0, std::nullopt, decimal), "");
  // A refused text reads as none: the page echoing none back leaves it as typed.
  EXPECT_EQ(deskNumberSync("-3", 3.0, std::nullopt, upTo500), "-3");
  EXPECT_EQ(deskNumberSync("9999", 20.0, std::nullopt, upTo500), "9999");
}

TEST(DeskKitRulesTest, NumberFieldTakesWhatItsRuleAllowsAndNamesTheRuleElse) {
  const DeskNumberRule whole{};
  const DeskNumberRule decimal{.decimal = true};
  const DeskNumberRule signedDecimal{.decimal = true, .negative = true};
  const DeskNumberRule upTo500{.min = 1, .max = 500};
  const DeskNumberRule upTo500Required{.min = 1, .max = 500, .required = true};
  const DeskNumberRule clamped{.decimal = true, .min = 0, .max = 500, .clamp = true};
  const DeskNumberRule atMost10{.decimal = true, .negative = true, .max = 10};
  const DeskNumberRule price{.decimal = true, .places = 2};
  const DeskNumberRule abovePct{.decimal = true, .above = 0};
  const DeskNumberRule aboveUpTo50{.decimal = true, .max = 50, .clamp = true, .above = 0};
  const DeskNumberRule aboveClampFrom{
      .decimal = true, .min = 0.5, .max = 10, .clamp = true, .above = 0};
  const std::string wholeRule = "Enter a whole number of 0 or more";
  const std::string decimalRule = "Enter a number of 0 or more";
  const std::string bounded = "Enter a whole number between 1 and 500";
  struct Case {
    std::string text;
    DeskNumberRule rule;
    std::optional<double> value;
    bool valid;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", whole, std::nullopt, true, ""},
      {"   ", decimal, std::nullopt, true, ""},
      {"", upTo500Required, std::nullopt, false, bounded},
      {"12", whole, 12, true, ""},
      {" 12 ", whole, 12, true, ""},  // pasted with spaces around
      {"12.5", decimal, 12.5, true, ""},
      {"12.5", whole, std::nullopt, false, wholeRule},
      {"12.0", whole, 12, true, ""},
      {"5.", decimal, 5, true, ""},
      {".5", decimal, 0.5, true, ""},
      {".", decimal, std::nullopt, false, decimalRule},
      {"12.3.4", decimal, std::nullopt, false, decimalRule},
      {"-3", whole, std::nullopt, false, wholeRule},
      {"-3", upTo500, std::nullopt, false, bounded},
      {"-12.5", signedDecimal, -12.5, true, ""},
      {"-0", signedDecimal, 0, true, ""},
      {"-", signedDecimal, std::nullopt, false, "Enter a number"},
      {"--5", signedDecimal, std::nullopt, false, "Enter a number"},
      {"+5", decimal, std::nullopt, false, decimalRule},
      {"-12.5e3", signedDecimal, std::nullopt, false, "Enter a number"},
      {"1e99", decimal, std::nullopt, false, decimalRule},
      {"1 000", whole, std::nullopt, false, wholeRule},
      {"12abc", whole, std::nullopt, false, wholeRule},
      {"Rs 12", decimal, std::nullopt, false, decimalRule},
      // Grouped as the app writes figures, or by thousands; commas anywhere else are refused.
      {"1,000", whole, 1000, true, ""},
      {"1,234.50", decimal, 1234.5, true, ""},
      {"12,34,567", whole, 1234567, true, ""},
      {"1,234,567.25", decimal, 1234567.25, true, ""},
      {"-1,234.5", signedDecimal, -1234.5, true, ""},
      {"1,2", whole, std::nullopt, false, wholeRule},
      {",123", whole, std::nullopt, false, wholeRule},
      {"1,234,", whole, std::nullopt, false, wholeRule},
      {"1,,234", whole, std::nullopt, false, wholeRule},
      {"1,234,56", whole, std::nullopt, false, wholeRule},
      {"123,45,678", whole, std::nullopt, false, wholeRule},
      {"1,23,4567", whole, std::nullopt, false, wholeRule},
      {"1.234,5", decimal, std::nullopt, false, decimalRule},
      {"1e309", decimal, std::nullopt, false, decimalRule},
      {"0", upTo500, std::nullopt, false, bounded},
      {"1", upTo500, 1, true, ""},
      {"500", upTo500, 500, true, ""},
      {"501", upTo500, std::nullopt, false, bounded},
      {"9999", upTo500, std::nullopt, false, bounded},
      {"11", atMost10, std::nullopt, false, "Enter a number of 10 or less"},
      {"-1000", atMost10, -1000, true, ""},
      // A clamp takes the bound and says so; the text stays as typed.
      {"600", clamped, 500, true, "Taken as 500, the most allowed"},
      {"250.5", clamped, 250.5, true, ""},
      {"-5", clamped, std::nullopt, false, "Enter a number between 0 and 500"},
      // A price: paisa at the finest.
      {"12.34", price, 12.34, true, ""},
      {"12.345", price, std::nullopt, false,
       "Enter a number of 0 or more, with at most 2 decimals"},
      // An exclusive bound refuses the bound itself and is never clamped to.
      {"0", abovePct, std::nullopt, false, "Enter a number above 0"},
      {"0.00", abovePct, std::nullopt, false, "Enter a number above 0"},
      {"-3", abovePct, std::nullopt, false, "Enter a number above 0"},
      {"0.01", abovePct, 0.01, true, ""},
      {"0", aboveUpTo50, std::nullopt, false, "Enter a number above 0 and up to 50"},
      {"80", aboveUpTo50, 50, true, "Taken as 50, the most allowed"},
      // With a clamp, a least bound over the exclusive one takes what lies between them.
      {"0.2", aboveClampFrom, 0.5, true, "Taken as 0.5, the least allowed"},
      {"0", aboveClampFrom, std::nullopt, false, "Enter a number above 0 and up to 10"},
  };
  for (const Case& c : cases) {
    const DeskNumberRead read = deskNumberRead(c.text, c.rule);
    EXPECT_EQ(read.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(read.valid, c.valid) << '"' << c.text << '"';
    EXPECT_EQ(read.message, c.message) << '"' << c.text << '"';
  }
  EXPECT_EQ(deskNumberRuleText({.decimal = true, .min = 0.5, .max = 2.5}),
            "Enter a number between 0.5 and 2.5");
  EXPECT_EQ(deskNumberRuleText({.negative = true, .min = -5}),
            "Enter a whole number of -5 or more");
  // A least number over the exclusive bound is the one named.
  EXPECT_EQ(deskNumberRuleText({.min = 5, .above = 0}), "Enter a whole number of 5 or more");
  EXPECT_EQ(deskNumberRuleText({.negative = true, .above = -1}), "Enter a whole number above -1");
  const DeskNumberRule atLeast10{.min = 10, .clamp = true};
  EXPECT_EQ(deskNumberRead("3", atLeast10),
            (DeskNumberRead{.value = 10, .message = "Taken as 10, the least allowed"}));
}

// Every kind of figure has one rule wherever it is typed: the same text reads the same, never
// rounded or clamped, and a text beyond the kind's bounds is refused with them named.
TEST(DeskKitRulesTest, EachKindOfFigureHasOneRule) {
  struct Case {
    DeskFigure figure;
    std::string text;
    std::optional<double> value;
    std::string message;
  };
  const std::string price = "Enter a number between 0.01 and 10,00,000, with at most 2 decimals";
  const std::string units = "Enter a whole number between 1 and 10,00,00,00,000";
  const std::string percent = "Enter a number between 0 and 100, with at most 2 decimals";
  const std::string days = "Enter a whole number between 1 and 3,650";
  const std::string money =
      "Enter a number between 0 and 10,00,00,00,00,000, with at most 2 decimals";
  const std::vector<Case> cases = {
      {DeskFigure::price, "1,234.50", 1234.5, ""},
      {DeskFigure::price, "0.01", 0.01, ""},
      {DeskFigure::price, "10,00,000", 1e6, ""},
      {DeskFigure::price, "1000000.01", std::nullopt, price},
      {DeskFigure::price, "99999999999999", std::nullopt, price},
      {DeskFigure::price, "0", std::nullopt, price},
      {DeskFigure::price, "-5", std::nullopt, price},
      {DeskFigure::price, "12.345", std::nullopt, price},
      {DeskFigure::price, "12.3.4", std::nullopt, price},
      {DeskFigure::price, "1e309", std::nullopt, price},
      {DeskFigure::price, "", std::nullopt, ""},
      {DeskFigure::units, "1,234", 1234, ""},
      {DeskFigure::units, "12.5", std::nullopt, units},
      {DeskFigure::units, "1,234.50", std::nullopt, units},
      {DeskFigure::units, "-5", std::nullopt, units},
      {DeskFigure::units, "0", std::nullopt, units},
      {DeskFigure::units, "abc", std::nullopt, units},
      {DeskFigure::units, "10000000000", 1e10, ""},
      {DeskFigure::units, "10000000001", std::nullopt, units},
      {DeskFigure::percent, "12.5", 12.5, ""},
      {DeskFigure::percent, "100.01", std::nullopt, percent},
      {DeskFigure::days, "14", 14, ""},
      {DeskFigure::days, "14.5", std::nullopt, days},
      {DeskFigure::days, "3651", std::nullopt, days},
      {DeskFigure::money, "5,00,000.75", 500000.75, ""},
      {DeskFigure::money, "2000000000000", std::nullopt, money},
  };
  for (const Case& c : cases) {
    const DeskNumberRead read = deskNumberRead(c.text, deskFigureRule(c.figure));
    EXPECT_EQ(read.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(read.valid, c.message.empty()) << '"' << c.text << '"';
    EXPECT_EQ(read.message, c.message) << '"' << c.text << '"';
  }
  // An empty field of a required figure is refused with the same line.
  EXPECT_EQ(deskNumberRead(" ", deskFigureRule(DeskFigure::units, true)).message, units);
}

TEST(DeskKitRulesTest, SplitViewPanesFollowTheWidth) {
  const DeskSplitShape shape{.hasDetail = true};
  const auto narrow = deskSplitLayout(700, shape);
  EXPECT_FALSE(narrow.showSide);
  EXPECT_FALSE(narrow.showDetail);
  EXPECT_EQ(narrow.body, 700);
  const auto mid = deskSplitLayout(1000, shape);
  EXPECT_TRUE(mid.showSide);
  EXPECT_FALSE(mid.showDetail);
  EXPECT_EQ(mid.body, 1000 - 264 - 5);
  const auto wide = deskSplitLayout(1200, shape);
  EXPECT_TRUE(wide.showDetail);
  EXPECT_EQ(wide.body, 1200 - 264 - 5 - 1 - 360);
  EXPECT_TRUE(deskSplitLayout(0, DeskSplitShape{.sideMinWidth = 0}).showSide);
  EXPECT_FALSE(deskSplitLayout(1179, shape).showDetail);
  EXPECT_TRUE(deskSplitLayout(1180, shape).showDetail);
  // A body whose content needs more than the rest: the side pane narrows to its least; the
  // detail pane keeps its width rule, and a body still short of room takes what is left.
  struct Case {
    double width, bodyMin;
    bool detail;
    double side, body;
  };
  const Case squeezed[] = {
      {1000, 750, false, 245, 750},  // the side narrows
      {1000, 800, false, 220, 775},  // to its least, no further
      {1300, 669, true, 264, 670},   // room to spare: as without the body's need
      {1300, 700, true, 234, 700},   // the side narrows beside the detail
      {1300, 720, true, 220, 714},   // the side narrows to its least; the detail stays
      {1300, 1100, true, 220, 714},  // the detail stays whatever the body asks
  };
  for (const Case& c : squeezed) {
    SCOPED_TRACE(std::to_string(c.width) + " px, body of " + std::to_string(c.bodyMin));
    const auto layout =
        deskSplitLayout(c.width, DeskSplitShape{.hasDetail = true, .bodyMinWidth = c.bodyMin});
    EXPECT_TRUE(layout.showSide);
    EXPECT_EQ(layout.showDetail, c.detail);
    EXPECT_EQ(layout.side, c.side);
    EXPECT_EQ(layout.body, c.body);
  }
  EXPECT_EQ(deskSplitDrag(400, 100, 220, 420), 420);
  EXPECT_EQ(deskSplitDrag(420, -10, 220, 420), 410);
  EXPECT_EQ(deskSplitDrag(230, -100, 220, 420), 220);
}

// A list and its reader: the reader takes the rest unless its content needs more, when the list
// gives way down to its least width, and no further.
TEST(DeskKitRulesTest, ListPanesGiveTheReaderItsLeastWidth) {
  struct Case {
    double width, listWidth, listLeast, readerMin;
    double list, reader;
  } cases[] = {
      {1000, 400, 300, 0, 400, 600},     // the reader needs nothing: the page's width
      {1000, 400, 300, 600, 400, 600},   // it fits exactly
      {1000, 400, 300, 650, 350, 650},   // the list narrows for the reader
      {1000, 400, 300, 800, 300, 700},   // to its least, no further: the reader takes the rest
      {600, 400, 450, 500, 400, 200},    // a least above the page's width leaves the list as is
      {300, 400, 300, 200, 300, 0},      // narrower than the list's width: the list takes it
      {1000, 400, 0, 2000, 0, 1000},     // a list with no least gives all it has
      {0, 400, 300, 200, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " px, reader of " + std::to_string(c.readerMin));
    const DeskListPanesLayout layout = deskListPanesLayout(
        c.width,
        {.listWidth = c.listWidth, .listLeast = c.listLeast, .readerMinWidth = c.readerMin});
    EXPECT_EQ(layout.list, c.list);
    EXPECT_EQ(layout.reader, c.reader);
  }
}

TEST(DeskKitRulesTest, RangeBarPosition) {
  EXPECT_EQ(deskRangePosition(100, 200, 150), 0.5);
  EXPECT_EQ(deskRangePosition(100, 200, 250), 1);
  EXPECT_EQ(deskRangePosition(100, 200, 50), 0);
  EXPECT_EQ(deskRangePosition(100, 100, 100), 0.5);
}

TEST(DeskHoverLookTest, FillFollowsTheStatesThatCount) {
  const DeskPalette& p = DeskPalette::dark();
  const DeskHoverLook tap{.hasTap = true, .color = p.neutralFill()};
  EXPECT_EQ(tap.fill(p, false, false, false), p.neutralFill());
  EXPECT_EQ(tap.fill(p, true, false, false), p.hover);
  EXPECT_EQ(tap.fill(p, false, true, false), p.hover);
  EXPECT_EQ(tap.fill(p, true, false, true), p.pressed);
  // Without a tap action, the pointer changes nothing.
  const DeskHoverLook rightOnly{.hasTap = false};
  EXPECT_EQ(rightOnly.fill(p, true, true, true), Color::transparent());
  EXPECT_FALSE(rightOnly.ring(true));
  // Selection wins over everything.
  const DeskHoverLook sel{.selected = true, .hasTap = true};
  EXPECT_EQ(sel.fill(p, true, true, true), p.selected());
  const DeskHoverLook off{.enabled = false, .hasTap = true};
  EXPECT_FALSE(off.interactive());
}

}  // namespace
}  // namespace veltaro
