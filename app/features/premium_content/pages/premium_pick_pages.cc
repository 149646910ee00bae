/*
 * Draws the cards of the research list pages; the frame they share asks `passes` about each item
 * and calls `card` for those that pass. The support, breakout and consolidation cards go through
 * `liveCard`, which watches the live price and the chosen reference price and hands both to a
 * build function in a `TradeLabRow`. That choice sits in an observable kept by item id: the toggle
 * writes it and the card's region reads it. The weekly setup, SIP and investment cards take no
 * live price and are built straight from the model. Filter choices are page fields, set inside
 * `setState`.
 */
#include "app/features/premium_content/pages/premium_pick_pages.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/view_region.h"
#include "app/features/premium_content/pages/premium_list_page_impl.h"
#include "app/features/premium_content/utils/premium_live_prices.h"
#include "app/features/premium_content/utils/trade_lab_rules.h"
#include "app/features/premium_content/widgets/premium_pick_kit.h"
#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using premium_fields::money;

namespace {

// What a level-pick card shows that changes while it is shown: the live price and the choice.
struct LiveCardView {
  // 0 stands for no live price: `liveCard` then leaves the row without a stock.
  double live = 0;
  bool fromAlert = false;
  bool operator==(const LiveCardView&) const = default;
};

// A level-pick card that follows the live price of its stock in place; a new choice of the
// reference price builds that card alone again.
template <typename T, typename Build>
Gtk::Widget* liveCard(ui::BuildContext& c, const T& item,
                      std::shared_ptr<ui::Observable<bool>> choice, Build build) {
  // Copied out of `item`, as the selector below runs again after this call has returned. The build
  // lambda copies the whole item for the same reason.
  const std::string symbol = item.stockSymbol;
  // Three functions split the work. The first reads the prices and the choice into a view, the
  // second reduces the view to what decides the card's structure, and the third builds the card. A
  // price moving from 101.5 to 102 leaves the reduced pair as it was, while a first price (0 to
  // 101.5) or a tap on the toggle changes it.
  return ui::patchRegion(
      c,
      [symbol, choice](ui::BuildContext& rc) {
        // Both reads go through `rc`, the region's own context, and not through the list's `c`, so
        // a price tick concerns this card's region and not the whole list.
        const auto& prices = rc.watch(premiumLivePricesProvider);
        return LiveCardView{premiumLivePrice(prices, symbol), rc.watch(*choice)};
      },
      [](const LiveCardView& v) { return std::pair<bool, bool>(v.fromAlert, v.live > 0); },
      [item, choice, build](const LiveCardView& v) -> Gtk::Widget* {
        // The row begins with no stock. The alert choice counts only when the pick has an entry
        // price above 0: with a stored choice of true and an entry price of 0 the row still gets
        // `fromAlert` false, so a card without a toggle cannot be held on the alert price.
        TradeLabRow<T> row{item,
                           item.id,
                           item.stockSymbol,
                           item.stockName,
                           std::nullopt,
                           item.entryPrice,
                           v.fromAlert && item.entryPrice > 0};
        // A stock carrying just the symbol and the price is enough to give the row its live price.
        // At 0 the stock stays unset, so a missing price is not passed on as a real price of zero.
        if (v.live > 0) {
          StockModel stock;
          stock.symbol = item.stockSymbol;
          stock.ltp = v.live;
          row.stock = stock;
        }
        // The setter closes the loop: the toggle writes the observable, the selector above watches
        // it, and the changed view leads to a new card. The lambda shares ownership of the
        // observable, so a tap finds it alive.
        return build(row, v.live, [choice](bool fromAlert) { choice->set(fromAlert); });
      });
}

// The length test keeps `front()` off an empty string and lets a lone dash count as no negative
// number: "-2.5%" gives true, while "-", "" and "+2.5%" give false.
bool isNegative(const std::string& distance) {
  return distance.size() > 1 && distance.front() == '-';
}

// A level strip with its distance from the card's reference price.
template <typename T>
Gtk::Widget* levelRow(const TradeLabRow<T>& row, const std::string& label, Color color,
                      double level, bool reached = false) {
  // The negative flag is read from the formatted text and not from the number, so it cannot
  // disagree with the sign that the strip shows.
  const std::string distance = premiumDistanceText(row.cardDistanceTo(level));
  return premiumLevelRow({label, color, level, distance, isNegative(distance), reached});
}

// A support setup's level strip, which alone marks a level the price has reached.
template <typename T>
Gtk::Widget* setupLevelRow(const TradeLabRow<T>& row, const std::string& label, Color color,
                           double level, bool resistance) {
  // The reached mark is tested against the row's own reference price. `resistance` tells the test
  // which kind of level it has: the support strips pass false and the resistance strips true, so a
  // new strip must pass the right one.
  return levelRow(row, label, color, level, tradeLabReached(level, row.refPrice(), resistance));
}

// The toggle under a card's heading, only for a pick with an alert-time price.
template <typename T>
Gtk::Widget* toggleOf(const TradeLabRow<T>& row, double live, std::function<void(bool)> choose) {
  // Written as a negated comparison, so zero, a negative number and NaN all give no toggle. It is
  // the same condition under which `liveCard` accepts the alert choice, and the two must stay
  // alike. Callers put the null straight among the children of `ui::column` without testing it.
  if (!(row.item.entryPrice > 0)) return nullptr;
  return premiumLtpToggle(row.fromAlert, live, row.item.entryPrice, std::move(choose));
}

Gtk::Widget* remarksOf(const std::optional<std::string>& remarks) {
  // An absent remark and an empty one are treated alike, and the optional is tested before it is
  // read. As with `toggleOf`, callers add the null result to their children as it is.
  if (!remarks || remarks->empty()) return nullptr;
  return premiumNote("Key Observation", *remarks, AppColors::container());
}

// Green unless the caller picks a tone; the consolidation card passes violet.
Gtk::Widget* dateChipOf(const std::string& date, Color color = kBrandGreen) {
  return premiumChip(date, color);
}

}  // namespace

