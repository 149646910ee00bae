/*
 * Builds the phone layout of the planner and times its two kinds of output, previews that follow
 * the typing and a results block that waits for a button. Four text controllers hold the input;
 * edited() hides the results, bumps typed_ and tells the three Preview slots whether they have a
 * value. calculate() checks the same input, stores result_ and then raises shown_, which makes the
 * results consumer build its cards from result_. The first size allocation of that block starts
 * the scroll down to it. The desktop layout is handed to a separate view that is created on first
 * use.
 */
#include "app/features/trade_tools/pages/risk_reward_page.h"

#include "app/features/trade_tools/pages/desk_risk_reward_view.h"

#include <algorithm>
#include <cmath>

#include <gtkmm/scrolledwindow.h>

#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The tone of the ratio as a colour. Poor and bad share the loss colour, poor at 0.7 of its
// opacity; bad leaves the switch and takes the full colour after it, as would a value outside the
// enum.
Color toneColor(RiskRewardTone tone) {
  switch (tone) {
    case RiskRewardTone::excellent:
      return AppColors::gain();
    case RiskRewardTone::good:
      return kBrandGreen;
    case RiskRewardTone::acceptable:
      return kAmberTone;
    case RiskRewardTone::poor:
      return AppColors::loss().withOpacityFactor(0.7);
    case RiskRewardTone::bad:
      break;
  }
  return AppColors::loss();
}

Gtk::Widget* sectionTitle(const std::string& text) {
  return ui::text(text, AppTextStyle::text14SemiBold().textPrimary());
}

Gtk::Widget* card(Gtk::Widget* child) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = 12,
                                 .padding = Insets::all(14),
                                 .border = Border{1, AppColors::border()}});
}

// One colour serves both text and background, the background at a tenth of its opacity, so a
// caller picks a single tone and the label stays readable on it.
Gtk::Widget* chip(const std::string& text, Color color) {
  return ui::box(
      ui::text(text, AppTextStyle::text12Medium().color(color)),
      BoxStyle{
          .color = color.withOpacityFactor(0.1), .radius = 6, .padding = Insets::symmetric(8, 4)});
}

// The name side expands and pushes the value to the far edge. An empty subtitle adds no second
// line, and without a style the value is drawn in the primary semi-bold text.
Gtk::Widget* keyValue(const std::string& name, const std::string& value,
                      const std::string& subtitle = {}, std::optional<AppTextStyle> style = {}) {
  ui::Children left = {ui::text(name, AppTextStyle::text13Regular().textSecondary())};
  if (!subtitle.empty()) {
    left.push_back(
        ui::text(subtitle, AppTextStyle::text11Regular().color(AppColors::textTertiary())));
  }
  return ui::row({ui::expanded(ui::column(left, {.spacing = 2})),
                  ui::text(value, style.value_or(AppTextStyle::text13SemiBold().textPrimary()))},
                 {.spacing = 12});
}

Gtk::Widget* warning(const std::string& title, const std::string& text, Color color) {
  return ui::box(
      ui::row({ui::icon("triangle-alert", 20, color),
               ui::expanded(ui::column({ui::text(title, AppTextStyle::text13Bold().color(color)),
                                        ui::text(text, AppTextStyle::text12Regular().color(color))},
                                       {.spacing = 2}))},
              {.spacing = 10, .cross = ui::CrossAxis::start}),
      BoxStyle{.color = color.withOpacityFactor(0.1),
               .radius = 10,
               .padding = Insets::all(12),
               .border = Border{1, color.withOpacityFactor(0.4)}});
}

// A bar filled to `fraction` of its width (limited to 0..1).
Gtk::Widget* bar(double fraction, Color color) {
  // The finite check comes first because std::clamp hands a NaN straight back. NaN and infinity
  // count as 0, a negative share becomes 0, and a reward of 1.5 times the capital becomes a full
  // bar.
  const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  const Color track = AppColors::border();
  return ui::paint(
      [f, color, track](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        paint::setColor(cr, track);
        // A radius of half the height gives the track round ends; the filled part uses the same
        // radius, so both shapes match on the left.
        paint::roundedRect(cr, 0, 0, w, h, h / 2);
        cr->fill();
        // An empty bar stops after the track, since a rounded shape of zero width has nothing to
        // show. With f at 0.02 and a width of 300 the filled part is 6 wide.
        if (f <= 0) return;
        paint::setColor(cr, color);
        paint::roundedRect(cr, 0, 0, w * f, h, h / 2);
        cr->fill();
      },
      {.height = 8});
}

