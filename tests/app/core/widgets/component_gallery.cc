/*
 * Supplies the gallery as a list of names, sizes and builder functions, and nothing is built until
 * a caller runs a builder. Each builder makes sample components from data fixed in the code, wraps
 * them in titled sections and hands the columns to one common page frame. States that normally
 * need a user, such as a hovered chart, a failed field or a running refresh, are set going while
 * the page is built, so a still picture can show them.
 */
#include "tests/app/core/widgets/component_gallery.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/custom_line_chart.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/festive_decorations.h"
#include "app/core/widgets/festive_kite.h"
#include "app/core/widgets/range_slider.h"
#include "app/core/widgets/running_bar.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/core/widgets/state_views.h"
#include "app/core/widgets_logic/table_sort.h"

namespace veltaro::test {
namespace {

// Puts the title 8 above the body and leaves 20 below it, so sections stack in a plain column
// without any spacing of their own. The body goes in as it is: one that needs a set height has to
// be wrapped in ui::sized by the caller.
Gtk::Widget* section(const std::string& title, Gtk::Widget* body) {
  return ui::column({ui::text(title, AppTextStyle::text12SemiBold().textTertiary()), ui::gap(8),
                     body, ui::gap(20)});
}

// Wraps each column in ui::expanded, so callers pass bare columns. On the 1100 wide controls page,
// two columns have 1100 - 2 * 20 - 24 = 1036 to share. Aligning at the start keeps a short column
// at the top beside a taller one. The background colour is read during this call, so the theme has
// to be chosen before a builder runs.
Gtk::Widget* page(ui::Children columns) {
  ui::Children cols;
  for (auto* c : columns) cols.push_back(ui::expanded(c));
  return ui::box(
      ui::padding(ui::row(cols, {.spacing = 24, .cross = ui::CrossAxis::start}), Insets::all(20)),
      BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* controlsPage() {
  // The action decides whether a button is live: an empty lambda counts as an action, while {}
  // leaves the button without one and gives the disabled look. Swapping one for the other changes
  // which state the gallery shows. The loading sample keeps its action, so its look comes from the
  // loading flag and not from being disabled.
  auto* buttons = ui::column(
      {
          ui::row({ui::expanded(appButton(
                       "Primary", [] {}, ButtonType::primary)),
                   ui::expanded(appButton(
                       "Secondary", [] {}, ButtonType::secondary))},
                  {.spacing = 12}),
          ui::row({ui::expanded(appButton(
                       "Outline", [] {}, ButtonType::outline)),
                   ui::expanded(appButton(
                       "Text", [] {}, ButtonType::text))},
                  {.spacing = 12}),
          ui::row({ui::expanded(appButton("Disabled", {}, ButtonType::primary)),
                   ui::expanded(appButton("Disabled", {}, ButtonType::secondary))},
                  {.spacing = 12}),
          ui::row({ui::expanded(customButton({.label = "Custom",
                                              .onPressed = [] {},
                                              .icon = "plus",
                                              .height = 44,
                                              .width = kFullWidth})),
                   ui::expanded(customButton({.label = "Loading",
                                              .onPressed = [] {},
                                              .height = 44,
                                              .width = kFullWidth,
                                              .loading = true}))},
                  {.spacing = 12}),
          appCtaButton({.label = "Start paper trading",
                        .onPressed = [] {},
                        .leadingIcon = "rocket",
                        .trailingIcon = "arrow-right"}),
          ui::row({appCtaButton({.label = "Compact", .onPressed = [] {}, .compact = true}),
                   ui::gap(12), kiteFab([] {})}),
      },
      {.spacing = 12});
  // The two key and value tiles differ in length on purpose of the picture: a long key beside a
  // long amount, then a short pair. The amounts are finished text, commas included; nothing here
  // formats them.
  auto* containers = ui::column(
      {
          customAppBar({.title = "Live market",
                        .subtitle = "NEPSE index",
                        .actions = {ui::icon("search", 20, AppColors::textPrimary())}}),
          customContainer(ui::text("A container with the default look",
                                   AppTextStyle::text14Regular().textPrimary())),
          customTitleWidget("TOP GAINERS", "Stocks that rose the most today"),
          premiumRibbonWidget("PREMIUM", "crown", "Research for members"),
          keyValueTile("Market capitalisation of the company", "Rs 4,52,10,000"),
          keyValueTile("52 week high", "1,234.50"),
      },
      {.spacing = 12});
  return page({section("Buttons", buttons), section("Bars and containers", containers)});
}

// Three columns on a 1280 wide page have 1280 - 40 - 2 * 24 = 1192 to share. The left column's two
// views are 300 high each, which matches the 600 of the single view on the right.
Gtk::Widget* statesPage() {
  auto* left = ui::column({
      section("Error", ui::sized(errorStateWidget("Could not load the market.", [] {}), -1, 300)),
      section("Empty", ui::sized(emptyStateWidget(
                                     "No alerts yet",
                                     "Set a price alert to see it "
                                     "here.",
                                     "bell", [] {}, "Add alert"),
                                 -1, 300)),
  });
  // These two heights also add up to 600, 260 + 340; the running bar comes below them and gets no
  // set height. Its track is the bar's own green with an opacity factor of 0.24.
  auto* mid = ui::column({
      section("Nothing to show", ui::sized(emptyWidget(), -1, 260)),
      section("Loading", ui::sized(listLoadingWidget(3, 80, 180, 140), -1, 340)),
      section(
          "Running bar",
          RunningBar{.color = kBrandGreen, .track = kBrandGreen.withOpacityFactor(0.24)}.build()),
  });
  auto* right = section("Not found", ui::sized(notFoundPage([] {}), -1, 600));
  return page({left, mid, right});
}

std::vector<TableRow> sampleRows() {
  return {
      {"1", "NABIL", "512.00", "+2.45%", "12.34 Arab"},
      {"2", "NICA", "389.10", "-1.20%", "95 L"},
      {"3", "UPPER", "210.50", "0.00%", "1.2 Cr"},
      {"4", "HDL", "1,240.00", "+9.98%", "4K"},
      {"5", "API", "301.40", "-0.35%", "N/A"},
      {"6", "SHIVM", "540.00", "+1.02%", "3.1 Cr"},
  };
}

// A change cell in the gain colour when it reads zero or more, the loss colour when below zero.
Gtk::Widget* signColoredCell(std::size_t, int, const std::string& cell) {
  // Only the text decides the colour, so the row and column arguments stay unnamed. A cell without
  // a sign to read keeps the primary text colour instead of counting as a gain or a loss.
  const CellSign sign = cellSign(cell);
  AppTextStyle style = AppTextStyle().size(12).semiBold();
  style = sign == CellSign::none       ? style.textPrimary()
          : sign == CellSign::positive ? style.color(AppColors::gain())
                                       : style.color(AppColors::loss());
  auto* label = ui::text(cell, style);
  label->set_halign(Gtk::ALIGN_END);
  return label;
}

Gtk::Widget* tablesPage() {
  // Column numbers count from 0, so 4 is Turnover and 3 is Change, the one that gets the coloured
  // cells. Column 0, the running number, has no sort type. The flex parts add up to 1 + 4 * 2 = 9,
  // which gives the number column one ninth and the others two ninths each. The table shrinks to
  // its rows because its section sets no height.
  auto* sortable =
      SortableUniversalTable::create({.headers = {"#", "Symbol", "LTP", "Change", "Turnover"},
                                      .rows = sampleRows(),
                                      .sortableColumns = {{1, SortType::string},
                                                          {2, SortType::numeric},
                                                          {3, SortType::percentage},
                                                          {4, SortType::numeric}},
                                      .shrinkWrap = true,
                                      // A change column with both signs is coloured per
                                      // cell; a fixed column colour suits one-sign lists only.
                                      .cellBuilders = {{3, signColoredCell}},
                                      .initialSortColumn = 4,
                                      .columnFlex = {{0, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}});
  auto* lazy = SortableUniversalTable::create(
      {.headers = {"Time", "Buyer", "Seller", "Qty", "Rate"},
       .rows =
           [] {
             std::vector<TableRow> rows;
             // The remainders keep each value in a range: minutes 10 to 59, always two digits
             // without padding, brokers 1 to 58, quantities 10 to 370, rates 500 to 589. For i =
             // 49 the row is 11:59, buyer 50, seller 54, quantity 130, rate 549.00. At i = 50 the
             // time starts again at 11:10, so the rows are not in time order.
             for (int i = 0; i < 500; ++i) {
               rows.push_back({"11:" + std::to_string(10 + i % 50), std::to_string(1 + i % 58),
                               std::to_string(1 + (i * 7) % 58), std::to_string(10 * (i % 37 + 1)),
                               std::to_string(500 + i % 90) + ".00"});
             }
             return rows;
           }(),
       .sortableColumns = {{3, SortType::numeric}},
       .shrinkWrap = false});
  // The last row has one cell under three headers, which puts a row shorter than its header in the
  // picture. Filling it up would drop that case from the gallery.
  auto* depth = universalTable({.headers = {"Orders", "Qty", "Buy price"},
                                .rows = {{"3", "120", "511.00"}, {"1", "40", "510.50"}, {"7"}},
                                .headerColor = AppColors::card(),
                                .rowColor = AppColors::surface()});
  // Columns 2 and 3 are the change and the percentage. The four rows give them a rise, a fall, a
  // zero and "N/A", so each kind of cell appears once per coloured column.
  auto* market = marketDataTable({.headers = {"Index", "Value", "Change", "% Change"},
                                  .rows = {{"NEPSE", "2,745.12", "+12.40", "+0.45%"},
                                           {"Banking", "1,432.00", "-3.10", "-0.22%"},
                                           {"Hydropower", "3,120.50", "0.00", "0.00%"},
                                           {"Finance", "N/A", "N/A", "N/A"}},
                                  .coloredColumns = {2, 3},
                                  .onRowTap = [](std::size_t) {}});
  auto* left = ui::column({section("Sortable table", sortable->widget()),
                           section("Market data table", market), section("Order book", depth)});
  // This table does not shrink to its rows, so the 620 set here gives it its height.
  auto* right = section("Lazy rows (500)", ui::sized(lazy->widget(), -1, 620));
  return page({left, right});
}

Gtk::Widget* chartPage() {
  std::vector<ChartPoint> pts;
  // The end is included, giving 41 points with x from 0 to 40. A wave of 40 either way rides on a
  // rise of 2.5 a point: x = 24 gives 2700 + 60 - 39.85 = 2720.15. Dividing by 5.0 keeps the
  // fraction; i / 5 would be a whole number and turn the curve into steps.
  for (int i = 0; i <= 40; ++i) {
    pts.push_back({static_cast<double>(i), 2700 + 40 * std::sin(i / 5.0) + i * 2.5});
  }
  // The label callback gets x as a double. The cast to int makes 10 read "10:00"; std::to_string
  // on the double itself would give "10.000000:00".
  auto* chart = CustomLineChart::create(
      {.points = pts,
       .height = 240,
       .bottomInterval = 10,
       .lineColor = AppColors::gain(),
       .fillColor = AppColors::gain().withOpacityFactor(0.3),
       .bottomLabel = [](double x) { return std::to_string(static_cast<int>(x)) + ":00"; },
       .showKite = true});
  auto* hovered = CustomLineChart::create(
      {.points = pts,
       .height = 240,
       .bottomInterval = 10,
       .lineColor = AppColors::loss(),
       .fillColor = AppColors::loss().withOpacityFactor(0.25),
       .bottomLabel = [](double x) { return std::to_string(static_cast<int>(x)); },
       .tooltipText =
           [](std::size_t i, double y) {
             // The points start at x = 0 and lie one apart, so the index is also the day number.
             // Point 24 reads "Day 24" with "Rs 2720.15" on the line below. snprintf cuts a text
             // too long for the buffer and still ends it properly.
             char buf[64];
             std::snprintf(buf, sizeof buf, "Day %zu\nRs %.2f", i, y);
             return std::string(buf);
           }});
  // Hover the point at x = 24 once the chart is laid out.
  auto hoveredOnce = std::make_shared<bool>(false);
  // The signal comes with every allocation, so the flag lets just one hover through. It is set
  // after the width check, so that an early allocation under 100 wide does not use up the single
  // chance. The flag is shared because the handler runs after this function has returned.
  hovered->widget()->signal_size_allocate().connect([hovered, hoveredOnce](Gtk::Allocation& a) {
    if (*hoveredOnce || a.get_width() < 100) return;
    *hoveredOnce = true;
    double plotW = a.get_width() - kChartLeftLabelWidth;
    // The point's place is 24 / 40 = 0.6 of the plot, measured from the right edge of the label
    // strip. The 40 is the last x of the points and has to change with them. The product is worked
    // out first, in doubles; bracketing 24 / 40 would divide whole numbers and give 0.
    double x = kChartLeftLabelWidth + plotW * 24 / 40;
    // Waits for the main loop to be idle, so the hover happens after this allocation is over and
    // not in the middle of it.
    Glib::signal_idle().connect_once([hovered, x] { hovered->hoverAt(x); });
  });
  return page({ui::column({section("Line chart with the festive kite", chart->widget()),
                           section("Tooltip", hovered->widget())})});
}

Gtk::Widget* formsPage() {
  auto email = CustomFormField::create(
      {.label = "Email", .hint = "you@example.com", .type = CustomFieldType::email});
  auto password = CustomFormField::create(
      {.label = "Password", .hint = "At least 8 characters", .type = CustomFieldType::password});
  // The controller brings a text along, so the field shows a chosen date and not its hint. By the
  // hint's pattern it is 5 March 2025.
  auto date = CustomFormField::create({.label = "Trade date",
                                       .hint = "dd/MM/yyyy",
                                       .controller = std::make_shared<TextController>("05/03/2025"),
                                       .type = CustomFieldType::datePicker});
  auto qty = CustomFormField::create(
      {.label = "Quantity",
       .hint = "Shares",
       .validators = {[](const std::string& t) -> std::optional<std::string> {
         // A validator returns the message to show, or nullopt when the text passes. This one
         // rejects nothing but an empty text.
         if (t.empty()) return "Quantity is required";
         return std::nullopt;
       }},
       .type = CustomFieldType::number});
  // Run by hand on the untouched field, so that its error message is in the picture without anyone
  // typing or submitting.
  qty->validate();
  auto notes = CustomFormField::create(
      {.label = "Notes", .hint = "Why this trade?", .type = CustomFieldType::multiline});
  auto* left = ui::column(
      {email->widget(), password->widget(), date->widget(), qty->widget(), notes->widget()},
      {.spacing = 12});
  // Tab indexes count from 0: the pill strip opens on "Chart" and the star goes to "Technical
  // Edge". In the last sample, titles and views pair up by position, so both lists need the same
  // order.
  auto* right = ui::column(
      {
          appTextField({.hint = "Amount", .prefix = "Rs"}),
          customFormDropdown(
              {.label = "Broker", .value = "", .options = {"Broker 1", "Broker 58"}}),
          customCheckboxGroup({.options = {"Buy", "Sell", "IPO"}, .selected = "Buy"}),
          customSearch({.hint = "Search stocks"}),
          section("Range slider", Gtk::make_managed<RangeSlider>(RangeSlider::Options{},
                                                                 RangeSliderValues{30, 70})),
          section("Pill tabs", customTabBarOnly({.labels = {"Overview", "Chart", "Depth", "News"},
                                                 .selectedColor = AppColors::textPrimary(),
                                                 .unselectedColor = AppColors::textSecondary(),
                                                 .initialIndex = 1})),
          section("Underline tabs",
                  customTabBarOnly({.labels = {"Summary", "Technical Edge", "Brokers"},
                                    .selectedColor = kBrandGreen,
                                    .unselectedColor = AppColors::textSecondary(),
                                    .underline = true,
                                    .scrollable = true,
                                    .starredTabs = {1}})),
          section("Tabs with pages",
                  ui::sized(customTabBarWidget(
                                {.titles = {"Gainers", "Losers"},
                                 .views = {ui::text("Gainers page",
                                                    AppTextStyle::text14Regular().textPrimary()),
                                           ui::text("Losers page",
                                                    AppTextStyle::text14Regular().textPrimary())}}),
                            -1, 120)),
      },
      {.spacing = 12});
  return page({section("Form fields", left), section("Inputs and tabs", right)});
}

Gtk::Widget* festivePage() {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  auto* list = ui::column({});
  for (int i = 0; i < 12; ++i) {
    // The cast is unchecked and holds only while ui::column returns a Gtk::Box. The rows are
    // packed without expanding, so they keep their own height. They run from "Stock 1" at Rs 500
    // to "Stock 12" at Rs 500 + 11 * 7 = 577.
    static_cast<Gtk::Box*>(list)->pack_start(
        *keyValueTile("Stock " + std::to_string(i + 1), "Rs " + std::to_string(500 + i * 7)), false,
        false);
  }
  scroller->add(*list);
  // A GTK 3 widget made directly starts hidden, so the scroller has to be shown here.
  scroller->show();
  // The callback gets done to report the end of the refresh. Holding it back for 60000 ms keeps
  // the refresh running while the page is drawn; calling it at once would report the end straight
  // away.
  auto* refresh = FestiveRefreshIndicator::create(scroller, [](std::function<void()> done) {
    Glib::signal_timeout().connect_once(done, 60000);
  });
  // Starts the refresh the way a drag does, so the pull has to come before the release.
  refresh->pullBy(120);
  refresh->release();
  auto* left = ui::column({
      section("Festive logo", festiveLogo(150, AppColors::background())),
      section("Refresh sky (refreshing)", ui::sized(refresh->widget(), -1, 300)),
  });
  auto* band = dashainBandOverlay(
      ui::box(ui::text("Content under the band", AppTextStyle::text14Regular().textPrimary()),
              BoxStyle{.color = AppColors::surface(), .padding = Insets::all(16)}),
      true);
  auto* right = ui::column(
      {section("Dashain band", ui::sized(band, -1, 220)), section("Kite button", kiteFab([] {}))});
  return page({left, right});
}

}  // namespace

// The name becomes part of the screenshot's name, "controls" giving gallery_controls_light and
// gallery_controls_dark, so two pages must not share one. The numbers are the width and height of
// the window the page is mounted in. Each call of a builder makes a new widget tree, which lets
// the same page be built once per theme. A new page needs its builder and an entry here.
std::vector<GalleryPage> galleryPages() {
  return {
      {"controls", 1100, 760, controlsPage}, {"states", 1280, 820, statesPage},
      {"tables", 1280, 860, tablesPage},     {"chart", 900, 720, chartPage},
      {"forms", 1100, 860, formsPage},       {"festive", 1100, 720, festivePage},
  };
}

}  // namespace veltaro::test