// Returns the one observable kept for `id`, making it on first use with false, which means the
// live price. A card that is built again for the same id gets the same object while the entry
// stays in the map, so a filter change does not lose the reader's choice.
std::shared_ptr<ui::Observable<bool>> PremiumLtpChoices::of(const std::string& id) {
  // `operator[]` adds an empty pointer for an unknown id, and the reference lets the next line
  // fill that entry in place. The caller gets its own share, so a card can outlive the entry.
  auto& choice = choices_[id];
  if (!choice) choice = std::make_shared<ui::Observable<bool>>(false);
  return choice;
}

// ----- Support setups -----

StocksNearSupportPage::StocksNearSupportPage()
    : PremiumDeskListPage(
          stocksNearSupportProvider,
          {.title = "Support Setups",
           .about = "Support Setups : List of Stocks trading near powerful support zones with "
                    "bounce potential.",
           .emptyIcon = "magnet",
           .emptyText = "No support setups found",
           .emptyPicture = &Assets::svg.magneticSupport}) {}

// Puts two controls over the list, pills for the support type and a segmented control for the
// trend. It keeps no choice itself: it shows the values it was given and reports a new one through
// the callbacks.
Gtk::Widget* SupportSetupFilterTabs::build() const {
  // The "all" entry is put in front of the options in both lists, so the reader can go back to an
  // unfiltered list.
  std::vector<std::string> types = {kTradeLabAll};
  for (const auto& t : supportTypeOptions()) types.push_back(t);
  std::vector<std::string> trends = {kTradeLabAll};
  for (const auto& t : trendDirectionOptions()) trends.push_back(t);
  // The option strings serve as their own labels.
  auto identity = [](const std::string& s) { return s; };
  Gtk::Widget* pillRow =
      BIAnimatedPillRow<std::string>{types, supportType, identity, onSupportType, pills}.build();
  Gtk::Widget* segmented =
      BISegmentedControl<std::string>{trends, trend,        identity,        onTrend,
                                      true,   std::nullopt, "support-trend", segments}
          .build();
  // Only the segmented control is padded at the sides; the pill row gets the column's full width.
  return ui::padding(
      ui::column({pillRow, ui::padding(segmented, Insets::symmetric(16, 0))}, {.spacing = 8}),
      Insets::only(8, 0, 4, 0));
}

// The tabs object is a temporary that lives just for this call, so what must last belongs to the
// page: the two choices, `pills_` and `segments_`.
Gtk::Widget* StocksNearSupportPage::filters(ui::BuildContext&) {
  return SupportSetupFilterTabs{
      supportType_,
      trend_,
      [this](const std::string& v) { setState([this, v] { supportType_ = v; }); },
      [this](const std::string& v) { setState([this, v] { trend_ = v; }); },
      pills_,
      segments_}
      .build();
}

bool StocksNearSupportPage::passes(const StocksNearSupportModel& m) const {
  // The two lists are matched by position, the item's support type with the chosen one and its
  // trend with the chosen trend. Changing the order in one list alone would compare a trend with a
  // support type.
  return tradeLabPasses({m.supportType, m.trendDirection}, {supportType_, trend_});
}