// Puts the cards together from top to bottom: warnings first, then grade, loss against gain,
// position, fees and outcome. The two warnings are independent, so none, one or both can appear.
// capital is needed here for the length of the bars; the percentages in the outcome card come
// ready from the result.
Gtk::Widget* results(const RiskRewardResult& r, double capital) {
  ui::Children parts;
  if (const auto w = exceedsCapitalWarning(r)) {
    parts.push_back(warning("Investment exceeds your capital!", *w, AppColors::loss()));
  }
  if (const auto w = circuitWarning(r)) {
    parts.push_back(warning("Stop loss beyond circuit breaker", *w, kAmberTone));
  }
  // The grade colour is worked out once and shared by the chip and the large ratio, so the two
  // cannot disagree. A ratio of 2.5 is written as 1:2.50.
  const RiskRewardTone tone = riskRewardTone(r.riskRewardRatio);
  const Color grade = toneColor(tone);
  parts.push_back(card(ui::column(
      {ui::row({ui::expanded(sectionTitle("Risk-Reward Ratio")),
                chip(riskRewardLabel(r.riskRewardRatio), grade)}),
       ui::text("1:" + toFixed(r.riskRewardRatio, 2), AppTextStyle::text24Bold().color(grade)),
       ui::text(riskRewardAdvice(r.riskRewardRatio),
                AppTextStyle::text12Regular().textSecondary())},
      {.spacing = 8})));
  // Both bars are measured against the same capital, which makes their lengths comparable: with a
  // capital of 100,000, a risk of 2,000 fills 0.02 and a reward of 5,000 fills 0.05. A capital of
  // zero or less gives empty bars instead of a division by zero.
  parts.push_back(
      card(ui::column({keyValue("Risk (Loss)", nprMoney(r.totalRisk), {},
                                AppTextStyle::text13SemiBold().color(AppColors::loss())),
                       bar(capital > 0 ? r.totalRisk / capital : 0, AppColors::loss()),
                       keyValue("Reward (Profit)", nprMoney(r.netReward), {},
                                AppTextStyle::text13SemiBold().color(kBrandGreen)),
                       bar(capital > 0 ? r.netReward / capital : 0, kBrandGreen)},
                      {.spacing = 8})));
  parts.push_back(card(ui::column({sectionTitle("Position Details"),
                                   keyValue("Recommended Shares", unitsText(r.quantity) + " units"),
                                   keyValue("Total Investment", nprMoney(r.totalInvestment)),
                                   keyValue("Risk Per Share", nprMoney(r.riskPerShare)),
                                   keyValue("Reward Per Share", nprMoney(r.rewardPerShare))},
                                  {.spacing = 10})));
  // The capital gains tax has a row of its own, so it is taken out of the sell commission's total
  // before that is shown. A total of 900 with a tax of 500 reads as 400 and 500; without the
  // subtraction the tax would appear twice.
  parts.push_back(card(ui::column(
      {sectionTitle("Fees & Charges"),
       keyValue("Buy Commission", nprMoney(r.buyCommission.total), "Brokerage + SEBON + DP"),
       keyValue("Sell Commission (at target)", nprMoney(r.sellCommission.total - r.capitalGainsTax),
                "Brokerage + SEBON + DP"),
       keyValue("Capital Gains Tax (7.5%)", nprMoney(r.capitalGainsTax), "On profit (short-term)"),
       keyValue("Net Profit (after all fees)", nprMoney(r.netReward), {},
                AppTextStyle::text14Bold().color(kBrandGreen))},
      {.spacing = 10})));
  parts.push_back(card(ui::column(
      {sectionTitle("Outcome Summary"),
       ui::row({ui::expanded(ui::column(
                    {ui::text("If Stop Loss Hits", AppTextStyle::text12Regular().textSecondary()),
                     ui::text("-" + nprMoney(r.totalRisk),
                              AppTextStyle::text14Bold().color(AppColors::loss()))},
                    {.spacing = 2})),
                chip(toFixed(r.riskPercentOfCapital, 2) + "% loss", AppColors::loss())}),
       ui::row({ui::expanded(ui::column(
                    {ui::text("If Target Hits", AppTextStyle::text12Regular().textSecondary()),
                     ui::text("+" + nprMoney(r.netReward),
                              AppTextStyle::text14Bold().color(kBrandGreen))},
                    {.spacing = 2})),
                chip(toFixed(r.rewardPercentOfCapital, 2) + "% gain", kBrandGreen)}),
       ui::text("* Profit shown is after all fees and 7.5% capital gains tax",
                AppTextStyle::text11Regular().color(AppColors::textTertiary()))},
      {.spacing = 10})));
  return ui::column(parts, {.spacing = 12});
}

}  // namespace

