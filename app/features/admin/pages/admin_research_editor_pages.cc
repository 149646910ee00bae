/*
 * Describes three editors as data and hands each description to the shared EditorPage, which does
 * the showing and saving. Each builder starts from kindOf with a provider and its titles, then
 * fills in the sheet's rows and the card's head and body. A field carries its own load, store and
 * check functions, bound to a member of the record, so typed text and record meet only there. The
 * callbacks run long after the builder has returned, so they capture nothing or hold copies.
 */
#include "app/features/admin/pages/admin_research_editor_pages.h"

#include <string>
#include <vector>

#include "app/core/utils/safe_launch_url.h"
#include "app/features/admin/pages/admin_editor_frame_page.h"
#include "app/features/research/widgets/impact_badge.h"
#include "app/features/research/widgets/risk_badge.h"

namespace veltaro {

namespace {

using namespace admin_editor;

// A number field with its own messages for an empty and an unreadable entry.
template <typename T>
EditorField<T> checkedNumber(std::string label, double T::*member, std::string requiredMessage,
                             std::string invalidMessage) {
  // The field comes complete from decimal; only its check is replaced afterwards, so the
  // assignment has to follow this line or the two messages would be lost.
  EditorField<T> f = decimal<T>(std::move(label), member, true);
  // Both messages are captured by copy: the parameters are gone by the time the sheet runs the
  // check.
  f.check = [requiredMessage, invalidMessage](const std::string& text) {
    return numberCheck(text, requiredMessage, invalidMessage);
  };
  return f;
}

// A list of texts typed into one field, cut at commas.
template <typename T>
EditorField<T> commaList(std::string label, std::vector<std::string> T::*member, std::string hint) {
  EditorField<T> f;
  // The label is copied, not moved, because it is read again below to form the field's name.
  f.label = label;
  f.kind = FieldKind::text;
  f.hint = std::move(hint);
  // Load and store must use the same separator: with two different ones, a list opened and saved
  // unchanged would not come back as it was.
  f.load = [member](const T& r) { return joinList(r.*member, ','); };
  f.store = [member](T& r, const std::string& text) { r.*member = splitList(text, ','); };
  // The name follows the label, so "Affected Sectors" becomes "admin-field-Affected Sectors". Two
  // fields with one label in the same sheet would share a name.
  f.name = "admin-field-" + label;
  return f;
}

// The card's first line of the kinds without a stock: its title, and the menu at the right.
Gtk::Widget* titleLine(Gtk::Widget* title, Gtk::Widget* chip, Gtk::Widget* menu) {
  // The expanded title takes the free width and so pushes the chip and the menu to the right edge.
  // A null chip is left out, not added as an empty child.
  ui::Children parts = {ui::expanded(title)};
  if (chip != nullptr) parts.push_back(chip);
  parts.push_back(menu);
  return ui::row(parts, {.spacing = 8});
}

// A card's note: at most two lines in the tertiary text colour.
Gtk::Widget* twoFaintLines(const std::string& text) {
  return ui::text(text, AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                  {.maxLines = 2});
}

// A small label above its value, centred. The column is expanded, so several of them placed in one
// row divide its width among themselves.
Gtk::Widget* priceColumn(const std::string& label, const std::string& value, Color color) {
  return ui::expanded(
      ui::column({ui::text(label, AppTextStyle::text10Regular().color(AppColors::textTertiary())),
                  ui::text(value, AppTextStyle::text13SemiBold().color(color))},
                 {.spacing = 2, .cross = ui::CrossAxis::center}));
}

}  // namespace

namespace {

// The week is the record's identity for the operator: its range is the card's title and is named
// in the delete question. The index, turnover and news are the fields of the rows.
EditorKind<AdminWeeklySummaryNotifier, WeeklySummaryModel> weeklySummaryKind() {
  using T = WeeklySummaryModel;
  auto k = kindOf<AdminWeeklySummaryNotifier, T>(adminWeeklySummaryProvider, "Weekly Summaries",
                                                 "No Weekly Summaries", "Add Weekly Summary");
  k.emptyHint = "Tap + to add your first summary";
  nameRecords(k, "Summary");
  k.deleteMessage = [](const T& r) { return "Delete summary for " + r.weekRangeDisplay() + "?"; };
  k.startNew = startWeek<T>;
  // The week's days are edited in the sheet's head, since none of the rows below binds them.
  k.sheetHead = [](ui::BuildContext& ctx, ui::Page&, const std::shared_ptr<SheetState<T>>& s) {
    return weekPeriodFields(ctx, s);
  };
  // Each entry is a section title with the fields of one row. An empty title continues the section
  // above, so the turnover still stands under "Market Data". The points and the percentage share a
  // row and are typed separately; neither is worked out from the other here.
  k.rows = {
      {"Market Data",
       {checkedNumber<T>("Closing Index", &T::closingIndex, "Closing index is required",
                         "Enter a valid number")}},
      {"",
       {decimal<T>("Change (pts)", &T::nepseIndexChange, true),
        decimal<T>("Change %", &T::nepseIndexChangePercent, true)}},
      {"",
       {checkedNumber<T>("Weekly Turnover", &T::weeklyTurnover, "Weekly turnover is required",
                         "Enter a valid number")}},
      {"Analysis", {requiredText<T>("Major News", &T::majorNews, "Major news is required", 3)}},
      {"", {optionalText<T>("Full Analysis (Optional)", &T::fullAnalysis, 4)}},
  };
  k.cardHead = [](const T& r, Gtk::Widget* menu) {
    return titleLine(ui::text(r.weekRangeDisplay(), AppTextStyle::text16SemiBold().textPrimary()),
                     publicationChip(r.isPublished), menu);
  };
  // The colour follows the sign of the unrounded percentage, and zero counts as up: 0 is drawn in
  // the gain colour, -0.5 in the loss colour.
  k.cardBody = [](const T& r) {
    const bool up = r.nepseIndexChangePercent >= 0;
    return ui::column(
        {ui::row({ui::expanded(ui::text("NEPSE: " + premium_fields::fixed(r.closingIndex, 2),
                                        AppTextStyle::text13Regular().textSecondary())),
                  ui::text(premium_fields::signedFixed(r.nepseIndexChangePercent, 2) + "%",
                           AppTextStyle::text13SemiBold().color(up ? AppColors::gain()
                                                                   : AppColors::loss()))}),
         twoFaintLines(r.majorNews)},
        {.spacing = 6});
  };
  return k;
}

}  // namespace

// The kind is built before the base class exists, so its builder is a free function that needs
// nothing from the page.
AdminWeeklySummaryPage::AdminWeeklySummaryPage() : EditorPage(weeklySummaryKind()) {}
AdminWeeklySummaryPage::~AdminWeeklySummaryPage() = default;

namespace {

// The title identifies an item, on the card and in the delete question. Unlike the weekly summary,
// this kind sets neither a start function nor a sheet head, so its own fields are the rows below.
EditorKind<AdminNepseNewsNotifier, NepseNewsModel> nepseNewsKind() {
  using T = NepseNewsModel;
  auto k = kindOf<AdminNepseNewsNotifier, T>(adminNepseNewsProvider, "NEPSE News", "No News Added",
                                             "Add NEPSE News");
  k.emptyHint = "Tap + to add news";
  nameRecords(k, "News");
  k.deleteMessage = [](const T& r) { return "Delete \"" + r.title + "\"?"; };
  EditorField<T> source = optionalText<T>("Source URL (Optional)", &T::sourceUrl);
  // Readers open the link in their browser: only a web address is kept.
  source.check = [](const std::string& text) -> std::optional<std::string> {
    // An empty text passes because the link is optional. A returned text is the message of a
    // refusal, nullopt accepts the entry.
    if (text.empty() || isWebLink(text)) return std::nullopt;
    return "Enter an http or https link";
  };
  // The source field is copied into the last row, so its check has to be set before this point.
  k.rows = {
      {"", {requiredText<T>("Title", &T::title, "Title is required")}},
      {"", {requiredText<T>("Content", &T::content, "Content is required", 4)}},
      {"", {requiredText<T>("Market Impact", &T::marketImpact, "Market impact is required", 2)}},
      {"",
       {enumChoice<T, ImpactType>("Impact Type",
                                  {ImpactType::positive, ImpactType::negative, ImpactType::neutral},
                                  &T::impactType, impactTypeLabel)}},
      {"",
       {commaList<T>("Affected Sectors", &T::affectedSectors,
                     "Comma-separated (e.g., Banking, Insurance)")}},
      {"",
       {commaList<T>("Affected Stocks", &T::affectedStocks, "Comma-separated (e.g., NABIL, NIC)")}},
      {"", {source}},
  };
  // Every save dates the item now; the card's Publish/Unpublish does not.
  k.finish = [](T& r, DateTime now) { r.publishedDate = now; };
  // No chip goes in the head here: the publication state stands in the body, beside the impact
  // badge, and the title gets that width.
  k.cardHead = [](const T& r, Gtk::Widget* menu) {
    return titleLine(
        ui::text(r.title, AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1}), nullptr,
        menu);
  };
  // The trailing spacer takes up the rest of the row, which keeps the two badges together at the
  // left.
  k.cardBody = [](const T& r) {
    return ui::column(
        {ui::row({impactBadge(r.impactType), publicationChip(r.isPublished), ui::spacer()},
                 {.spacing = 6}),
         twoFaintLines(r.marketImpact)},
        {.spacing = 6});
  };
  return k;
}

}  // namespace