Gtk::Widget* StocksNearSupportPage::card(ui::BuildContext& ctx, const StocksNearSupportModel& m) {
  // The build function captures nothing and takes all it needs from its arguments, so it can run
  // again for a new price or choice after this call has returned and `m` is gone.
  return liveCard(
      ctx, m, choices_.of(m.id),
      [](const TradeLabRow<StocksNearSupportModel>& row, double live,
         std::function<void(bool)> choose) {
        const auto& s = row.item;
        // Taken from the row and not from the stored choice, because the row has already ruled out
        // a pick without an entry price. The headings below then name the price that the row
        // measures from.
        const bool alert = row.fromAlert;
        ui::Children parts = {
            premiumPickHeader(s.stockSymbol, s.stockName, live, dateChipOf(s.dateDisplay()))};
        ui::Children tags;
        // The trend is matched by its exact text: "Uptrend" gets the gain colour, "Downtrend" the
        // loss colour, and other text, say "Sideways", the info colour. An empty trend gets no
        // chip.
        if (!s.trendDirection.empty()) {
          const Color tone = s.trendDirection == "Uptrend"     ? AppColors::gain()
                             : s.trendDirection == "Downtrend" ? AppColors::loss()
                                                               : AppColors::info();
          tags.push_back(premiumChip(s.trendDirection, tone));
        }
        if (!s.supportType.empty()) tags.push_back(premiumChip(s.supportType, kBrandGreen));
        // Without this test a pick with neither tag would put an empty row, and the column's
        // spacing around it, into the card.
        if (!tags.empty()) parts.push_back(ui::wrap(tags, {.spacing = 6, .runSpacing = 6}));
        parts.push_back(toggleOf(row, live, choose));
        // The colours are fetched inside the build function, so a card built again takes the ones
        // that hold at that moment.
        const Color gain = AppColors::gain();
        const Color loss = AppColors::loss();
        parts.push_back(premiumSectionHeader(
            alert ? "Alert Price vs Support Level" : "Current Price vs Support Level", gain));
        // The strips go from the nearest level to the farthest, and the colour fades with them:
        // full, then 0.7, then 0.5.
        parts.push_back(setupLevelRow(row, "Immediate Support", gain, s.immediateSupport, false));
        parts.push_back(setupLevelRow(row, "Major Support", gain.withOpacityFactor(0.7),
                                      s.majorSupport, false));
        // The third support is optional and 0 means there is none, so its strip is left out. The
        // immediate and major strips have no such test and are drawn for each pick.
        if (s.nextSupport > 0)
          parts.push_back(setupLevelRow(row, "Next Support", gain.withOpacityFactor(0.5),
                                        s.nextSupport, false));
        parts.push_back(premiumSectionHeader(
            alert ? "Alert Price vs Resistance Level" : "Current Price vs Resistance Level", loss));
        // The resistance side mirrors the support side, with `resistance` true so that the reached
        // test treats these as levels of the other kind.
        parts.push_back(
            setupLevelRow(row, "Immediate Resistance", loss, s.immediateResistance, true));
        parts.push_back(setupLevelRow(row, "Major Resistance", loss.withOpacityFactor(0.7),
                                      s.majorResistance, true));
        if (s.nextResistance > 0)
          parts.push_back(setupLevelRow(row, "Next Resistance", loss.withOpacityFactor(0.5),
                                        s.nextResistance, true));
        parts.push_back(remarksOf(s.remarks));
        return premiumCard(ui::column(parts, {.spacing = 8}), AppColors::border());
      });
}

// ----- Next breakouts -----

BreakableResistancePage::BreakableResistancePage()
    : PremiumDeskListPage(breakableResistanceProvider,
                          {.title = "Next Breakouts",
                           .about = "Next Breakouts: Stocks close to resistance levels that may "
                                    "break soon.",
                           .emptyIcon = "trending-up",
                           .emptyText = "No next breakouts found",
                           .emptyPicture = &Assets::svg.breakableResistance}) {}