// Reads the four fields afresh on every call and keeps no parsed copy, so the previews and
// calculate() work from the same reading of the current text.
RiskRewardInputs RiskRewardPage::inputs() const {
  return readRiskRewardInputs(capital_->text(), entry_->text(), stop_->text(), target_->text());
}

// The single path for every change of input, typed or set by code. Old results are hidden first
// because they no longer belong to the fields. The typed_ bump redraws the figures of a preview
// that is already showing, while the present flags decide whether a preview fades in or out.
void RiskRewardPage::edited() {
  shown_.set(false);
  typed_.set(typed_.value() + 1);
  const auto in = inputs();
  strip_.present.set(maxQuantity(in.capital, in.entryPrice).has_value());
  risk_.present.set(riskPreview(in.entryPrice, in.stopLoss).has_value());
  reward_.present.set(rewardPreview(in.entryPrice, in.target).has_value());
}

// Two consumers are nested here. The outer one watches whether a value exists and owns the fades;
// the inner one watches the typing and redraws the figures, so a keystroke that changes a number
// does not restart the fade-in. build may return null for no value. keepPlace chooses whether an
// absent preview still takes up its room.
Gtk::Widget* RiskRewardPage::fadingPreview(ui::BuildContext& ctx, Preview& preview,
                                           std::function<Gtk::Widget*()> build, bool keepPlace) {
  constexpr int kFadeMs = 200;
  return ui::consumer(ctx, [this, &preview, build, keepPlace](ui::BuildContext& c) -> Gtk::Widget* {
    // A rebuild replaces the holder that an earlier fade or map handler was working on, so both
    // are ended before anything new is built.
    preview.mapped.disconnect();
    preview.fade.stop();
    if (c.watch(preview.present)) {
      // The figures follow the typing inside; the fade-in runs once, when the value comes.
      auto* live = ui::consumer(c, [this, build](ui::BuildContext& inner) -> Gtk::Widget* {
        // build() reads the text controllers, which this consumer does not watch; watching typed_
        // is what makes it run again after an edit.
        inner.watch(typed_);
        Gtk::Widget* w = build();
        return w != nullptr ? w : ui::gap(0);
      });
      auto* holder = ui::column({live});
      ui::fadeInOnMap(*holder, kFadeMs);
      return holder;
    }
    // The value went: the last one fades out, then leaves (or keeps its room).
    Gtk::Widget* gone = preview.last ? preview.last() : (keepPlace ? build() : nullptr);
    // There was no earlier value and no room to keep, so an empty gap is enough. With keepPlace
    // the block built for no value goes on below and is hidden at once.
    if (gone == nullptr) return ui::gap(0);
    auto* holder = ui::column({gone});
    // The end state of a vanished preview, used both directly and as the last step of the fade.
    // Hiding the holder gives its room back to the layout.
    auto hide = [holder, gone, keepPlace] {
      if (keepPlace) {
        // Laid out but not drawn: a child that is not child-visible is measured, never mapped.
        gone->set_child_visible(false);
      } else {
        holder->hide();
      }
    };
    // Without a last drawing nothing was on screen to fade, as on the first build of the page, so
    // the end state is applied immediately.
    if (!preview.last) {
      hide();
      return holder;
    }
    // The last drawing is used up by this fade. If it stayed set, another rebuild without a value
    // would play the same fade again.
    preview.last = nullptr;
    // Disconnecting first makes this a one-time handler, so a later map of the same holder does
    // not repeat the fade. Opacity runs from 1 to 0 over the 200 ms, and hide then settles the
    // layout.
    auto fadeOut = [&preview, holder, hide] {
      preview.mapped.disconnect();
      preview.fade.start(
          *holder, kFadeMs, Curve::easeInOut,
          [holder](double t) { holder->set_opacity(std::clamp(1.0 - t, 0.0, 1.0)); }, hide);
    };
    // A holder built just now is normally not on screen yet. Waiting for its map signal keeps the
    // fade from running down before the person can see it.
    if (holder->get_mapped()) {
      fadeOut();
    } else {
      preview.mapped = holder->signal_map().connect(fadeOut);
    }
    return holder;
  });
}

