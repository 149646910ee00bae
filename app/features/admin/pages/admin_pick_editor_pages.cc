#include "app/features/admin/pages/admin_pick_editor_pages.h"

#include <string>
#include <vector>

#include "app/features/admin/pages/admin_editor_frame_page.h"

namespace veltaro {

namespace {

using namespace admin_editor;

const Color kViolet = Color::hex(0x7C3AED);

struct Level {
  std::string label;
  std::string value;
  Color color;
};

// Evenly spread columns, each a small label over its value.
Gtk::Widget* levelColumns(const std::vector<Level>& levels) {
  ui::Children cols;
  for (const auto& l : levels) {
    cols.push_back(ui::expanded(ui::column(
        {ui::text(l.label, AppTextStyle::text10Regular().color(AppColors::textTertiary())),
         ui::text(l.value, AppTextStyle::text13SemiBold().color(l.color))},
        {.spacing = 2, .cross = ui::CrossAxis::center})));
  }
  return ui::row(cols);
}

Gtk::Widget* levelBox(const std::vector<Level>& levels) {
  return ui::box(
      levelColumns(levels),
      BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)});
}

std::string rupees(double v) {
  return premium_fields::money(v);
}

// A kind naming one stock, on the frame's stock line.
template <typename N, typename T>
EditorKind<N, T> pickKind(const NotifierProvider<N>& provider, std::string title,
                          std::string emptyTitle, std::string addTitle) {
  auto k = kindOf<N, T>(provider, std::move(title), std::move(emptyTitle), std::move(addTitle));
  k.symbolField = &T::stockSymbol;
  k.nameField = &T::stockName;
  return k;
}

const std::vector<std::string> kSupportTypes = {"Previous Consolidation Zone", "Swing Low Support",
                                                "Trendline Support", "Fibonacci Level Support",
                                                "Volume Demand Zone"};
const std::vector<std::string> kTrendDirections = {"Uptrend", "Sideways", "Downtrend"};

}  // namespace

namespace {

EditorKind<AdminStocksNearSupportNotifier, StocksNearSupportModel> stocksNearSupportKind() {
  using T = StocksNearSupportModel;
  auto k = pickKind<AdminStocksNearSupportNotifier, T>(
      adminStocksNearSupportProvider, "Stocks Near Support", "No Stocks Near Support",
      "Add Stock Near Support");
  k.addDone = "Added successfully";
  k.editDone = "Updated successfully";
  k.rows = {
      {"Support & Resistance Levels",
       {decimal<T>("Imm. Support", &T::immediateSupport, true),
        decimal<T>("Imm. Resistance", &T::immediateResistance, true)}},
      {"",
       {decimal<T>("Major Support", &T::majorSupport, true),
        decimal<T>("Major Resistance", &T::majorResistance, true)}},
      {"",
       {decimal<T>("Next Support", &T::nextSupport, true, true),
        decimal<T>("Next Resistance", &T::nextResistance, true, true)}},
      {"Entry Price (Alert Time LTP)", {decimal<T>("Entry Price", &T::entryPrice, false, true)}},
      headedChoice<T>("Support Type", kSupportTypes, &T::supportType, "Select support type"),
      headedChoice<T>("Trend Direction", kTrendDirections, &T::trendDirection,
                      "Select trend direction"),
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts = {
        levelBox({{"Imm. Support", r.immediateSupportDisplay(), AppColors::gain()},
                  {"Imm. Resist.", r.immediateResistanceDisplay(), AppColors::loss()}}),
        levelBox(
            {{"Major Support", r.majorSupportDisplay(), AppColors::gain().withOpacityFactor(0.7)},
             {"Major Resist.", r.majorResistanceDisplay(),
              AppColors::loss().withOpacityFactor(0.7)}})};
    if (r.nextSupport > 0 || r.nextResistance > 0) {
      parts.push_back(levelBox(
          {{"Next Support", r.nextSupportDisplay(), AppColors::gain().withOpacityFactor(0.5)},
           {"Next Resist.", r.nextResistanceDisplay(), AppColors::loss().withOpacityFactor(0.5)}}));
    }
    ui::Children chips;
    if (!r.supportType.empty())
      chips.push_back(tintChip(r.supportType, AppColors::textSecondary()));
    if (!r.trendDirection.empty()) {
      const Color c = r.trendDirection == "Uptrend"     ? AppColors::gain()
                      : r.trendDirection == "Downtrend" ? AppColors::loss()
                                                        : AppColors::textSecondary();
      chips.push_back(tintChip(r.trendDirection, c));
    }
    if (!chips.empty()) parts.push_back(ui::wrap(chips, {.spacing = 6, .runSpacing = 6}));
    return ui::column(parts, {.spacing = 8});
  };
  return k;
}

}  // namespace

