// The desktop kit in light and dark, saved for review under
// test-output/screenshots as desk_gallery_*.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Puts a finished widget under a small heading, 8 px apart, and leaves 20 px below it so that
// sections stacked in one column stay apart. The palette is looked up at each call, so this has to
// run once the tester for the wanted theme exists.
Gtk::Widget* section(const std::string& title, Gtk::Widget* body) {
  const DeskPalette& p = DeskPalette::of();
  return ui::column(
      {ui::text(title, DeskText::overline(p).weight(600)), ui::gap(8), body, ui::gap(20)});
}

// Wraps each column in ui::expanded so that the columns share the page's width, and paints the
// palette's canvas colour behind them. On an 1100 px page with two columns, 20 px of padding on
// both sides and the 24 px between them leave 1036 px to share.
Gtk::Widget* canvas(ui::Children columns) {
  ui::Children cols;
  for (auto* c : columns) cols.push_back(ui::expanded(c));
  return ui::box(
      ui::padding(ui::row(cols, {.spacing = 24, .cross = ui::CrossAxis::start}), Insets::all(20)),
      BoxStyle{.color = DeskPalette::of().canvas});
}

// Gathers the display-only pieces, with sample values picked to reach their different cases. The
// local rows are built first and handed to section() at the end, where the order of the lists
// decides the order on the page.
Gtk::Widget* textsAndStates() {
  const DeskPalette& p = DeskPalette::of();
  auto* type = ui::column({
      ui::text("Display 26", DeskText::display(p)),
      ui::text("Heading one", DeskText::h1(p)),
      ui::text("Heading two", DeskText::h2(p)),
      ui::text("Title text", DeskText::title(p)),
      ui::text("Body text reads like this.", DeskText::body(p)),
      ui::text("Muted body text", DeskText::bodyMuted(p)),
      ui::text("Label text", DeskText::label(p)),
      ui::text("Caption text", DeskText::caption(p)),
      ui::text("OVERLINE", DeskText::overline(p)),
      ui::text(DeskFormat::price(1234567.891), DeskText::number(p)),
      ui::text(DeskFormat::rupees(123456789), DeskText::numberLarge(p)),
      ui::text(DeskFormat::whole(2345678), DeskText::numberHero(p, p.gain)),
  });
  // One pill for each kind of change: up, down, exactly zero and no value at all. Zero and nullopt
  // are separate inputs, since a stock that did not move is not the same as one without a figure.
  // The last pill turns compact off to show the larger form beside the others.
  auto* pills =
      ui::row({DeskChangePill{.value = 2.34}.build(), DeskChangePill{.value = -1.2}.build(),
               DeskChangePill{.value = 0.0}.build(), DeskChangePill{.value = std::nullopt}.build(),
               DeskChangePill{.value = 5.5, .compact = false}.build()},
              {.spacing = 8});
  auto* changes =
      ui::row({DeskChangeText{.value = 12.5}.build(),
               DeskChangeText{.value = -1.5, .percent = true}.build(),
               DeskCount{.count = 42, .emphasized = true}.build(), DeskCount{.count = 7}.build()},
              {.spacing = 12});
  // Sizes step down from 36 to 24 px to show how the badge scales, and one symbol is given in
  // lower case among the upper-case ones. The freshness pills cover both values of live.
  auto* badges = ui::row({DeskSymbolBadge{.symbol = "NABIL", .size = 36}.build(),
                          DeskSymbolBadge{.symbol = "HIDCL", .size = 32}.build(),
                          DeskSymbolBadge{.symbol = "upper", .size = 28}.build(),
                          DeskSymbolBadge{.symbol = "", .size = 24}.build(),
                          DeskLiveDot{.color = p.gain, .size = 6}.build(),
                          DeskFreshness{.live = true, .label = "2:15 PM"}.build(),
                          DeskFreshness{.live = false, .label = "Dec 16"}.build()},
                         {.spacing = 10});
  // The first two stats share the free width, while the third is held to 90 px. Its figure has 18
  // characters, which leaves 5 px for each, so this is the case where a value has to fit a slot
  // that is tight for it.
  auto* stats = ui::row(
      {ui::expanded(DeskStat{.label = "TURNOVER", .value = DeskFormat::rupees(4.56e9)}.build()),
       ui::expanded(DeskStat{.label = "NEPSE",
                             .value = "2,745.32",
                             .sub = "+12.40 (0.45%)",
                             .subColor = p.gain,
                             .large = true}
                        .build()),
       ui::sized(
           DeskStat{.label = "SHRUNK", .value = "Rs 12,34,56,789.00", .align = DeskStat::Align::end}
               .build(),
           90, -1)},
      {.spacing = 16});
  auto* skeleton = ui::column(
      {DeskSkeleton{.width = 160, .height = 24}.build(), ui::gap(8), DeskSkeleton::rows(3)});
  // Both placeholders are in their compact form, side by side. Their callbacks are empty because
  // the gallery only takes pictures and never taps; they are still passed so that the widgets have
  // an action to show.
  auto* empty =
      ui::row({ui::expanded(DeskEmpty{.icon = "search",
                                      .title = "No matches",
                                      .message = "Try another symbol or clear the filters.",
                                      .actionLabel = "Clear filters",
                                      .onAction = [] {},
                                      .compact = true}
                                .build()),
               ui::expanded(DeskError{.onRetry = [] {}, .compact = true}.build())});
  return canvas({ui::column({section("TEXT STYLES", type), section("CHANGE", pills),
                             section("FIGURES", changes)}),
                 ui::column({section("BADGES AND FRESHNESS", badges), section("STATS", stats),
                             section("LOADING", skeleton), section("EMPTY AND ERROR", empty)})});
}