Gtk::Widget* BreakableResistancePage::card(ui::BuildContext& ctx,
                                           const BreakableResistanceModel& m) {
  // The live price and the toggle work as on the support setups, through the same `liveCard` and a
  // build function without captures.
  return liveCard(
      ctx, m, choices_.of(m.id),
      [](const TradeLabRow<BreakableResistanceModel>& row, double live,
         std::function<void(bool)> choose) {
        const auto& b = row.item;
        const bool alert = row.fromAlert;
        const Color gain = AppColors::gain();
        const Color loss = AppColors::loss();
        // The strips use `levelRow` without its last argument, so none is marked as reached here.
        // `toggleOf` and `remarksOf` stand directly in the list and may each be null.
        return premiumCard(
            ui::column(
                {premiumPickHeader(b.stockSymbol, b.stockName, live, dateChipOf(b.dateDisplay())),
                 toggleOf(row, live, choose),
                 premiumSectionHeader(alert ? "Alert Price vs Resistance Levels"
                                            : "Current Price vs Resistance Levels",
                                      loss),
                 levelRow(row, "Closing Resistance", loss, b.closingResistance),
                 levelRow(row, "Next Resistance", loss.withOpacityFactor(0.7), b.nextResistance),
                 premiumSectionHeader(
                     alert ? "Alert Price vs Support Levels" : "Current Price vs Support Levels",
                     gain),
                 levelRow(row, "Closing Support", gain, b.closingSupport),
                 levelRow(row, "Next Support", gain.withOpacityFactor(0.7), b.nextSupport),
                 remarksOf(b.remarks)},
                {.spacing = 8}),
            AppColors::border());
      });
}

// ----- Consolidating picks -----

StrongConsolidationPage::StrongConsolidationPage()
    : PremiumDeskListPage(
          strongConsolidationProvider,
          {.title = "Consolidating Picks",
           .about = "Consolidating Picks : Stocks moving sideways and building strength for the "
                    "next move.",
           .emptyIcon = "move-horizontal",
           .emptyText = "No consolidating picks found",
           .emptyPicture = &Assets::svg.consolidatingStocks}) {}

Gtk::Widget* StrongConsolidationPage::card(ui::BuildContext& ctx,
                                           const StrongConsolidationModel& m) {
  // The colours and the `box` helper are made anew at each build of the card, so nothing in them
  // has to outlive the call.
  return liveCard(
      ctx, m, choices_.of(m.id),
      [](const TradeLabRow<StrongConsolidationModel>& row, double live,
         std::function<void(bool)> choose) {
        const auto& s = row.item;
        const Color gain = AppColors::gain();
        const Color loss = AppColors::loss();
        const Color info = AppColors::info();
        // Captures by reference, which holds because it is called only within this build and not
        // kept. `color` tints the box and the level's price, while the distance takes its own
        // colour from its sign: a resistance box can show a red price over a green distance.
        auto box = [&](const std::string& label, Color color, double level) {
          const std::string distance = premiumDistanceText(row.cardDistanceTo(level));
          return ui::box(
              ui::column({ui::text(label, AppTextStyle::text10Regular().textTertiary()),
                          ui::text(money(level), AppTextStyle::text14SemiBold().color(color)),
                          ui::text(distance, AppTextStyle::text10Medium().color(
                                                 isNegative(distance) ? loss : gain))},
                         {.spacing = 2}),
              BoxStyle{
                  .color = color.withOpacityFactor(0.08), .radius = 8, .padding = Insets::all(10)});
        };
        // The range heading does not change with the toggle, but the distances in the strips below
        // it still do, as `levelRow` measures from the row's reference price.
        ui::Children parts = {
            premiumPickHeader(s.stockSymbol, s.stockName, live,
                              dateChipOf(s.dateDisplay(), kBrandViolet)),
            toggleOf(row, live, choose),
            premiumSectionHeader("Consolidation Price Range", info),
            levelRow(row, "Upper Range (Resistance)", loss, s.consolidationRangeUpper),
            levelRow(row, "Lower Range (Support)", gain, s.consolidationRangeLower),
            ui::box(ui::row({ui::expanded(ui::text("Range Width",
                                                   AppTextStyle::text12Regular().textSecondary())),
                             ui::text(s.rangeWidthDisplay(),
                                      AppTextStyle::text12SemiBold().color(info))}),
                    BoxStyle{.color = info.withOpacityFactor(0.08),
                             .radius = 8,
                             .padding = Insets::symmetric(10, 8)})};
        // The day count decides for the whole block. With 0 days the touch counts stay hidden too,
        // even if the pick has, say, 3 upper touches.
        if (s.consolidationDays > 0) {
          // Each figure is expanded, so the three share the width, and both its lines are centred
          // within that share.
          auto figure = [](std::int64_t n, const char* label, Color color) {
            return ui::expanded(
                ui::column({ui::text(std::to_string(n), AppTextStyle::text16Bold().color(color),
                                     {.align = ui::TextAlign::center}),
                            ui::text(label, AppTextStyle::text10Regular().textTertiary(),
                                     {.align = ui::TextAlign::center})},
                           {.spacing = 2}));
          };
          // A function and not one shared widget: a GTK widget can have only one parent, so each
          // gap between figures needs a divider of its own.
          auto line = [] { return ui::divider({.color = AppColors::border(), .vertical = true}); };
          parts.push_back(premiumSectionHeader("Consolidation Duration", kBrandGreen));
          // The row stretches its children across, which gives the vertical dividers the height of
          // the figures.
          parts.push_back(
              ui::box(ui::row({figure(s.consolidationDays, "Days", kBrandGreen), line(),
                               figure(s.upperRangeTouches, "Upper Touches", loss), line(),
                               figure(s.lowerRangeTouches, "Lower Touches", gain)},
                              {.cross = ui::CrossAxis::stretch}),
                      BoxStyle{.color = kBrandGreen.withOpacityFactor(0.05),
                               .radius = 8,
                               .padding = Insets::all(10)}));
        }
        // These two levels stand side by side in equal columns, 8 apart, and not as strips; their
        // distances follow the toggle like the strips above.
        parts.push_back(premiumEqualColumns({box("Next Support", gain, s.nextSupport),
                                             box("Next Resistance", loss, s.nextResistance)},
                                            8));
        // The note is made here and not through `remarksOf`, which would set its own "Key
        // Observation" heading. The optional is tested first, as the text is read through it.
        if (s.remarks && !s.remarks->empty())
          parts.push_back(premiumNote("", *s.remarks, AppColors::container()));
        return premiumCard(ui::column(parts, {.spacing = 8}), AppColors::border());
      });
}