AdminNepseNewsPage::AdminNepseNewsPage() : EditorPage(nepseNewsKind()) {}
AdminNepseNewsPage::~AdminNepseNewsPage() = default;

namespace {

// The only kind of the three that is tied to a stock. Its targets are several numbers typed as one
// text, so that field is put together by hand.
EditorKind<AdminBreakoutAlertsNotifier, BreakoutAlertModel> breakoutAlertsKind() {
  using T = BreakoutAlertModel;
  auto k = kindOf<AdminBreakoutAlertsNotifier, T>(adminBreakoutAlertsProvider, "Breakout Alerts",
                                                  "No Breakout Alerts", "Add Breakout Alert");
  k.emptyHint = "Tap + to add your first alert";
  nameRecords(k, "Alert");
  k.deleteMessage = [](const T& r) { return "Delete alert for " + r.symbol + "?"; };
  // The stock's symbol and name are reached through these two member pointers; no row below binds
  // them.
  k.symbolField = &T::symbol;
  k.nameField = &T::stockName;
  EditorField<T> pattern = requiredText<T>("Pattern", &T::pattern, "Pattern is required");
  pattern.hint = "e.g., Resistance Breakout, Head & Shoulders";
  // The targets have their own pair of conversions in place of the comma list's: targetsEditText
  // writes what the field shows and readTargets reads it back. The two must stay opposites, or
  // saving an untouched record would change its targets.
  EditorField<T> targets;
  targets.label = "Targets";
  targets.kind = FieldKind::text;
  targets.hint = "Comma-separated (e.g., 380, 400, 420)";
  targets.check = [](const std::string& text) -> std::optional<std::string> {
    if (text.empty()) return "At least one target is required";
    return std::nullopt;
  };
  targets.load = [](const T& r) { return targetsEditText(r.targets); };
  targets.store = [](T& r, const std::string& text) { r.targets = readTargets(text); };
  targets.name = "admin-field-Targets";
  // A choice offers just the values listed here, in this order. A new risk level or status cannot
  // be picked until it is added to its list.
  k.rows = {
      {"Pattern & Trade Plan", {pattern}},
      {"",
       {decimal<T>("Buy Level", &T::buyLevel, true), decimal<T>("Stop Loss", &T::stopLoss, true)}},
      {"", {targets}},
      {"Risk & Status",
       {enumChoice<T, RiskLevel>("Risk Level", {RiskLevel::low, RiskLevel::medium, RiskLevel::high},
                                 &T::riskLevel, riskLevelLabel),
        enumChoice<T, AlertStatus>("Status",
                                   {AlertStatus::active, AlertStatus::targetHit,
                                    AlertStatus::stoppedOut, AlertStatus::expired},
                                   &T::status, alertStatusLabel)}},
      {"Analysis", {requiredText<T>("Reasoning", &T::reasoning, "Reasoning is required", 3)}},
      {"", {optionalText<T>("Technical Analysis (Optional)", &T::technicalAnalysis, 3)}},
  };
  // The symbol and the name take the title's place in the first line, and the three badges get a
  // line of their own below it.
  k.cardHead = [](const T& r, Gtk::Widget* menu) {
    return ui::column(
        {titleLine(ui::column({ui::text(r.symbol, AppTextStyle::text16SemiBold().textPrimary()),
                               ui::text(r.stockName, AppTextStyle::text13Regular().textSecondary(),
                                        {.maxLines = 1})},
                              {.spacing = 2}),
                   nullptr, menu),
         ui::row({riskBadge(r.riskLevel), alertStatusBadge(r.status),
                  publicationChip(r.isPublished), ui::spacer()},
                 {.spacing = 6})},
        {.spacing = 8});
  };
  // Prices are shown without decimals, so a buy level of 380.4 reads "Rs. 380" on the card while
  // the record keeps its full value. The last column shows the first target, not the whole list.
  k.cardBody = [](const T& r) {
    return ui::column(
        {ui::box(
             ui::row(
                 {priceColumn("Buy", "Rs. " + premium_fields::fixed(r.buyLevel, 0), kEditorGreen),
                  priceColumn("SL", "Rs. " + premium_fields::fixed(r.stopLoss, 0),
                              AppColors::loss()),
                  priceColumn("Target", r.firstTargetDisplay(), AppColors::gain())}),
             BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}),
         ui::text(r.pattern, AppTextStyle::text12Regular().textSecondary(), {.wrap = true})},
        {.spacing = 8});
  };
  return k;
}

}  // namespace

AdminBreakoutAlertsPage::AdminBreakoutAlertsPage() : EditorPage(breakoutAlertsKind()) {}
AdminBreakoutAlertsPage::~AdminBreakoutAlertsPage() = default;

}  // namespace veltaro