AdminStocksNearSupportPage::AdminStocksNearSupportPage() : EditorPage(stocksNearSupportKind()) {}
AdminStocksNearSupportPage::~AdminStocksNearSupportPage() = default;

namespace {

EditorKind<AdminBreakableResistanceNotifier, BreakableResistanceModel> breakableResistanceKind() {
  using T = BreakableResistanceModel;
  auto k = pickKind<AdminBreakableResistanceNotifier, T>(
      adminBreakableResistanceProvider, "Breakable Resistance", "No Breakable Resistance Stocks",
      "Add Breakable Resistance");
  auto closing = decimal<T>("Closing Resistance", &T::closingResistance, false, true);
  // The breakable level follows the closing resistance; an empty field keeps the stored one.
  closing.store = [](T& r, const std::string& text) {
    const auto v = readNumberField(text);
    r.closingResistance = v.value_or(0);
    if (v) r.breakableResistanceLevel = *v;
  };
  k.rows = {
      {"Resistance Levels",
       {closing, decimal<T>("Next Resistance", &T::nextResistance, false, true)}},
      {"Support Levels",
       {decimal<T>("Closing Support", &T::closingSupport, false, true),
        decimal<T>("Next Support", &T::nextSupport, false, true)}},
      {"Entry Price (Alert Time LTP)", {decimal<T>("Entry Price", &T::entryPrice, false, true)}},
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    return ui::column(
        {levelBox({{"Closing Resist.", rupees(r.closingResistance), AppColors::loss()},
                   {"Next Resist.", rupees(r.nextResistance),
                    AppColors::loss().withOpacityFactor(0.7)}}),
         levelBox(
             {{"Closing Support", r.closingSupportDisplay(), AppColors::gain()},
              {"Next Support", r.nextSupportDisplay(), AppColors::gain().withOpacityFactor(0.7)}})},
        {.spacing = 8});
  };
  return k;
}

}  // namespace

AdminBreakableResistancePage::AdminBreakableResistancePage()
    : EditorPage(breakableResistanceKind()) {}
AdminBreakableResistancePage::~AdminBreakableResistancePage() = default;

namespace {

EditorKind<AdminStrongConsolidationNotifier, StrongConsolidationModel> strongConsolidationKind() {
  using T = StrongConsolidationModel;
  auto k = pickKind<AdminStrongConsolidationNotifier, T>(
      adminStrongConsolidationProvider, "Strong Consolidation", "No Strong Consolidation Stocks",
      "Add Strong Consolidation");
  k.rows = {
      {"Consolidation Range",
       {decimal<T>("Lower", &T::consolidationRangeLower, false),
        decimal<T>("Upper", &T::consolidationRangeUpper, false)}},
      {"Support & Resistance",
       {decimal<T>("Next Support", &T::nextSupport, false),
        decimal<T>("Next Resistance", &T::nextResistance, false)}},
      {"Consolidation Duration", {whole<T>("Days Consolidating", &T::consolidationDays)}},
      {"",
       {whole<T>("Upper Touches", &T::upperRangeTouches),
        whole<T>("Lower Touches", &T::lowerRangeTouches)}},
      {"Entry Price (Alert Time LTP)", {decimal<T>("Entry Price", &T::entryPrice, false, true)}},
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts = {
        ui::box(ui::row({ui::text("Range: ", AppTextStyle::text13Regular().textSecondary()),
                         ui::text(r.consolidationRangeDisplay(),
                                  AppTextStyle::text13Bold().color(kEditorGreen))}),
                BoxStyle{.color = kEditorGreen.withOpacityFactor(0.1),
                         .radius = 8,
                         .padding = Insets::all(10)}),
        levelBox({{"Next Support", rupees(r.nextSupport), AppColors::gain()},
                  {"Next Resist.", rupees(r.nextResistance), AppColors::loss()}})};
    if (r.consolidationDays > 0) {
      parts.push_back(
          levelBox({{"Days", std::to_string(r.consolidationDays), AppColors::textPrimary()},
                    {"Upper Touches", std::to_string(r.upperRangeTouches), AppColors::loss()},
                    {"Lower Touches", std::to_string(r.lowerRangeTouches), AppColors::gain()}}));
    }
    return ui::column(parts, {.spacing = 8});
  };
  return k;
}

}  // namespace