// Gathers the interactive pieces in fixed states. Nothing here reacts to input: every callback is
// empty, so a selection stays as written below and each picture shows the same state.
Gtk::Widget* controls() {
  const DeskPalette& p = DeskPalette::of();
  // "Disabled" and "Primary off" differ from the live buttons by having no onPressed; no separate
  // flag marks them as disabled. Giving them a callback, even an empty one, would lose those two
  // states from the picture.
  auto* buttons = ui::column(
      {ui::row({DeskButton{.label = "Open stock",
                           .onPressed = [] {},
                           .icon = desk_icons::kOpen,
                           .primary = true}
                    .build(),
                DeskButton{.label = "Export", .onPressed = [] {}, .icon = "download"}.build(),
                DeskButton{.label = "Disabled"}.build(),
                DeskButton{.label = "Primary off", .primary = true}.build(),
                DeskButton{.label = "Large", .onPressed = [] {}, .primary = true, .compact = false}
                    .build()},
               {.spacing = 8}),
       ui::gap(10),
       ui::row(
           {DeskIconButton{.icon = desk_icons::kRefresh, .onPressed = [] {}, .tooltip = "Refresh"}
                .build(),
            DeskIconButton{.icon = desk_icons::kWatchlist,
                           .onPressed = [] {},
                           .tooltip = "Add to watchlist",
                           .active = true}
                .build(),
            DeskIconButton{.icon = "bell", .tooltip = "Inert"}.build(),
            DeskLinkButton{.label = "View all", .onPressed = [] {}, .icon = desk_icons::kViewAll}
                .build(),
            DeskKeyHint{.keys = "Ctrl K"}.build(),
            DeskSwitch{.value = true, .onChanged = [](bool) {}}.build(),
            DeskSwitch{.value = false, .onChanged = [](bool) {}}.build()},
           {.spacing = 8})});
  // The selection is given by value, not by position: "bank" picks the second entry. The entries
  // vary on purpose, with and without icon, subtitle and colour, so that rows of different make-up
  // can be compared for alignment. Counts are numbers here, while the chips below pass theirs as
  // text.
  auto* options = DeskOptionList<std::string>{
      .options = {{.value = "all", .label = "All sectors", .count = 231LL, .icon = "layers"},
                  {.value = "bank",
                   .label = "Commercial Banks",
                   .subtitle = "20 listed banks",
                   .count = 20LL,
                   .color = p.info},
                  {.value = "hydro", .label = "Hydropower", .count = 96LL, .color = p.gain}},
      .selected = "bank",
      .onSelect = [](const std::string&) {
      }}.build();
  // Unlike the option list, this takes a set of selected values, so 1 and 2 are both on at once.
  // One of them carries a count and the other an icon and a colour, which shows the selected look
  // over different contents.
  auto* chips = DeskChipWrap<int>{
      .options = {{.value = 1, .label = "Gainers", .count = std::string("120")},
                  {.value = 2, .label = "Losers", .icon = desk_icons::kFalling, .color = p.loss},
                  {.value = 3, .label = "Unchanged"},
                  {.value = 4, .label = "52W high", .subtitle = "Near the yearly high"}},
      .selected = {1, 2},
      .onToggle = [](const int&) {
      }}.build();
  auto* dropdown = DeskDropdown<int>{.options = {{.value = 1, .label = "Turnover"},
                                                 {.value = 2, .label = "Volume"}},
                                     .selected = 1,
                                     .onChanged = [](const int&) {},
                                     .icon = "arrow-up-down"}
                       .build();
  // The control holds plain values and asks labelOf for the text of each one. Here the values are
  // their own labels; the two controls below use numbers and look their names up.
  auto* seg = DeskSegmented<std::string>{.values = {"1D", "1M", "3M", "1Y"},
                                         .selected = "1M",
                                         .labelOf = [](const std::string& s) { return s; },
                                         .onChanged = [](const std::string&) {}}
                  .build();
  auto* segWide =
      DeskSegmented<int>{.values = {0, 1, 2},
                         .selected = 0,
                         .labelOf =
                             [](const int& i) {
                               // The value doubles as the index, so values may hold only 0 to 2
                               // while there are three names; operator[] does not check the range.
                               // The lambda's return type is deduced as std::string, so the name
                               // is copied out before the temporary vector is destroyed.
                               return std::vector<std::string>{"Table", "Heatmap", "Chart"}[i];
                             },
                         .onChanged = [](const int&) {},
                         .dense = false}
          .build();
  // A narrow filter pane: the control scales down as one block.
  auto* segNarrow = ui::scroll(DeskSegmented<int>{.values = {0, 1, 2, 3},
                                                  .selected = 2,
                                                  .labelOf =
                                                      [](const int& i) {
                                                        // The same lookup with four names, so the values run
                                                        // from 0 to 3. The long words make the control's
                                                        // natural width large compared with the 220 px it is
                                                        // given below.
                                                        return std::vector<std::string>{
                                                            "Accumulation", "Distribution",
                                                            "Neutral", "Everything"}[i];
                                                      },
                                                  .onChanged = [](const int&) {}}
                                   .build(),
                               {.vertical = false, .horizontal = true});
  // ui::scroll hands back a plain widget, so the cast is needed to reach the scrolling settings,
  // and it is null if the widget is of another kind.
  if (auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(segNarrow)) {
    // Without this the scrolled window could ask for the full natural width of its child, and the
    // narrow case would not come about. The minimum of 220 px then sets the width it asks for.
    sw->set_propagate_natural_width(false);
    sw->set_min_content_width(220);
  }
  // GTK's default alignment is to fill, which would let the column stretch this to its own width
  // and undo the 220 px above.
  segNarrow->set_halign(Gtk::ALIGN_START);
  // Starts with text in it, so that the first field is shown filled in. The second search field
  // gets a controller of its own; sharing this one would put the same text in both.
  auto search = std::make_shared<TextController>("nab");
  // The fields come in pairs, one filled and one left without a value so that its hint can show.
  // The number callbacks take an optional, which lets a field report that it holds no number
  // instead of reporting zero.
  auto* fields = ui::column(
      {DeskSearchField{.controller = search,
                       .hint = "Search",
                       .trailing = DeskKeyHint{.keys = "Ctrl F"}.build()}
           .build(),
       ui::gap(10),
       DeskSearchField{.controller = std::make_shared<TextController>(), .hint = "Search stocks"}
           .build(),
       ui::gap(10),
       ui::row({ui::expanded(DeskNumberField{.label = "Target price",
                                             .hint = "0.00",
                                             .value = 438.9,
                                             .onChanged = [](std::optional<double>) {},
                                             .decimal = true,
                                             .suffix = "Rs"}
                                 .build()),
                ui::expanded(DeskNumberField{
                    .label = "Quantity", .hint = "10", .onChanged = [](std::optional<double>) {}}
                                 .build())},
               {.spacing = 12})});
  return canvas(
      {ui::column(
           {section("BUTTONS", buttons), section("OPTION LIST", options), section("CHIPS", chips)}),
       ui::column({section("DROPDOWN", ui::row({dropdown})),
                   section("SEGMENTED", ui::column({ui::row({seg}), ui::gap(8), ui::row({segWide}),
                                                    ui::gap(8), segNarrow})),
                   section("FIELDS", fields)})});
}

