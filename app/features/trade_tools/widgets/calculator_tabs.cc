/*
 * Builds the six calculator forms and their results. Every tab keeps its text in shared
 * controllers and follows one cycle: an edit hides the result, and Calculate reads the texts, has
 * the service or a rule function compute, stores the answer in the tab and calls showResult().
 * TabBase holds that cycle; its revision counter makes the result region rebuild while the fields
 * stay as they are. The answer must be stored before showResult(), since the region draws from the
 * tab's members. makeCalculatorTab() picks the tab by an index that matches the label list.
 */
#include "app/features/trade_tools/widgets/calculator_tabs.h"

#include <cctype>
#include <exception>
#include <functional>
#include <utility>

#include "app/core/errors/message_exception.h"
#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/trade_tools/models/calculator_rules.h"
#include "app/features/trade_tools/models/stock_calculator_service.h"

namespace veltaro {

namespace {

using Controller = std::shared_ptr<TextController>;

// Shared ownership lets the tab and the form field hold the same text, so a field can be rebuilt
// without losing what was typed.
Controller controller(std::string text = {}) {
  return std::make_shared<TextController>(std::move(text));
}

// The label also serves as the widget's name. The edited callback gets no text, because the tabs
// read their controllers when Calculate is pressed.
Gtk::Widget* numberField(const std::string& label, const std::string& hint, const Controller& c,
                         std::function<void()> edited) {
  return CustomFormField::create({.label = label,
                                  .hint = hint,
                                  .controller = c,
                                  .type = CustomFieldType::number,
                                  .onChanged = [edited](const std::string&) { edited(); },
                                  .name = label})
      ->widget();
}

Gtk::Widget* calculateButton(std::function<void()> onPressed) {
  return customButton({.label = "Calculate",
                       .onPressed = std::move(onPressed),
                       .height = 48,
                       .labelStyle = AppTextStyle::text16SemiBold().color(Color::hex(0xFFFFFF)),
                       .color = kBrandGreen,
                       .radius = 10,
                       .name = "Calculate"});
}

Gtk::Widget* heading(const std::string& text) {
  return ui::text(text, AppTextStyle::text14SemiBold().textPrimary());
}

Gtk::Widget* label(const std::string& text) {
  return ui::text(text, AppTextStyle::text14Medium().textPrimary());
}

// The whole form scrolls as one piece, result included, which keeps a long result reachable on a
// low screen.
Gtk::Widget* formColumn(ui::Children children) {
  return ui::scroll(
      ui::padding(ui::column(std::move(children), {.spacing = 14}), Insets::symmetric(16, 16)));
}

Gtk::Widget* resultCard(Gtk::Widget* child) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = 12,
                                 .padding = Insets::all(16),
                                 .border = Border{1, AppColors::border()}});
}

// Amounts get two decimals unless the caller says otherwise; the DP fee rows pass 0.
std::string cur(double v, int decimals = 2) {
  return StockCalculatorService::formatCurrency(v, decimals);
}

// One line of a result card; the total style is bold, larger and brand green.
enum class RowStyle { plain, total, gain, loss };
Gtk::Widget* resultRow(const std::string& name, const std::string& value,
                       RowStyle style = RowStyle::plain) {
  // Starts from the plain style, and at most one of the tests below replaces it.
  AppTextStyle v = AppTextStyle::text14Medium().textPrimary();
  if (style == RowStyle::total) v = AppTextStyle::text16Bold().color(kBrandGreen);
  if (style == RowStyle::gain) v = AppTextStyle::text14Bold().color(AppColors::gain());
  if (style == RowStyle::loss) v = AppTextStyle::text14Bold().color(AppColors::loss());
  return ui::padding(
      ui::row({ui::expanded(ui::text(name, AppTextStyle::text14Regular().textSecondary())),
               ui::text(value, v)},
              {.spacing = 12}),
      Insets::symmetric(0, 8));
}

// Dividers go between lines and not before the first, so the seven lines of the Buy result get six
// dividers.
Gtk::Widget* rows(const std::vector<Gtk::Widget*>& lines) {
  ui::Children children;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) children.push_back(ui::divider({.thickness = 1, .color = AppColors::border()}));
    children.push_back(lines[i]);
  }
  return resultCard(ui::column(children));
}