AdminStrongConsolidationPage::AdminStrongConsolidationPage()
    : EditorPage(strongConsolidationKind()) {}
AdminStrongConsolidationPage::~AdminStrongConsolidationPage() = default;

namespace {

EditorKind<AdminWeeklyTradeSetupNotifier, WeeklyTradeSetupModel> weeklyTradeSetupKind() {
  using T = WeeklyTradeSetupModel;
  auto k = pickKind<AdminWeeklyTradeSetupNotifier, T>(
      adminWeeklyTradeSetupProvider, "Weekly Trade Setups", "No Weekly Trade Setups",
      "Add Weekly Trade Setup");
  // "Trade Type": two chips of equal width, the chosen one in its type's colour.
  k.sheetHead = [](ui::BuildContext& ctx, ui::Page&, const std::shared_ptr<SheetState<T>>& s) {
    auto* chips = ui::consumer(ctx, [s](ui::BuildContext& c) {
      const TradeType chosen = c.watch(s->working).tradeType;
      auto chip = [&s, chosen](TradeType type, const char* label, Color color) {
        const bool on = chosen == type;
        return ui::expanded(ui::tap(
            ui::box(ui::center(ui::text(label, on ? AppTextStyle::text14SemiBold().color(color)
                                                  : AppTextStyle::text14Regular().textSecondary())),
                    BoxStyle{.color = on ? color.withOpacityFactor(0.15) : AppColors::container(),
                             .radius = 10,
                             .padding = Insets::symmetric(12, 12),
                             .border = Border{1, on ? color : AppColors::border()}}),
            [s, type] { s->working.update([type](T& r) { r.tradeType = type; }); },
            {.name = std::string("admin-trade-type-") + label}));
      };
      return ui::row({chip(TradeType::swing, "Swing", kEditorGreen),
                      chip(TradeType::positional, "Positional", kViolet)},
                     {.spacing = 12});
    });
    return ui::column({formHeading("Trade Type"), chips}, {.spacing = 10});
  };
  k.rows = {
      {"Minor Levels",
       {decimal<T>("Minor Support", &T::minorSupport, false),
        decimal<T>("Minor Resistance", &T::minorResistance, false)}},
      {"Major Levels",
       {decimal<T>("Major Support", &T::majorSupport, false),
        decimal<T>("Major Resistance", &T::majorResistance, false)}},
      {"", {textField<T>("Risk:Reward Ratio (e.g., 1:2)", &T::riskRewardRatio)}},
      {"", {paragraph(textField<T>("Key Observations", &T::keyObservations, 3))}},
      {"", {remarks<T>(false)}},
  };
  k.titleChip = [](const T& r) {
    return r.tradeType == TradeType::positional ? tintChip("Positional", kViolet)
                                                : tintChip("Swing", kEditorGreen);
  };
  k.cardBody = [](const T& r) {
    // One levels box: the minor levels over the major ones.
    ui::Children parts = {
        ui::named(
            ui::box(
                ui::column({levelColumns(
                                {{"Minor Support", r.minorSupportDisplay(), AppColors::gain()},
                                 {"Minor Resist.", r.minorResistanceDisplay(), AppColors::loss()}}),
                            levelColumns({{"Major Support", r.majorSupportDisplay(),
                                           AppColors::gain().withOpacityFactor(0.7)},
                                          {"Major Resist.", r.majorResistanceDisplay(),
                                           AppColors::loss().withOpacityFactor(0.7)}})},
                           {.spacing = 8}),
                BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}),
            "admin-weekly-levels"),
        ui::row({tintChip("R:R " + r.riskRewardRatio, AppColors::info()), ui::spacer()})};
    if (!r.keyObservations.empty()) {
      parts.push_back(ui::text("Key Observations: " + r.keyObservations,
                               AppTextStyle::text12Regular().textSecondary(), {.maxLines = 2}));
    }
    return ui::column(parts, {.spacing = 8});
  };
  return k;
}

}  // namespace