// ----- Tradable breakouts -----

BreakoutStockPage::BreakoutStockPage()
    : PremiumDeskListPage(
          breakoutStockProvider,
          {.title = "Breakout Tradable",
           .about = "Tradable Breakout: Stocks showing breakout structure and strong momentum.",
           .emptyIcon = "rocket",
           .emptyText = "No tradable breakouts found",
           .noMatchText = "No items match the selected filter",
           .emptyPicture = &Assets::svg.breakoutTradable}) {}

Gtk::Widget* BreakoutStockPage::filters(ui::BuildContext&) {
  // One list of pills is the only filter here, again with the "all" entry in front.
  std::vector<std::string> stages = {kTradeLabAll};
  for (const auto& s : breakoutTypeOptions()) stages.push_back(s);
  return ui::padding(
      BIAnimatedPillRow<std::string>{
          stages, stage_, [](const std::string& s) { return s; },
          [this](const std::string& v) { setState([this, v] { stage_ = v; }); }, pills_}
          .build(),
      Insets::only(8, 0, 4, 0));
}

bool BreakoutStockPage::passes(const BreakoutStockModel& m) const {
  // Lists of one entry each: the item's breakout type against the chosen stage.
  return tradeLabPasses({m.breakoutType}, {stage_});
}

Gtk::Widget* BreakoutStockPage::card(ui::BuildContext& ctx, const BreakoutStockModel& m) {
  return liveCard(
      ctx, m, choices_.of(m.id),
      [](const TradeLabRow<BreakoutStockModel>& row, double live,
         std::function<void(bool)> choose) {
        const auto& b = row.item;
        const bool alert = row.fromAlert;
        const Color gain = AppColors::gain();
        const Color loss = AppColors::loss();
        // The date chip is there for each pick; the type chip joins below it only when the type
        // has text.
        ui::Children chips = {dateChipOf(b.dateDisplay())};
        if (!b.breakoutType.empty())
          chips.push_back(premiumChip(b.breakoutType, AppColors::info(), 10));
        Gtk::Widget* tile = ui::box(ui::icon("rocket", 18, kBrandGreen),
                                    BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                                             .radius = 8,
                                             .padding = Insets::all(8)});
        ui::Children parts = {
            premiumPickHeader(b.stockSymbol, b.stockName, live,
                              ui::column(chips, {.spacing = 4, .cross = ui::CrossAxis::end}), tile),
            toggleOf(row, live, choose),
            premiumSectionHeader(
                alert ? "Key Levels (from Alert Price)" : "Key Levels (from Current LTP)",
                kBrandGreen)};
        // The breakout level decides for the whole box. A pick with a level of 0 and a day low of
        // 95 shows neither, since the day's range is only added to this line.
        if (b.breakoutLevel > 0) {
          ui::Children line = {ui::expanded(
              ui::column({ui::text("Breakout Level", AppTextStyle::text10Regular().textTertiary()),
                          ui::text(b.breakoutLevelDisplay(),
                                   AppTextStyle().text16().bold().color(kBrandGreen))},
                         {.spacing = 2}))};
          // Either end of the day's range is enough to bring in the divider, which would otherwise
          // stand at the end of the line with nothing after it.
          if (b.dayLow > 0 || b.dayHigh > 0) {
            // An end that is not known becomes an empty gap and not a null, so the line keeps its
            // four children. With a low of 95 and a high of 0 they are the level, the divider,
            // "Day Low" and the gap.
            auto side = [](bool shown, const char* label, const std::string& value,
                           Color color) -> Gtk::Widget* {
              if (!shown) return ui::gap(0);
              return ui::column({ui::text(label, AppTextStyle().text9().textTertiary(),
                                          {.align = ui::TextAlign::end}),
                                 ui::text(value, AppTextStyle::text12SemiBold().color(color),
                                          {.align = ui::TextAlign::end})},
                                {.spacing = 2, .cross = ui::CrossAxis::end});
            };
            line.push_back(ui::divider({.color = AppColors::border(), .vertical = true}));
            line.push_back(side(b.dayLow > 0, "Day Low", b.dayLowDisplay(), loss));
            line.push_back(side(b.dayHigh > 0, "Day High", b.dayHighDisplay(), gain));
          }
          parts.push_back(ui::box(ui::row(line, {.spacing = 12, .cross = ui::CrossAxis::stretch}),
                                  BoxStyle{.color = kBrandGreen.withOpacityFactor(0.08),
                                           .radius = 8,
                                           .padding = Insets::all(10)}));
        }
        // The sign is tested on `distance` before the prefix is joined on. The full text, such as
        // "from LTP: -1.2%", starts with a letter and would never count as negative.
        auto distanceBox = [&](const std::string& label, Color color, double level) {
          const std::string distance = premiumDistanceText(row.cardDistanceTo(level));
          return ui::box(
              ui::column({ui::text(label, AppTextStyle::text10Regular().textTertiary()),
                          ui::text(money(level), AppTextStyle::text14SemiBold().color(color)),
                          ui::text((alert ? "from alert price: " : "from LTP: ") + distance,
                                   AppTextStyle::text10Medium().color(
                                       isNegative(distance) ? loss : gain))},
                         {.spacing = 2}),
              BoxStyle{
                  .color = color.withOpacityFactor(0.08), .radius = 8, .padding = Insets::all(10)});
        };
        parts.push_back(
            ui::named(premiumEqualColumns({distanceBox("Next Resistance", loss, b.nextResistance),
                                           distanceBox("Closing Support", gain, b.closingSupport)},
                                          8),
                      "breakout-distances"));
        // Below a strength of 1 the heading and the checklist are both left out, whatever the
        // flags say. From 1 upwards all five checks are listed, the unconfirmed ones included.
        if (b.strength() >= 1) {
          // Confirmation is shown in three ways at once, by the icon, its colour and the weight of
          // the label, so it does not rest on colour alone.
          auto strengthRow = [&](const char* label, bool confirmed) {
            return ui::row(
                {ui::icon(confirmed ? "circle-check" : "circle-x", 14, confirmed ? gain : loss),
                 ui::text(label, confirmed ? AppTextStyle().text12().medium().textPrimary()
                                           : AppTextStyle().text12().regular().textTertiary())},
                {.spacing = 8});
          };
          parts.push_back(premiumSectionHeader(premiumStrengthText(b.strength()), kBrandGreen));
          parts.push_back(ui::box(
              ui::column({strengthRow("Volume Confirmation", b.volumeConfirmation),
                          strengthRow("Candle Closing Confirmation", b.candleClosingConfirmation),
                          strengthRow("EMA Confirmation", b.emaConfirmation),
                          strengthRow("Pullback/Retracement", b.pullbackConfirmation),
                          strengthRow("Trend Confirmation", b.trendConfirmation)},
                         {.spacing = 6}),
              BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}));
        }
        // Styled as information, with an icon, where the support and next breakout cards use the
        // plain container colour.
        if (b.remarks && !b.remarks->empty())
          parts.push_back(premiumNote("", *b.remarks, AppColors::info().withOpacityFactor(0.1),
                                      "info", AppColors::info()));
        return premiumCard(ui::column(parts, {.spacing = 8}), kBrandGreen.withOpacityFactor(0.3));
      });
}