Gtk::Widget* centredResult(ui::Children lines) {
  return ui::box(
      ui::column(std::move(lines), {.spacing = 6, .cross = ui::CrossAxis::center}),
      BoxStyle{
          .color = kBrandGreen.withOpacityFactor(0.1), .radius = 12, .padding = Insets::all(16)});
}

// What every tab shares: the page that shows its messages, and its result shown or hidden.
class TabBase : public CalculatorTab {
 public:
  // The page is held by reference and not owned, so it must outlive the tab.
  explicit TabBase(const ui::Page& page) : page_(page) {}

 protected:
  // Leaves early when nothing is shown, so typing into a form without a result does not rebuild
  // the region on every keystroke.
  void hideResult() {
    if (!shown_) return;
    shown_ = false;
    revision_.set(revision_.value() + 1);
  }
  // Bumps the revision even if a result is already shown. Pressing Calculate again without an edit
  // in between therefore still redraws the region with the newly stored values.
  void showResult() {
    shown_ = true;
    revision_.set(revision_.value() + 1);
  }
  // The result block: rebuilt when the result is shown or hidden, never with the fields.
  Gtk::Widget* resultRegion(ui::BuildContext& ctx, std::function<Gtk::Widget*()> build) {
    // shown_ is a plain bool that cannot be watched, so revision_ stands in for it and has to
    // change whenever shown_ does. The closure keeps this, so the tab must live as long as the
    // widgets built from it.
    return ui::consumer(ctx, [this, build](ui::BuildContext& c) -> Gtk::Widget* {
      c.watch(revision_);
      if (!shown_) return ui::gap(0);
      return build();
    });
  }
  void error(const std::string& message) const {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(page_), message);
  }
  // Hands the fields a callback that hides the result, so a figure never stays on screen beside
  // inputs it was not computed from. The closure refers to the tab without owning it.
  std::function<void()> edited() {
    return [this] { hideResult(); };
  }
  // Runs the service's calculation and shows its result; an error it raises is shown instead.
  template <typename F>
  void calculateWith(F compute) {
    // compute is expected to store its own answer in the tab. If it throws, showResult() is
    // skipped and the message appears on the page; catching everything also covers exceptions that
    // do not derive from std::exception. The current exception has to be read inside the handler,
    // where it still exists.
    try {
      compute();
    } catch (...) {
      return error("Calculation error: " + errorTextForm(std::current_exception()));
    }
    showResult();
  }

  bool shown_ = false;

 private:
  const ui::Page& page_;
  ui::Observable<int> revision_{0};
};

// The three fee fields of the Buy and Sell tabs, prefilled with the fees an empty field means.
struct FeeInputs {
  // The same default texts are used for the starting value and for the hint, so after a field is
  // cleared its hint still shows the rate that applies.
  Controller sebon = controller(kDefaultSebonPercentText);
  Controller broker = controller(kDefaultBrokerPercentText);
  Controller dp = controller(kDefaultDpFeeText);

  // Parsed on each call, so the fees always match the text at the moment of calculation.
  CalculatorFees fees() const { return calculatorFees(sebon->text(), broker->text(), dp->text()); }
  Gtk::Widget* build(const std::function<void()>& edited) const {
    return ui::column(
        {heading("Commission Rates (Optional)"),
         ui::row(
             {ui::expanded(numberField("SEBON Rate (%)", kDefaultSebonPercentText, sebon, edited)),
              ui::expanded(
                  numberField("Broker Rate (%)", kDefaultBrokerPercentText, broker, edited))},
             {.spacing = 12}),
         numberField("DP Fee", kDefaultDpFeeText, dp, edited)},
        {.spacing = 14});
  }
};

// The purchase side: units, price and fees go in, and the itemised cost comes out. The member
// result_ holds defaults until the first successful calculation, which is harmless because the
// region stays hidden until then.
class BuyTabView : public TabBase {
 public:
  using TabBase::TabBase;
  Gtk::Widget* build(ui::BuildContext& ctx) override {
    const auto e = edited();
    return formColumn(
        {numberField("Units", "Enter units", units_, e),
         numberField("Buying Price (Per Unit)", "Enter buying price per unit", price_, e),
         fees_.build(e), calculateButton([this] { calculate(); }),
         resultRegion(ctx, [this] { return result(); })});
  }