AdminWeeklyTradeSetupPage::AdminWeeklyTradeSetupPage() : EditorPage(weeklyTradeSetupKind()) {}
AdminWeeklyTradeSetupPage::~AdminWeeklyTradeSetupPage() = default;

namespace {

EditorKind<AdminBreakoutStockNotifier, BreakoutStockModel> breakoutStockKind() {
  using T = BreakoutStockModel;
  auto k = pickKind<AdminBreakoutStockNotifier, T>(adminBreakoutStockProvider, "Breakout Stocks",
                                                   "No Breakout Stocks", "Add Breakout Stock");
  k.rows = {
      // An edit shows a level only when it is above 0; the next resistance always.
      {"Breakout Level",
       {decimal<T>("Breakout Level (Resistance Broken)", &T::breakoutLevel, false, true)}},
      {"",
       {decimal<T>("Day Low", &T::dayLow, false, true),
        decimal<T>("Day High", &T::dayHigh, false, true)}},
      {"Support & Resistance",
       {decimal<T>("Next Resistance", &T::nextResistance, false),
        decimal<T>("Closing Support", &T::closingSupport, false, true)}},
      {"Major Levels",
       {decimal<T>("Major Resistance", &T::majorResistance, false, true),
        decimal<T>("Major Support", &T::majorSupport, false, true)}},
      {"Entry Price (Alert Time LTP)", {decimal<T>("Entry Price", &T::entryPrice, false, true)}},
      headedChoice<T>(
          "Breakout Type",
          {"Fresh Breakout", "Retest Done", "Pullback in Progress", "Extended After Breakout"},
          &T::breakoutType, "Select breakout type"),
      {"Breakout Strength", {flag<T>("Volume Confirmation", &T::volumeConfirmation)}},
      {"", {flag<T>("Candle Closing Confirmation", &T::candleClosingConfirmation)}},
      {"", {flag<T>("EMA Confirmation", &T::emaConfirmation)}},
      {"", {flag<T>("Pullback/Retracement Confirmation", &T::pullbackConfirmation)}},
      {"", {flag<T>("Trend Confirmation", &T::trendConfirmation)}},
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts;
    if (r.breakoutLevel > 0) {
      ui::Children line = {
          ui::text("Breakout: ", AppTextStyle::text13Regular().textSecondary()),
          ui::text(r.breakoutLevelDisplay(), AppTextStyle::text13Bold().color(kEditorGreen)),
          ui::spacer()};
      if (!r.breakoutType.empty()) line.push_back(tintChip(r.breakoutType, AppColors::info()));
      parts.push_back(ui::box(ui::row(line), BoxStyle{.color = kEditorGreen.withOpacityFactor(0.1),
                                                      .radius = 8,
                                                      .padding = Insets::all(10)}));
    }
    parts.push_back(levelBox({{"Next Resist.", r.nextResistanceDisplay(), AppColors::loss()},
                              {"Closing Supp.", r.closingSupportDisplay(), AppColors::gain()}}));
    parts.push_back(ui::text("Strength: " + std::to_string(r.strength()) + "/5",
                             AppTextStyle::text12Regular().textSecondary()));
    return ui::column(parts, {.spacing = 8});
  };
  return k;
}

}  // namespace