// ----- Weekly trade setups -----

WeeklyTradeSetupPage::WeeklyTradeSetupPage()
    : PremiumListPage(weeklyTradeSetupProvider,
                      {"Weekly Trade Setups",
                       "Weekly Trade Setups: Ready to follow trade setups with clear logic, key "
                       "levels, risk management and overall structure.",
                       "clipboard-list", "No trade setups found"}) {}

// No region is opened and the context goes unused: nothing on this card follows a price, so it
// stays as it is until the list is built again.
Gtk::Widget* WeeklyTradeSetupPage::card(ui::BuildContext&, const WeeklyTradeSetupModel& s) {
  // Positional trades are violet and every other type green; a type added later would be green too
  // unless this line is changed.
  const Color tone = s.tradeType == TradeType::positional ? kBrandViolet : kBrandGreen;
  // Expanded, so the support and resistance columns in a row share its width evenly.
  auto column = [](const char* label, const std::string& value, Color color) {
    return ui::expanded(
        ui::column({ui::text(label, AppTextStyle::text10Regular().textTertiary()),
                    ui::text(value, AppTextStyle().text13().semiBold().color(color))},
                   {.spacing = 2}));
  };
  const Color gain = AppColors::gain();
  const Color loss = AppColors::loss();
  // The header gets 0 for the live price, the same value that stands for no price on the live
  // cards. Major levels use the minor levels' colours at 0.7, so the two pairs can be told apart.
  ui::Children parts = {
      premiumPickHeader(
          s.stockSymbol, s.stockName, 0,
          ui::row({premiumChip(s.tradeTypeDisplay(), tone, 6, 0.1, 600),
                   ui::box(ui::text(s.dateDisplay(), AppTextStyle::text10Medium().textSecondary()),
                           BoxStyle{.color = AppColors::container(),
                                    .radius = 6,
                                    .padding = Insets::symmetric(8, 3)})},
                  {.spacing = 6})),
      ui::box(
          ui::column({ui::text("Risk-Reward", AppTextStyle::text10Regular().textTertiary(),
                               {.align = ui::TextAlign::center}),
                      ui::text(s.riskRewardRatio, AppTextStyle().text16().bold().color(kBrandGreen),
                               {.align = ui::TextAlign::center})},
                     {.spacing = 2, .cross = ui::CrossAxis::center}),
          BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}),
      ui::text("Minor Levels", AppTextStyle::text12SemiBold().textPrimary()),
      ui::row({column("Support", s.minorSupportDisplay(), gain),
               column("Resistance", s.minorResistanceDisplay(), loss)}),
      ui::text("Major Levels", AppTextStyle::text12SemiBold().textPrimary()),
      ui::row({column("Support", s.majorSupportDisplay(), gain.withOpacityFactor(0.7)),
               column("Resistance", s.majorResistanceDisplay(), loss.withOpacityFactor(0.7))})};
  // A plain string here and not an optional, so the empty test is enough. The heading and the box
  // are added together, so the heading cannot stand alone.
  if (!s.keyObservations.empty()) {
    parts.push_back(ui::text("Key Observations", AppTextStyle::text12SemiBold().textPrimary()));
    parts.push_back(
        ui::box(ui::text(s.keyObservations, AppTextStyle::text12Regular().textPrimary()),
                BoxStyle{.color = AppColors::info().withOpacityFactor(0.1),
                         .radius = 8,
                         .padding = Insets::all(10)}));
  }
  return premiumCard(ui::column(parts, {.spacing = 8}), AppColors::border());
}