 private:
  void calculate() {
    const auto input = buyInputFrom(units_->text(), price_->text(), fees_.fees());
    // No input means that the texts could not be used, and the message names the two required
    // fields. The service is not called in that case.
    if (!input) return error("Please enter valid units and buying price");
    // The lambda may capture by reference because calculateWith() runs it before returning, while
    // input still exists.
    calculateWith([&] { result_ = StockCalculatorService::instance().calculateBuy(*input); });
  }
  Gtk::Widget* result() const {
    const auto& r = result_;
    return rows({resultRow("Total Share Amount", cur(r.totalShareAmount)),
                 resultRow("SEBON Commission", cur(r.sebonCommission)),
                 resultRow("Broker Commission", cur(r.brokerCommission)),
                 resultRow("DP Fee", cur(r.dpFee, 0)),
                 resultRow("Total Charges", cur(r.totalCharges)),
                 resultRow("Cost Per Share", cur(r.costPerShare)),
                 resultRow("Total Paying Amount", cur(r.totalPayingAmount), RowStyle::total)});
  }

  Controller units_ = controller();
  Controller price_ = controller();
  FeeInputs fees_;
  BuyCalculationResult result_;
};

// A choice that rebuilds only itself when picked (also when the same option is picked again).
class Choice {
 public:
  // The starting value should be one of the options that the make function offers, or no option
  // would appear as selected.
  explicit Choice(std::string value) : value_(std::move(value)) {}
  const std::string& value() const { return value_.value(); }
  // make receives the current value and a callback for a new one, and returns the control. picked
  // runs after a choice; the tabs pass their edited callback, so a changed option hides the result
  // just as a changed text does.
  Gtk::Widget* build(
      ui::BuildContext& ctx,
      std::function<Gtk::Widget*(const std::string&, std::function<void(const std::string&)>)> make,
      std::function<void()> picked) {
    return ui::consumer(ctx, [this, make, picked](ui::BuildContext& c) {
      return make(c.watch(value_), [this, picked](const std::string& option) {
        ui::Haptics::selectionClick();
        // The new value is stored before picked() runs, so whatever reacts to the pick already
        // sees the new option.
        value_.set(option);
        picked();
      });
    });
  }

 private:
  ui::Observable<std::string> value_;
};

Gtk::Widget* marks(const std::vector<std::string>& options, const std::string& selected,
                   std::function<void(const std::string&)> onChanged) {
  return customCheckboxGroup({.options = options, .selected = selected, .onChanged = onChanged});
}