// One table row. The figures are optional because a listed stock may have none for the day; the
// symbol and the name are expected in every row.
struct Quote {
  std::string symbol;
  std::string name;
  std::optional<double> ltp;
  std::optional<double> change;
  std::optional<double> turnover;
};

// Each row brings a case: gains, losses, a change of exactly zero, a name too long for most
// columns, and API with no figures at all. The rows are not in order of change (1.84, -2.31, 0.0,
// 4.12, none, -0.42), so the table's own sorting is visible in the picture.
std::vector<Quote> quotes() {
  return {{"NABIL", "Nabil Bank Limited", 512.4, 1.84, 2.35e8},
          {"HIDCL", "Hydroelectricity Investment and Development Company", 212.0, -2.31, 9.8e7},
          {"NICA", "NIC Asia Bank", 402.5, 0.0, 5.1e7},
          {"UPPER", "Upper Tamakoshi Hydropower", 188.9, 4.12, 1.2e9},
          {"API", "Api Power Company", std::nullopt, std::nullopt, std::nullopt},
          {"NTC", "Nepal Telecom", 905.0, -0.42, 3.3e7}};
}

// Returns the description of the table, not a built widget, so that a caller can still alter it
// before build(), as tables() does with the rows. Pass true where the table should be as tall as
// its rows, and false where its parent gives it a height to fill.
DeskTable<Quote> quoteTable(bool shrinkWrap) {
  const DeskPalette& p = DeskPalette::of();
  // The fixed columns take 170 + 100 + 100 + 110 = 480 px, and Company, the one column with flex,
  // gets its width from what is left. initialSort counts columns from zero, so 3 is Change;
  // inserting a column before it means raising that number. Company has no sortKey, so it offers
  // nothing to sort by.
  return DeskTable<Quote>{
      .columns = {{.label = "Symbol",
                   .width = 170,
                   .sortKey = [](const Quote& q) { return DeskSortKey{q.symbol}; },
                   .cell =
                       [&p](const Quote& q) {
                         // The cells capture p by reference and run when the table calls them,
                         // which can be after quoteTable() has returned. The palette that p refers
                         // to therefore has to outlive the table.
                         return ui::row({DeskSymbolBadge{.symbol = q.symbol, .size = 26}.build(),
                                         ui::gap(8), ui::text(q.symbol, DeskText::title(p))});
                       }},
                  {.label = "Company",
                   .flex = 2,
                   .cell =
                       [&p](const Quote& q) { return ui::text(q.name, DeskText::bodyMuted(p)); }},
                  {.label = "LTP",
                   .width = 100,
                   .numeric = true,
                   .sortKey = [](const Quote& q) -> std::optional<DeskSortKey> {
                     // A missing price gives no key instead of zero, which would rank the stock as
                     // the cheapest. The lambda spells out its return type because nullopt and
                     // DeskSortKey are different types and could not be deduced together.
                     if (!q.ltp) return std::nullopt;
                     return DeskSortKey{*q.ltp};
                   },
                   .cell =
                       [&p](const Quote& q) {
                         // The optional goes to the formatter as it is, so the row without a price
                         // needs no branch here.
                         return ui::text(DeskFormat::price(q.ltp), DeskText::number(p));
                       }},
                  {.label = "Change",
                   .width = 100,
                   .numeric = true,
                   .sortKey = [](const Quote& q) -> std::optional<DeskSortKey> {
                     if (!q.change) return std::nullopt;
                     return DeskSortKey{*q.change};
                   },
                   .cell = [](const Quote& q) { return DeskChangePill{.value = q.change}.build(); },
                   .tooltip = "Change since the previous close"},
                  {.label = "Turnover",
                   .width = 110,
                   .numeric = true,
                   .sortKey = [](const Quote& q) -> std::optional<DeskSortKey> {
                     if (!q.turnover) return std::nullopt;
                     return DeskSortKey{*q.turnover};
                   },
                   .cell =
                       [&p](const Quote& q) {
                         return ui::text(DeskFormat::rupees(q.turnover), DeskText::number(p));
                       }}},
      .rows = quotes(),
      .onTap = [](const Quote&) {},
      .rowHeight = 44,
      .shrinkWrap = shrinkWrap,
      .initialSort = 3,
      .isSelected = [](const Quote& q) { return q.symbol == "HIDCL"; }};
}

