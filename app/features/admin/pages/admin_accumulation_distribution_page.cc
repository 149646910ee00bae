/*
 * Runs the broker data recalculation per timeframe and draws its progress from three maps keyed by
 * timeframe: `running_` and `outcomes_`, which the widgets watch, and `waiting_`, which holds
 * continuations. A tap goes to `run`, which marks the timeframe busy, calls the cloud function and
 * lets its `finish` callback store the outcome, clear the mark and start whatever waited. `runAll`
 * is built on those continuations, so its calls go out one after the other. `buildPhone` has to
 * come first, since it fetches the functions handle.
 */
#include "app/features/admin/pages/admin_accumulation_distribution_page.h"

#include <chrono>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/overlay_access.h"

namespace veltaro {

namespace {

const Color kRecalcGreen = Color::hex(0x009E72);
const Color kRecalcPurple = Color::hex(0x7C3AED);
constexpr std::chrono::seconds kRecalcTimeout{600};

}  // namespace

// A timeframe that never ran has no entry, while a finished one stays in the map with false; both
// count as not running.
bool AdminAccumulationDistributionPage::running(AccDistTimeframe timeframe) const {
  auto it = running_->find(timeframe);
  return it != running_->end() && it->second;
}

Gtk::Widget* AdminAccumulationDistributionPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Read at the first build and kept, since `run` has no build context. If it is still null, `run`
  // ends at once with an error outcome.
  if (!functions_) functions_ = ctx.read(cloudServicesProvider).functions;
  auto* info = ui::box(
      ui::row({ui::icon("info", 20, AppColors::info()),
               ui::expanded(ui::text("Trigger accumulation/distribution data calculation for "
                                     "different timeframes. This fetches floor sheet data from "
                                     "NEPSE and aggregates by broker.",
                                     AppTextStyle::text13Regular().textPrimary(), {.wrap = true}))},
              {.spacing = 10, .cross = ui::CrossAxis::start}),
      BoxStyle{.color = AppColors::info().withOpacityFactor(0.1),
               .radius = 10,
               .padding = Insets::all(14),
               .border = Border{1, AppColors::info().withOpacityFactor(0.3)}});
  auto* runAllButton = ui::consumer(ctx, [this](ui::BuildContext& c) {
    bool any = false;
    // Finished runs leave false entries behind, so the values have to be checked: a map that is
    // merely not empty does not mean a run is going. One single run is enough to disable this
    // button.
    for (const auto& [tf, on] : c.watch(running_)) any = any || on;
    Gtk::Widget* content =
        any ? ui::row({ui::spinner(16, Color::hex(0xFFFFFF)),
                       ui::text("Running...", AppTextStyle::text15SemiBold().white())},
                      {.spacing = 8, .main = ui::MainAxis::center})
            : ui::row({ui::icon("play", 18, Color::hex(0xFFFFFF)),
                       ui::text("Run All Timeframes", AppTextStyle::text15SemiBold().white())},
                      {.spacing = 8, .main = ui::MainAxis::center});
    BoxStyle look{.radius = 12, .padding = Insets::symmetric(16, 14)};
    if (any) {
      look.color = AppColors::textTertiary();
    } else {
      look.gradient = Gradient{{kRecalcGreen, kRecalcPurple}, 90};
    }
    return ui::tap(ui::box(content, look),
                   [this, any] {
                     if (!any) runAll();
                   },
                   {.enabled = !any, .name = "acc-dist-run-all"});
  });
  ui::Children parts = {
      info, runAllButton,
      ui::text("Individual Timeframes", AppTextStyle::text16SemiBold().textPrimary())};
  // The cards follow the same list that `runAll` walks, so a full run moves down the page in card
  // order.
  for (AccDistTimeframe tf : kAccDistTimeframeApiSupported) parts.push_back(timeframeCard(ctx, tf));
  return ui::box(ui::column({customAppBar({.title = "Acc/Dist Data Management"}),
                             ui::expanded(ui::scroll(ui::padding(ui::column(parts, {.spacing = 16}),
                                                                 Insets::all(16))))}),
                 BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* AdminAccumulationDistributionPage::timeframeCard(ui::BuildContext& ctx,
                                                              AccDistTimeframe tf) {
  // Owned copy of the key, because the consumer builds the card again long after this call has
  // returned.
  const std::string key(accDistTimeframeKey(tf));
  return ui::consumer(ctx, [this, tf, key](ui::BuildContext& c) {
    const auto& runs = c.watch(running_);
    const auto& outcomes = c.watch(outcomes_);
    // `count` comes first because `at` throws for a timeframe that has no entry yet.
    const bool busy = runs.count(tf) > 0 && runs.at(tf);
    // The busy variant has no tap handler at all, so a running card cannot be pressed.
    Gtk::Widget* button =
        busy ? ui::box(ui::spinner(14, kRecalcGreen), BoxStyle{.color = AppColors::container(),
                                                               .radius = 8,
                                                               .padding = Insets::symmetric(16, 8)})
             : ui::tap(ui::box(ui::text("Run", AppTextStyle::text13SemiBold().color(kRecalcGreen)),
                               BoxStyle{.color = kRecalcGreen.withOpacityFactor(0.12),
                                        .radius = 8,
                                        .padding = Insets::symmetric(16, 8)}),
                       [this, tf] { run(tf); }, {.name = "acc-dist-run-" + key});
    ui::Children lines = {
        ui::row({ui::box(ui::icon("chart-column", 20, kRecalcGreen),
                         BoxStyle{.color = kRecalcGreen.withOpacityFactor(0.12),
                                  .radius = 8,
                                  .padding = Insets::all(8)}),
                 ui::expanded(ui::column({ui::text(std::string(accDistTimeframeLabel(tf)),
                                                   AppTextStyle::text15SemiBold().textPrimary()),
                                          ui::text(accDistRecalcDescription(tf),
                                                   AppTextStyle::text12Regular().textSecondary())},
                                         {.spacing = 2})),
                 button},
                {.spacing = 12})};
    // `finish` stores the outcome before it clears the busy mark. Between those two updates the
    // card still shows its spinner and no outcome; the second update reveals both the button and
    // the result.
    if (auto it = outcomes.find(tf); it != outcomes.end() && !busy) {
      const Color tone = it->second.ok ? AppColors::gain() : AppColors::loss();
      lines.push_back(ui::box(
          ui::row({ui::icon(it->second.ok ? "circle-check" : "triangle-alert", 16, tone),
                   ui::expanded(ui::text(it->second.line, AppTextStyle::text12Medium().color(tone),
                                         {.wrap = true}))},
                  {.spacing = 8}),
          BoxStyle{.color = tone.withOpacityFactor(0.1), .radius = 8, .padding = Insets::all(10)}));
    }
    return ui::card(ui::column(lines, {.spacing = 10}),
                    {.radius = 12, .color = AppColors::card(), .padding = Insets::all(14)});
  });
}

void AdminAccumulationDistributionPage::run(AccDistTimeframe tf, std::function<void()> then) {
  if (running(tf)) {
    // Once at a time: a second run joins the one going.
    if (then) waiting_[tf].push_back(std::move(then));
    return;
  }
  // Queued before the call goes out, because `finish` may run within this very call and takes the
  // queue as it finds it then.
  if (then) waiting_[tf].push_back(std::move(then));
  running_.update([tf](auto& m) { m[tf] = true; });
  // The previous result goes away as the new run starts, so the card cannot show an old outcome
  // for the new run.
  outcomes_.update([tf](auto& m) { m.erase(tf); });
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  auto alive = lifetime();
  auto finish = [this, alive, anchor, tf](CloudResult<CloudJson> result) {
    // Checked before any member is touched, since the reply may come after the page is gone. In
    // that case the queued continuations do not run either, which ends a full run.
    if (!alive.alive()) return;
    const AccDistRunOutcome outcome = accDistRunOutcome(tf, result);
    outcomes_.update([&](auto& m) { m[tf] = outcome; });
    // Cleared before the continuations run: one that asks for the same timeframe then starts a new
    // run instead of joining the one that has just ended.
    running_.update([tf](auto& m) { m[tf] = false; });
    if (outcome.ok) {
      SnackBarExtension::showSuccessSnackBar(anchor, outcome.snack);
    } else {
      SnackBarExtension::showErrorSnackBar(anchor, outcome.snack);
    }
    // The list is moved out and its entry erased before anything is called, because a continuation
    // may call `run` and change `waiting_`. In a full run, the continuation of the first timeframe
    // queues one for the second while this loop is still going. Failed runs reach this point too,
    // so one failure does not stop the rest.
    auto waiting = std::move(waiting_[tf]);
    waiting_.erase(tf);
    for (auto& next : waiting) next();
  };
  if (!functions_) {
    // The missing service goes through the same `finish` as a real reply, so the busy mark is
    // cleared and the waiting continuations still run.
    finish(CloudError{"unavailable", "No cloud functions"});
    return;
  }
  functions_->callWith(
      kCalculateAccDistFunction, accDistRecalcRequest(tf),
      {.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kRecalcTimeout)}, finish);
}

// Starts the timeframe at `from` and moves to the next index when it ends; an index past the end,
// or an empty list, ends the chain. If the operator starts the third timeframe while the first is
// going, the chain joins that run when it reaches index 2, provided it has not ended by then.
void AdminAccumulationDistributionPage::runAll(std::size_t from) {
  if (from >= kAccDistTimeframeApiSupported.size()) return;
  auto alive = lifetime();
  run(kAccDistTimeframeApiSupported[from], [this, alive, from] {
    if (alive.alive()) runAll(from + 1);
  });
}

}  // namespace veltaro