// The sale side: on top of units, price and fees it takes the purchase price, the seller type and
// the holding time. The option strings shown on screen are also the values compared in
// calculate().
class SellTabView : public TabBase {
 public:
  using TabBase::TabBase;
  Gtk::Widget* build(ui::BuildContext& ctx) override {
    const auto e = edited();
    Gtk::Widget* buyType = buyType_.build(
        ctx,
        [](const std::string& value, std::function<void(const std::string&)> pick) {
          return customFormDropdown({.label = "Buy Type",
                                     .value = value,
                                     .options = {"IPO", "Secondary Market"},
                                     .onChanged = pick});
        },
        e);
    Gtk::Widget* purchaseLabel =
        ui::row({ui::expanded(ui::text("Purchased Price (Per Unit)",
                                       AppTextStyle::text12Medium().textTertiary().poppins())),
                 ui::box(ui::text("Toggle", AppTextStyle::text11Medium().color(kBrandGreen)),
                         BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                                  .radius = 6,
                                  .padding = Insets::symmetric(8, 2)})});
    // No label is given because the row built above serves as one; the name repeats its text so
    // that the field can still be identified.
    Gtk::Widget* purchase = CustomFormField::create({.hint = "Enter purchased price per unit",
                                                     .controller = purchase_,
                                                     .type = CustomFieldType::number,
                                                     .onChanged = [e](const std::string&) { e(); },
                                                     .name = "Purchased Price (Per Unit)"})
                                ->widget();
    Gtk::Widget* seller = seller_.build(
        ctx,
        [](const std::string& v, auto pick) {
          return marks({"Individual", "Institutional"}, v, pick);
        },
        e);
    Gtk::Widget* hold = hold_.build(
        ctx,
        [](const std::string& v, auto pick) {
          return marks({"Less than 1 year", "More than 1 year"}, v, pick);
        },
        e);
    return formColumn(
        {buyType, numberField("Units", "Enter units", units_, e),
         ui::column({purchaseLabel, purchase}, {.spacing = 4}),
         numberField("Selling Price (Per Unit)", "Enter selling price per unit", selling_, e),
         ui::column({label("Seller Type:"), seller}, {.spacing = 8}),
         ui::column({label("Hold Time:"), hold}, {.spacing = 8}), fees_.build(e),
         calculateButton([this] { calculate(); }), resultRegion(ctx, [this] { return result(); })});
  }

 private:
  void calculate() {
    // The options are matched by their exact text, so a reworded option must be changed here too.
    // Any text other than Institutional counts as individual, and any text other than Less than 1
    // year counts as the longer holding time.
    const auto input = sellInputFrom(
        units_->text(), purchase_->text(), selling_->text(),
        seller_.value() == "Institutional" ? SellerType::institutional : SellerType::individual,
        hold_.value() == "Less than 1 year" ? HoldTime::lessThanOneYear : HoldTime::moreThanOneYear,
        fees_.fees());
    if (!input) return error("Please enter valid units, purchased price, and selling price");
    calculateWith([&] { result_ = StockCalculatorService::instance().calculateSell(*input); });
  }
  Gtk::Widget* result() const {
    const auto& r = result_;
    // One style for both the amount and the percentage, taken from the flag in the result and not
    // from the sign of the number.
    const RowStyle profit = r.isProfit ? RowStyle::gain : RowStyle::loss;
    // The tax rate is stored as a fraction and multiplied by 100 for its label, so a rate of 0.075
    // is formatted from 7.5.
    std::vector<Gtk::Widget*> lines = {
        resultRow("Total Share Amount", cur(r.totalShareAmount)),
        resultRow("Purchased Amount", cur(r.purchasedAmount)),
        resultRow("SEBON Commission", cur(r.sebonCommission)),
        resultRow("Broker Commission", cur(r.brokerCommission)),
        resultRow("DP Fee", cur(r.dpFee, 0)),
        resultRow("Capital Gain Tax (" +
                      StockCalculatorService::formatPercentage(r.capitalGainTaxRate * 100) + ")",
                  cur(r.capitalGainTax)),
        resultRow("Total Charges", cur(r.totalCharges)),
        resultRow("Receivable Amount", cur(r.receivableAmount), RowStyle::total),
        resultRow("Profit/Loss", cur(r.profit), profit)};
    // A profit of exactly zero gets no percentage line; the amount line above already says
    // everything.
    if (r.profit != 0) {
      lines.push_back(resultRow(
          "Profit/Loss %", StockCalculatorService::formatPercentage(r.profitPercentage), profit));
    }
    return rows(lines);
  }

  // These starting values repeat option strings from build() letter for letter, so that each
  // control opens with an option selected.
  Choice buyType_{"IPO"};
  Choice seller_{"Individual"};
  Choice hold_{"More than 1 year"};
  Controller units_ = controller();
  Controller purchase_ = controller();
  Controller selling_ = controller();
  FeeInputs fees_;
  SellCalculationResult result_;
};