AdminBreakoutStockPage::AdminBreakoutStockPage() : EditorPage(breakoutStockKind()) {}
AdminBreakoutStockPage::~AdminBreakoutStockPage() = default;

namespace {

EditorKind<AdminSipStockNotifier, SipStockModel> sipStocksKind() {
  using T = SipStockModel;
  auto k = pickKind<AdminSipStockNotifier, T>(adminSipStockProvider, "SIP Stocks", "No SIP Stocks",
                                              "Add SIP Stock");
  EditorField<T> reasons;
  reasons.label = "Reasons (one per line)";
  reasons.kind = FieldKind::lines;
  reasons.lines = 5;
  reasons.note = "Enter each reason on a new line";
  reasons.load = [](const T& r) { return joinList(r.reasons, '\n'); };
  reasons.store = [](T& r, const std::string& text) { r.reasons = splitList(text, '\n'); };
  reasons.name = "admin-field-reasons";
  k.rows = {
      {"", {decimal<T>("Suggested SIP Amount (Rs.)", &T::suggestedSipAmount, false)}},
      {"", {decimal<T>("Target Price (Rs.)", &T::targetPrice, false)}},
      {"", {textField<T>("Target Duration (e.g., 3 years)", &T::targetDuration)}},
      {"", {reasons}},
      {"", {remarks<T>(false)}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts = {levelBox({{"SIP Amount", r.suggestedSipAmountDisplay(), kEditorGreen},
                                    {"Target", r.targetPriceDisplay(), AppColors::gain()},
                                    {"Duration", r.targetDuration, AppColors::info()}})};
    if (!r.reasons.empty()) {
      parts.push_back(ui::text("Reasons:", AppTextStyle::text12SemiBold().textPrimary()));
      for (std::size_t i = 0; i < r.reasons.size() && i < 3; ++i) {
        parts.push_back(ui::text("- " + r.reasons[i], AppTextStyle::text12Regular().textSecondary(),
                                 {.maxLines = 1}));
      }
      if (r.reasons.size() > 3) {
        parts.push_back(ui::text("  +" + std::to_string(r.reasons.size() - 3) + " more...",
                                 AppTextStyle::text12Regular().color(AppColors::textTertiary())));
      }
    }
    return ui::column(parts, {.spacing = 6});
  };
  return k;
}

}  // namespace

AdminSipStocksPage::AdminSipStocksPage() : EditorPage(sipStocksKind()) {}
AdminSipStocksPage::~AdminSipStocksPage() = default;

namespace {

EditorKind<AdminInvestmentStockNotifier, InvestmentStockModel> investmentStocksKind() {
  using T = InvestmentStockModel;
  auto k =
      pickKind<AdminInvestmentStockNotifier, T>(adminInvestmentStockProvider, "Investment Stocks",
                                                "No Investment Stocks", "Add Investment Stock");
  k.rows = {
      {"Fundamental Metrics",
       {decimal<T>("EPS", &T::eps, false), decimal<T>("P/E Ratio", &T::pe, false)}},
      {"", {decimal<T>("Dividend Yield (%)", &T::divYield, false)}},
      {"", {paragraph(textField<T>("Reason for Recommendation", &T::reason, 4))}},
      {"", {remarks<T>(false)}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts = {levelBox({{"EPS", r.epsDisplay(), kEditorGreen},
                                    {"P/E", r.peDisplay(), AppColors::info()},
                                    {"Div Yield", r.divYieldDisplay(), AppColors::gain()}})};
    if (!r.reason.empty()) {
      parts.push_back(ui::text("Reason:", AppTextStyle::text12SemiBold().textPrimary()));
      parts.push_back(
          ui::text(r.reason, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 3}));
    }
    return ui::column(parts, {.spacing = 6});
  };
  return k;
}

}  // namespace

AdminInvestmentStocksPage::AdminInvestmentStocksPage() : EditorPage(investmentStocksKind()) {}
AdminInvestmentStocksPage::~AdminInvestmentStocksPage() = default;

}  // namespace veltaro