// Shows the same table twice in one full-width column, once with rows and once without, each
// inside a panel with a different header.
Gtk::Widget* tables() {
  const DeskPalette& p = DeskPalette::of();
  auto* panel = DeskPanel{.title = "Top movers",
                          .eyebrow = "NEPSE",
                          .subtitle = "Sorted by change, highest first",
                          .onViewAll = [] {},
                          .child = quoteTable(true).build(),
                          .padding = Insets::only(0, 4, 8, 4)}
                    .build();
  // Clearing the rows after the fact keeps the columns, the sort and the selection rule, so the
  // second panel shows what this very table looks like with no data.
  auto emptyTable = quoteTable(true);
  emptyTable.rows.clear();
  auto* empty = DeskPanel{.title = "Alerts",
                          .actions = {DeskIconButton{.icon = desk_icons::kRefresh,
                                                     .onPressed = [] {},
                                                     .tooltip = "Refresh",
                                                     .size = 28,
                                                     .iconSize = 15}
                                          .build()},
                          .child = emptyTable.build(),
                          .padding = Insets::only(0, 4, 4, 4)}
                    .build();
  (void)p;
  return canvas({ui::column({panel, ui::gap(16), empty})});
}

// Puts the kit together as a whole tool page, with filters, results and a detail pane, to show how
// the parts sit next to each other at full size.
Gtk::Widget* toolPage() {
  const DeskPalette& p = DeskPalette::of();
  auto* filters1 =
      DeskPaneSection{
          .title = "SECTOR",
          .child = ui::column(
              {DeskPaneItem{
                   .label = "All sectors", .icon = "layers", .selected = true, .onTap = [] {}}
                   .build(),
               DeskPaneItem{.label = "Commercial Banks",
                            .icon = "landmark",
                            .onTap = [] {},
                            .trailing = DeskCount{.count = 20}.build(),
                            .subtitle = "20 listed"}
                   .build(),
               DeskPaneItem{.label = "Hydropower", .icon = "zap", .onTap = [] {}}.build()})}
          .build();
  // The selected 5 is a value from the list, not an index, and labelOf turns it into "5D".
  auto* filters2 =
      DeskPaneSection{.title = "TIMEFRAME",
                      .child = ui::row({DeskSegmented<int>{
                          .values = {1, 5, 20},
                          .selected = 5,
                          .labelOf = [](const int& d) { return std::to_string(d) + "D"; },
                          .onChanged = [](const int&) {}}
                                            .build()})}
          .build();
  // Not shrink-wrapped, because here the height comes from outside: ui::expanded gives the panel
  // what the header leaves, and expand passes it on to the table.
  auto table = quoteTable(false);
  // The subtitle's count is fixed text that matches the six rows of quotes(), so change the two
  // together.
  auto* body = ui::column(
      {DeskResultsHeader{.title = "Results",
                         .subtitle = "6 stocks · as of Dec 16",
                         .actions = {DeskFreshness{.live = true, .label = "2:15 PM"}.build()}}
           .build(),
       ui::expanded(
           DeskPanel{.child = table.build(), .padding = Insets::all(4), .expand = true}.build())});
  auto* detail = ui::padding(ui::column({ui::text("Detail pane", DeskText::h2(p)), ui::gap(6),
                                         ui::text("The quick view of the selected stock sits here.",
                                                  DeskText::bodyMuted(p))}),
                             Insets::all(16));
  // The footer has an onApply but canApply is false, which shows it in the state where there is
  // nothing to apply.
  return DeskToolLayout{
      .title = "Stock screener",
      .icon = DeskToolIcon{.icon = "scan-search"}.build(),
      .actions = {DeskIconButton{
                      .icon = desk_icons::kRefresh, .onPressed = [] {}, .tooltip = "Refresh"}
                      .build(),
                  DeskButton{.label = "Export", .onPressed = [] {}}.build()},
      .filters = {filters1, filters2},
      .filterFooter = DeskFilterFooter{
          .onReset = [] {}, .onApply = [] {}, .canApply = false, .applyLabel = "Show results"}
                          .build(),
      .body = body,
      .detail = detail}
      .build();
}