// The price goes into the field with two decimals, so 1234.5 becomes 1234.50, and can be edited
// there like a typed one. edited() comes last, when the new price is already in the field for the
// previews to read.
void RiskRewardPage::pickStock(const StockModel& stock) {
  stock_ = stock;
  entry_->setText(toFixed(stock.ltp, 2));
  stockChanged_.set(stockChanged_.value() + 1);
  edited();
}

// Empties the entry price together with the stock, even if it was changed by hand after the pick.
// Capital, stop loss and target keep their text.
void RiskRewardPage::clearStock() {
  stock_.reset();
  entry_->setText("");
  stockChanged_.set(stockChanged_.value() + 1);
  edited();
}

// A failed check shows its message and leaves result_ untouched. On success result_ and
// scrollPending_ must be set before shown_ rises, because the results consumer reads both when it
// builds.
void RiskRewardPage::calculate() {
  const RiskRewardInputs in = inputs();
  if (const auto message = riskRewardCheck(in)) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(*this), *message);
    return;
  }
  result_ = calculateRiskReward(in.capital, in.entryPrice, in.stopLoss, in.target);
  scrollPending_ = true;
  // Dropping to false first makes the next set a real change even when a result is already on
  // screen, so a second press also brings the new block in.
  shown_.set(false);
  shown_.set(true);
}

// Moves the page so that the results start at the top of the view, or as near to it as the content
// allows. Does nothing if the scroller or the block has gone.
void RiskRewardPage::scrollToResults() {
  auto* scroller = scroller_.as<Gtk::ScrolledWindow>();
  if (scroller == nullptr || results_.get() == nullptr) return;
  auto adjustment = scroller->get_vadjustment();
  const double from = adjustment->get_value();
  // The references are looked up again on every step, since a rebuild can remove the block during
  // the 300 ms. The starting offset stays fixed while the target is measured anew, so the scroll
  // follows a layout that shifts under it.
  scrollTween_.start(*scroller, 300, Curve::easeInOut, [this, adjustment, from](double t) {
    auto* scroller = scroller_.as<Gtk::ScrolledWindow>();
    Gtk::Widget* block = results_.get();
    if (scroller == nullptr || block == nullptr) return;
    int x = 0;
    int y = 0;
    // y is measured from the top of the visible area, so the current offset is added to get a
    // place in the content. At offset 200 with y at 300 the block starts at 500; an upper of 900
    // and a page of 600 limit the target to 300.
    if (!block->translate_coordinates(*scroller, 0, 0, x, y)) return;
    // Where the block starts in the content, as far down as the content can scroll.
    const double target = std::min(adjustment->get_value() + y,
                                   adjustment->get_upper() - adjustment->get_page_size());
    // Content shorter than the page gives a negative target, which is raised to 0. From 200 to
    // 300, the halfway step sets 250.
    adjustment->set_value(from + (std::max(target, 0.0) - from) * t);
  });
}

RiskRewardPage::RiskRewardPage() = default;
RiskRewardPage::~RiskRewardPage() {
  // The map handlers hold references to these Preview members, and a sigc connection does not
  // disconnect when it is destroyed. Without this, a holder mapped after the page is gone would
  // reach freed memory.
  for (Preview* p : {&strip_, &risk_, &reward_}) p->mapped.disconnect();
}