// ----- SIP picks -----

SipStocksPage::SipStocksPage()
    : PremiumDeskListPage(sipStockProvider,
                          {"SIP In Stocks",
                           "SIP Picks: Systematic Investment Plan recommendations for building "
                           "long-term wealth.",
                           "piggy-bank", "No SIP recommendations found"}) {}

Gtk::Widget* SipStocksPage::card(ui::BuildContext&, const SipStockModel& s) {
  // The caller passes style and alignment, because the three figures differ in both: the first is
  // aligned to the start, the middle one centred and the last to the end of the line.
  auto figure = [](const char* label, const std::string& value, const AppTextStyle& style,
                   ui::TextAlign align) {
    return ui::expanded(
        ui::column({ui::text(label, AppTextStyle::text10Regular().textTertiary(), {.align = align}),
                    ui::text(value, style, {.align = align})},
                   {.spacing = 2}));
  };
  // Makes a new divider per call, as the line needs two and a widget cannot be placed twice.
  auto line = [] { return ui::divider({.color = AppColors::border(), .vertical = true}); };
  Gtk::Widget* tile = ui::box(
      ui::icon("piggy-bank", 18, kBrandViolet),
      BoxStyle{
          .color = kBrandViolet.withOpacityFactor(0.1), .radius = 8, .padding = Insets::all(8)});
  // The header again gets 0 for the live price. The amount and the target come ready formatted
  // from the model, while the duration is shown as the text it holds.
  ui::Children parts = {
      premiumPickHeader(s.stockSymbol, s.stockName, 0,
                        premiumChip("SIP", AppColors::gain(), 6, 0.1, 700), tile),
      ui::box(
          ui::row(
              {figure("Suggested SIP", s.suggestedSipAmountDisplay(),
                      AppTextStyle().text14().bold().color(kBrandViolet), ui::TextAlign::start),
               line(),
               figure("Target Price", s.targetPriceDisplay(),
                      AppTextStyle().text14().bold().color(AppColors::gain()),
                      ui::TextAlign::center),
               line(),
               figure("Duration", s.targetDuration,
                      AppTextStyle().text13().semiBold().color(kBrandGreen), ui::TextAlign::end)},
              {.spacing = 8, .cross = ui::CrossAxis::stretch}),
          BoxStyle{.color = kBrandViolet.withOpacityFactor(0.1),
                   .radius = 8,
                   .padding = Insets::all(10)})};
  // With no reasons neither the "Why This Stock?" heading nor its box is added.
  if (!s.reasons.empty()) {
    ui::Children reasons;
    // The rows are aligned at the start of the cross axis, so the tick stays beside the first line
    // when a long reason wraps. The text is expanded to take the width the icon leaves.
    for (const auto& r : s.reasons)
      reasons.push_back(
          ui::row({ui::icon("circle-check", 14, AppColors::gain()),
                   ui::expanded(ui::text(r, AppTextStyle::text12Regular().textPrimary()))},
                  {.spacing = 8, .cross = ui::CrossAxis::start}));
    parts.push_back(ui::text("Why This Stock?", AppTextStyle::text12SemiBold().textPrimary()));
    parts.push_back(ui::box(
        ui::column(reasons, {.spacing = 6}),
        BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}));
  }
  // Tested for presence and then for text, so neither an absent nor an empty remark leaves a blank
  // note.
  if (s.remarks && !s.remarks->empty())
    parts.push_back(premiumNote("", *s.remarks, AppColors::info().withOpacityFactor(0.1), "info",
                                AppColors::info()));
  return premiumCard(ui::column(parts, {.spacing = 8}), kBrandViolet.withOpacityFactor(0.3));
}