// Holds a function instead of a widget, because every page is built anew for each theme, under the
// tester that shows it. The name becomes part of the picture's file name, so two pages with one
// name would overwrite each other.
struct Page {
  std::string name;
  int width, height;
  Gtk::Widget* (*build)();
};

TEST(DeskGallery, EveryPageInLightAndDark) {
  // gtk_settings_get_default() gives null when there is no default screen, so a tester is created
  // before the settings are touched.
  test::UiTester warmup;
  // With animations on, a picture could catch a transition halfway and differ from run to run. The
  // setting belongs to the whole process, not to one tester.
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
  const std::vector<Page> pages = {{"states", 1100, 760, &textsAndStates},
                                   {"controls", 1100, 620, &controls},
                                   {"tables", 900, 640, &tables},
                                   {"tool", 1280, 720, &toolPage}};
  // Two themes times four pages makes eight pictures, such as desk_gallery_states_light and
  // desk_gallery_tool_dark.
  for (bool dark : {false, true}) {
    for (const auto& page : pages) {
      // The tester has to come before page.build(), because the page functions read the palette
      // while they build.
      test::UiTester t({.width = page.width, .height = page.height, .dark = dark});
      t.mount(page.build());
      t.settle();
      // Checks only that a picture came out; its look is not compared with anything. EXPECT lets
      // the remaining pages run after a failure, and the setting below is still put back.
      EXPECT_FALSE(t.screenshot("desk_gallery_" + page.name + (dark ? "_dark" : "_light")).empty());
    }
  }
  // Turned on again for the tests that run later in the same process.
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
}

}  // namespace
}  // namespace veltaro