Gtk::Widget* RiskRewardPage::buildDesktop(ui::BuildContext& ctx) {
  // Created on the first desktop build and reused by later ones, so what the view holds survives a
  // rebuild.
  if (!desk_) desk_ = std::make_unique<DeskRiskRewardView>();
  return desk_->build(ctx);
}

Gtk::Widget* RiskRewardPage::buildPhone(ui::BuildContext& ctx) {
  // An empty label marks the capital field, whose title stands above it as a section heading;
  // together with npr it selects the whole-number type, and the other fields take decimals. name
  // is passed separately so that the capital field has one despite its empty label.
  auto field = [this](const std::string& label, const std::string& hint,
                      const std::shared_ptr<TextController>& c, const std::string& name,
                      bool npr = false) {
    return CustomFormField::create(
               {.label = label,
                .hint = hint,
                .controller = c,
                .type = npr && label.empty() ? CustomFieldType::number : CustomFieldType::decimal,
                .prefixIcon =
                    npr ? ui::text("NPR", AppTextStyle::text14Medium().textSecondary()) : nullptr,
                .onChanged = [this](const std::string&) { edited(); },
                .name = name})
        ->widget();
  };
  // The search opens on a tap, long after this call has returned, so the closures keep their own
  // copy of the context instead of the reference.
  ui::BuildContext pageCtx = ctx;
  Gtk::Widget* stockBox = ui::consumer(ctx, [this, pageCtx](ui::BuildContext& c) mutable {
    c.watch(stockChanged_);
    auto open = [this, pageCtx]() mutable {
      // The sheet may answer after the page has been destroyed. The lifetime token is tested
      // before this is touched, and an answer without a stock changes nothing.
      showStockSearchSheet(pageCtx, [this, alive = lifetime()](std::optional<StockModel> picked) {
        if (alive.alive() && picked) pickStock(*picked);
      });
    };
    Gtk::Widget* inner;
    if (stock_) {
      inner = ui::column({ui::text(stock_->symbol, AppTextStyle::text14Bold().textPrimary()),
                          ui::text("LTP: NPR " + toFixed(stock_->ltp, 2),
                                   AppTextStyle::text12Regular().textSecondary())},
                         {.spacing = 2});
    } else {
      inner = ui::text("Search and select a stock", AppTextStyle::text14Regular().textSecondary());
    }
    ui::Children row = {ui::icon("search", 18, AppColors::textSecondary()), ui::expanded(inner)};
    if (stock_) {
      row.push_back(ui::tap(ui::icon("x", 18, AppColors::textSecondary()), [this] { clearStock(); },
                            {.tooltip = "Clear", .name = "clear-stock"}));
    }
    // The whole box opens the search; its clear button only clears.
    return ui::tap(
        ui::box(ui::row(row, {.spacing = 10}), BoxStyle{.color = AppColors::card(),
                                                        .radius = 10,
                                                        .padding = Insets::symmetric(14, 12),
                                                        .border = Border{1, AppColors::border()}}),
        open, {.name = "select-stock"});
  });
  // The strip keeps its place while it has nothing to show: the entry price under it is where
  // the person is typing when the strip comes, and must not move under the caret.
  auto stripFor = [](std::optional<std::int64_t> q, double entryPrice) {
    // A missing quantity is drawn as 0 units, which gives the hidden strip the same structure as a
    // visible one. For a quantity of 80 at 1234.50 the investment reads 98,760, the shares alone
    // without fees.
    auto* shown = ui::box(
        ui::row({ui::expanded(keyValue("Max Quantity", unitsText(q.value_or(0)) + " units")),
                 ui::expanded(keyValue("Investment",
                                       nprMoney(static_cast<double>(q.value_or(0)) * entryPrice)))},
                {.spacing = 16}),
        BoxStyle{.color = kBrandGreen.withOpacityFactor(0.08),
                 .radius = 8,
                 .padding = Insets::symmetric(12, 8)});
    return ui::named(shown, "rr-max-quantity");
  };
  Gtk::Widget* strip = fadingPreview(
      ctx, strip_,
      [this, stripFor]() -> Gtk::Widget* {
        const auto in = inputs();
        const auto q = maxQuantity(in.capital, in.entryPrice);
        if (!q) return stripFor(std::nullopt, 0);
        // Quantity and price are captured by value, so the fade-out shows the figures as they were
        // even though the fields have changed. The early return above leaves the earlier drawing
        // in place for that purpose.
        strip_.last = [stripFor, q, entry = in.entryPrice] { return stripFor(q, entry); };
        return stripFor(q, in.entryPrice);
      },
      true);
  // One builder for both chips: true gives the risk chip from entry and stop loss, false the
  // reward chip from entry and target. Each has its own slot, so one can fade while the other
  // stays.
  auto preview = [this, &ctx](bool risk) {
    Preview& slot = risk ? risk_ : reward_;
    return fadingPreview(
        ctx, slot,
        [this, risk, &slot]() -> Gtk::Widget* {
          const auto in = inputs();
          const auto d = risk ? riskPreview(in.entryPrice, in.stopLoss)
                              : rewardPreview(in.entryPrice, in.target);
          // Returning before last is replaced keeps the previous chip available for the fade-out.
          if (!d) return nullptr;
          auto build = [risk, text = distanceText(*d)] {
            return ui::named(ui::row({chip(text, risk ? AppColors::loss() : AppColors::gain())}),
                             risk ? "rr-risk-chip" : "rr-reward-chip");
          };
          slot.last = build;
          return build();
        },
        false);
  };
  Gtk::Widget* resultsBlock = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // shown_ is watched before result_ is tested, so the consumer is subscribed even on the first
    // build, when there is no result yet.
    if (!c.watch(shown_) || !result_) return ui::gap(0);
    Gtk::Widget* block = results(*result_, readCapital(capital_->text()));
    // scrollToResults() finds the block through this weak reference, which has to point at the
    // newest block after every rebuild.
    results_.reset(block);
    if (scrollPending_) {
      // Once the block has its place in the page: scroll to it on the next turn.
      scrollPending_ = false;
      // The handler has to disconnect itself, but its connection exists only after connect()
      // returns. The shared holder is captured first and filled afterwards.
      auto once = std::make_shared<sigc::connection>();
      *once = block->signal_size_allocate().connect([this, once](Gtk::Allocation&) {
        once->disconnect();
        postToMainLoop(lifetime(), [this] { scrollToResults(); });
      });
    }
    return block;
  });
  Gtk::Widget* body = ui::scroll(ui::padding(
      ui::column(
          {ui::box(ui::row({ui::icon("calculator", 20, kBrandGreen),
                            ui::expanded(ui::text("Calculate the maximum shares you can buy and "
                                                  "analyze your potential risk and reward.",
                                                  AppTextStyle::text12Regular().textPrimary()))},
                           {.spacing = 10}),
                   BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                            .radius = 10,
                            .padding = Insets::all(12)}),
           sectionTitle("Select Stock"), stockBox, sectionTitle("Total Capital"),
           field("", "e.g. 500,000", capital_, "Total Capital", true), strip,
           sectionTitle("Price Settings"),
           field("Entry Price", "e.g. 1234.50", entry_, "Entry Price", true),
           ui::row(
               {ui::expanded(ui::column(
                    {field("Stop Loss", "e.g. 1180", stop_, "Stop Loss"), preview(true)},
                    {.spacing = 6})),
                ui::expanded(ui::column(
                    {field("Target Price", "e.g. 1350", target_, "Target Price"), preview(false)},
                    {.spacing = 6}))},
               {.spacing = 12, .cross = ui::CrossAxis::start}),
           customButton({.label = "Calculate",
                         .onPressed = [this] { calculate(); },
                         .height = 48,
                         .width = kFullWidth,
                         .labelStyle = AppTextStyle::text16SemiBold().color(Color::hex(0xFFFFFF)),
                         .color = kBrandGreen,
                         .name = "Calculate"}),
           resultsBlock},
          {.spacing = 12}),
      Insets::all(16)));
  // body has to be the scrolling widget itself, because scrollToResults() casts this reference to
  // a ScrolledWindow and gives up if that fails.
  scroller_.reset(body);
  return ui::box(
      ui::column({customAppBar({.title = "Risk Reward Calculator"}), ui::expanded(body)}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