std::string lowered(std::string s) {
  // The cast to unsigned char is required: std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The price of a share after a right or bonus issue. Unlike the other forms, part of its fields
// depends on a choice, so those fields are built inside the Choice and rebuilt with it.
class AdjustmentTabView : public TabBase {
 public:
  using TabBase::TabBase;
  Gtk::Widget* build(ui::BuildContext& ctx) override {
    const auto e = edited();
    // The kind names the percentage field and brings the subscription price with it.
    Gtk::Widget* kindPart = kind_.build(
        ctx,
        [this, e](const std::string& kind, std::function<void(const std::string&)> pick) {
          // Rebuilding these fields loses no text, because the controllers belong to the tab. For
          // Bonus Share the percentage field is labelled Bonus Share Percentage and hints Enter
          // bonus share percentage.
          ui::Children parts = {
              marks({"Right Share", "Bonus Share"}, kind, pick),
              numberField("Market Price (Before Book Closure)", "Enter market price", market_, e),
              numberField(kind + " Percentage", "Enter " + lowered(kind) + " percentage", percent_,
                          e)};
          // Bonus shares cost the holder nothing, so the subscription price is asked for right
          // shares alone. Its controller keeps its text while the field is away and shows it again
          // when the kind is switched back.
          if (kind == "Right Share") {
            parts.push_back(numberField("Subscription Price (Per Share)",
                                        "Enter subscription price per share", subscription_, e));
          }
          return ui::column(parts, {.spacing = 14});
        },
        e);
    return formColumn(
        {kindPart, calculateButton([this] { calculate(); }), resultRegion(ctx, [this] {
           return centredResult({ui::text("Price After Adjustment: " + toFixed(price_, 2),
                                          AppTextStyle::text16SemiBold().textPrimary(),
                                          {.align = ui::TextAlign::center})});
         })});
  }

 private:
  void calculate() {
    const auto kind =
        kind_.value() == "Right Share" ? AdjustmentKind::right : AdjustmentKind::bonus;
    // The subscription text is passed for both kinds, so the rule function receives it even while
    // its field is not on screen.
    const auto v = adjustedPrice(kind, market_->text(), percent_->text(), subscription_->text());
    // Without a value the tab stays as it is: price_ is not overwritten and no result is raised.
    if (!v) return;
    price_ = *v;
    showResult();
  }

  Choice kind_{"Bonus Share"};
  Controller market_ = controller();
  Controller percent_ = controller();
  Controller subscription_ = controller("100");
  double price_ = 0;
};

// The Graham number from earnings and book value per share. The rule function reads the raw texts;
// this class stores the number and displays it.
class GrahamTabView : public TabBase {
 public:
  using TabBase::TabBase;
  Gtk::Widget* build(ui::BuildContext& ctx) override {
    const auto e = edited();
    return formColumn({numberField("Earning Per Share (EPS)", "Enter EPS", eps_, e),
                       numberField("Book Value Per Share", "Enter book value per share", book_, e),
                       calculateButton([this] { calculate(); }), resultRegion(ctx, [this] {
                         // Shown with twelve decimals, far more than the two used for prices
                         // elsewhere in these tabs.
                         return centredResult(
                             {ui::text("Graham Number: " + toFixed(number_, 12),
                                       AppTextStyle::text16SemiBold().textPrimary(),
                                       {.align = ui::TextAlign::center})});
                       })});
  }

 private:
  void calculate() {
    const auto v = grahamNumber(eps_->text(), book_->text());
    // No number leaves number_ and the result region unchanged.
    if (!v) return;
    number_ = *v;
    showResult();
  }

  Controller eps_ = controller();
  Controller book_ = controller();
  double number_ = 0;
};

// The savings plan: totals in one card and a period-by-period schedule in a second. The plan is
// computed as a whole on Calculate and kept in plan_, from which both cards are drawn.
class SipTabView : public TabBase {
 public:
  using TabBase::TabBase;
  Gtk::Widget* build(ui::BuildContext& ctx) override {
    const auto e = edited();
    Gtk::Widget* periodPart = period_.build(
        ctx,
        [this, e](const std::string& period, std::function<void(const std::string&)> pick) {
          // The chosen period appears in the amount field's label and hint: Monthly gives
          // Investment Amount (monthly). The field is built inside the Choice so that its wording
          // changes with the pick.
          const std::string each = lowered(period);
          return ui::column({customFormDropdown({.label = "Investment Period",
                                                 .value = period,
                                                 .options = {"Monthly", "Yearly"},
                                                 .onChanged = pick}),
                             numberField("Investment Amount (" + each + ")",
                                         "Enter " + each + " investment amount", amount_, e)},
                            {.spacing = 14});
        },
        e);
    return formColumn(
        {periodPart,
         numberField("Expected Annual Return (%)", "Enter expected annual return percentage",
                     return_, e),
         numberField("Investment Period (Years)", "Enter investment period in years", years_, e),
         calculateButton([this] { calculate(); }), resultRegion(ctx, [this] { return result(); })});
  }

 private:
  void calculate() {
    auto outcome = sipPlan(amount_->text(), return_->text(), years_->text());
    // An overlong plan is tested before a missing one, because it has a message of its own while a
    // missing plan ends without one.
    if (outcome.tooLong) return error(kSipTooLongMessage);
    if (!outcome.plan) return;
    // The schedule can be long, so the plan is moved and not copied; outcome is not used
    // afterwards.
    plan_ = std::move(*outcome.plan);
    showResult();
  }
  // Draws both cards from plan_ alone, so nothing is computed again when the region is rebuilt.
  Gtk::Widget* result() const {
    auto rs = [](double v, int d) { return "Rs " + toFixed(v, d); };
    auto summary = [](const std::string& name, const std::string& value) {
      return ui::row({ui::expanded(ui::text(name, AppTextStyle::text14Regular().textSecondary())),
                      ui::text(value, AppTextStyle::text14SemiBold().textPrimary())});
    };
    Gtk::Widget* totals =
        resultCard(ui::column({summary("Total Amount Invested", rs(plan_.totalInvested, 2)),
                               summary("Total Amount Expected", rs(plan_.totalExpected, 2)),
                               summary("Total Gain", rs(plan_.totalGain, 2))},
                              {.spacing = 10}));
    // The heading, the schedule rows and the total all go through this helper, which gives them
    // the same four expanding cells and keeps the columns aligned.
    auto line = [](const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d, const AppTextStyle& style) {
      // The style is captured by reference, which holds because the cells are built before line
      // returns.
      auto cell = [&style](const std::string& t) {
        return ui::expanded(ui::text(t, style, {.maxLines = 2, .align = ui::TextAlign::center}));
      };
      return ui::padding(ui::row({cell(a), cell(b), cell(c), cell(d)}, {.spacing = 4}),
                         Insets::symmetric(4, 8));
    };
    const AppTextStyle head = AppTextStyle::text12SemiBold().textSecondary();
    const AppTextStyle body = AppTextStyle::text12Regular().textPrimary();
    ui::Children lines;
    for (const auto& row : plan_.schedule) {
      // Testing for an empty list puts a divider before every row but the first; the heading has
      // its own divider below.
      if (!lines.empty())
        lines.push_back(ui::divider({.thickness = 1, .color = AppColors::border()}));
      // Instalment and balance are rounded to whole rupees to fit the narrow columns, while the
      // return keeps two decimals.
      lines.push_back(line(std::to_string(row.period), rs(row.sipAmount, 0),
                           rs(row.returnOnInvestment, 2), rs(row.balanceAmount, 0), body));
    }
    // The total row is added after the last period and needs a divider above it. An empty schedule
    // gets neither.
    if (!plan_.schedule.empty()) {
      lines.push_back(ui::divider({.thickness = 1, .color = AppColors::border()}));
      lines.push_back(line("Total", rs(plan_.totalInvested, 0), rs(plan_.totalGain, 0),
                           rs(plan_.totalExpected, 0), AppTextStyle::text12Bold().textPrimary()));
    }
    // The heading stands outside the inner scroll area and stays visible while the rows move under
    // it. The total row is part of the scrolled rows, so it is reached at the end of the list. The
    // fixed height of 300 scaled pixels keeps a long plan from stretching the form.
    Gtk::Widget* schedule = resultCard(
        ui::column({line("Period", "SIP Amount", "Return on Investment", "Balance Amount", head),
                    ui::divider({.thickness = 1, .color = AppColors::border()}),
                    ui::sized(ui::scroll(ui::column(lines)), -1, scaledPx(300))}));
    return ui::column({totals, schedule}, {.spacing = 14});
  }

  Choice period_{"Monthly"};
  Controller amount_ = controller();
  Controller return_ = controller();
  Controller years_ = controller();
  SipPlan plan_;
};

// The average price over several purchases, with a list of rows that can grow and shrink. A change
// in the number of rows is announced through entriesChanged_, separately from the result's own
// revision.
class AveragingTabView : public TabBase {
 public:
  // Starts with two empty purchases. addEntry() also calls hideResult(), which returns at once
  // here because no result is shown yet.
  explicit AveragingTabView(const ui::Page& page) : TabBase(page) {
    addEntry();
    addEntry();
  }
  Gtk::Widget* build(ui::BuildContext& ctx) override {
    Gtk::Widget* entries = ui::consumer(ctx, [this](ui::BuildContext& c) {
      // Adding or removing a purchase rebuilds the whole list. The remaining rows keep their text,
      // since it lives in the controllers stored in entries_.
      c.watch(entriesChanged_);
      const auto e = edited();
      ui::Children list;
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        ui::Children row = {ui::expanded(numberField("Units", "Enter units", entries_[i].first, e)),
                            ui::expanded(numberField("Price (Per Unit)", "Enter price per unit",
                                                     entries_[i].second, e))};
        // A single remaining purchase gets no remove button, so the list cannot be emptied from
        // the screen; removeEntry() enforces the same limit.
        if (entries_.size() > 1) {
          // The button captures the row's index, not its controllers. That index stays right
          // because every removal rebuilds the list and numbers the buttons anew.
          row.push_back(ui::tap(ui::box(ui::icon("trash-2", 20, AppColors::loss()),
                                        BoxStyle{.color = AppColors::loss().withOpacityFactor(0.1),
                                                 .radius = 8,
                                                 .padding = Insets::all(10)}),
                                [this, i] { removeEntry(i); },
                                {.tooltip = "Remove", .name = "remove-entry"}));
        }
        list.push_back(ui::row(row, {.spacing = 10, .cross = ui::CrossAxis::end}));
      }
      return ui::column(list, {.spacing = 14});
    });
    Gtk::Widget* add = ui::center(
        ui::tap(ui::box(ui::text("+ Add More", AppTextStyle::text14SemiBold().color(kBrandGreen)),
                        BoxStyle{.radius = 10,
                                 .padding = Insets::symmetric(16, 8),
                                 .border = Border{1, kBrandGreen}}),
                [this] {
                  // The entry is added before the counter changes, so the rebuilt list already
                  // includes it. addEntry() leaves the bump to its caller, as the constructor has
                  // no list on screen to refresh.
                  addEntry();
                  entriesChanged_.set(entriesChanged_.value() + 1);
                },
                {.name = "+ Add More"}));
    // The purchases fill the free height and scroll there; the buttons and the result stay
    // in view under them however many purchases are listed.
    return ui::padding(
        ui::column(
            {ui::expanded(ui::scroll(entries)), add, calculateButton([this] { calculate(); }),
             resultRegion(
                 ctx,
                 [this] {
                   return centredResult(
                       {ui::text("Total Units: " + toFixed(totalUnits_, 0),
                                 AppTextStyle::text16SemiBold().textPrimary()),
                        ui::text("Average Price of Stock: Rs " + toFixed(average_, 2),
                                 AppTextStyle::text14Regular().color(AppColors::textTertiary()))});
                 })},
            {.spacing = 14}),
        Insets::symmetric(16, 16));
  }

 private:
  // A further purchase changes what the average would cover, so an existing result is hidden.
  void addEntry() {
    entries_.emplace_back(controller(), controller());
    hideResult();
  }
  void removeEntry(std::size_t i) {
    // The guard keeps at least one purchase and ignores an index past the end, for which erase
    // would be undefined.
    if (entries_.size() <= 1 || i >= entries_.size()) return;
    // Removing index 1 of three leaves the first row in place and moves the third up to index 1.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    hideResult();
    entriesChanged_.set(entriesChanged_.value() + 1);
  }
  void calculate() {
    // The rule function takes plain text pairs, so the current texts are copied out in row order,
    // units first and price second.
    std::vector<std::pair<std::string, std::string>> typed;
    for (const auto& [units, price] : entries_) typed.emplace_back(units->text(), price->text());
    const auto r = averageOf(typed);
    // Without an average both stored figures stay as they were and no result is raised.
    if (!r) return;
    totalUnits_ = r->totalUnits;
    average_ = r->averagePrice;
    showResult();
  }

  // One pair per purchase, with the units controller first and the price controller second;
  // build() and calculate() rely on that order.
  std::vector<std::pair<Controller, Controller>> entries_;
  ui::Observable<int> entriesChanged_{0};
  double totalUnits_ = 0;
  double average_ = 0;
};

}  // namespace