// ----- Investment picks -----

InvestmentStocksPage::InvestmentStocksPage()
    : PremiumDeskListPage(
          investmentStockProvider,
          {"Investment Picks",
           "Investment Picks: Investment Opportunities with strong fundamentals for "
           "long-term Portfolio growth.",
           "gem", "No investment picks found"}) {}

Gtk::Widget* InvestmentStocksPage::card(ui::BuildContext&, const InvestmentStockModel& s) {
  // Unlike the SIP card's figures, all of these are centred and share one style, so only the
  // colour is passed in.
  auto metric = [](const char* label, const std::string& value, Color color) {
    return ui::expanded(ui::column({ui::text(label, AppTextStyle::text10Regular().textTertiary(),
                                             {.align = ui::TextAlign::center}),
                                    ui::text(value, AppTextStyle().text14().bold().color(color),
                                             {.align = ui::TextAlign::center})},
                                   {.spacing = 2}));
  };
  auto line = [] { return ui::divider({.color = AppColors::border(), .vertical = true}); };
  Gtk::Widget* tile = ui::box(
      ui::icon("gem", 18, kBrandGreen),
      BoxStyle{
          .color = kBrandGreen.withOpacityFactor(0.1), .radius = 8, .padding = Insets::all(8)});
  // The badge text is fixed and does not come from the model. The rationale and its heading are
  // part of each card, while the remark below is added only when there is one.
  ui::Children parts = {
      premiumPickHeader(
          s.stockSymbol, s.stockName, 0,
          ui::box(ui::text("Long-term", AppTextStyle::text10Bold().color(kBrandGreen)),
                  BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                           .radius = 6,
                           .padding = Insets::symmetric(8, 3)}),
          tile),
      ui::box(ui::row({metric("EPS", s.epsDisplay(), AppColors::textPrimary()), line(),
                       metric("P/E", s.peDisplay(), AppColors::textPrimary()), line(),
                       metric("Div Yield", s.divYieldDisplay(), AppColors::gain())},
                      {.cross = ui::CrossAxis::stretch}),
              BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}),
      ui::text("Investment Rationale", AppTextStyle::text12SemiBold().textPrimary()),
      ui::box(ui::text(s.reason, AppTextStyle::text12Regular().textPrimary()),
              BoxStyle{.color = AppColors::info().withOpacityFactor(0.1),
                       .radius = 8,
                       .padding = Insets::all(10)})};
  // The remark is drawn in amber with a warning triangle, which sets it apart from the
  // info-coloured rationale just above it.
  if (s.remarks && !s.remarks->empty())
    parts.push_back(premiumNote("", *s.remarks, kPremiumAmber.withOpacityFactor(0.1),
                                "triangle-alert", kPremiumAmber));
  return premiumCard(ui::column(parts, {.spacing = 8}), kBrandGreen.withOpacityFactor(0.3));
}

}  // namespace veltaro