// The order is a contract with makeCalculatorTab(): position 0 is Buy, 1 Sell, 2 Adjustment, 3
// SIP, 4 Graham and 5 Averaging. The list is built on the first call and lives until the program
// ends, so the returned reference stays valid.
const std::vector<std::string>& calculatorTabLabels() {
  static const std::vector<std::string> labels = {"Buy", "Sell",   "Adjustment",
                                                  "SIP", "Graham", "Averaging"};
  return labels;
}

// The caller owns the returned tab, which in turn refers to page. A tab that is moved or added
// needs the same change in calculatorTabLabels(), or a label would open the wrong form.
std::unique_ptr<CalculatorTab> makeCalculatorTab(int index, const ui::Page& page) {
  switch (index) {
    case 1:
      return std::make_unique<SellTabView>(page);
    case 2:
      return std::make_unique<AdjustmentTabView>(page);
    case 3:
      return std::make_unique<SipTabView>(page);
    case 4:
      return std::make_unique<GrahamTabView>(page);
    case 5:
      return std::make_unique<AveragingTabView>(page);
    // Index 0 arrives here, and so does any index outside the list, such as -1 or 6, so the
    // function never returns null.
    default:
      return std::make_unique<BuyTabView>(page);
  }
}

}  // namespace veltaro
