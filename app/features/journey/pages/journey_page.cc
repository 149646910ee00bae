/*
 * Draws the checklist as two consumers, a title bar and a scrolling body, that both watch one
 * version counter. The progress, the open card and the loading flag are plain members, so a change
 * shows only once version_ is bumped. start loads the stored ticks; taps on ticks edit progress_
 * and then call changed, which bumps the counter and saves. Each rebuild makes new widgets, so
 * animation state lives on the page, keyed by step id or sub-step key, and is handed to them.
 */
#include "app/features/journey/pages/journey_page.h"

#include <gtkmm/overlay.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/journey/repositories/journey_storage.h"

namespace veltaro {

namespace {

// Builds one still look: a green disc with a white check, or a bare ring. A radius of half the
// size makes the square box round, and the icon is 6 smaller than the circle, so 26 holds a 20
// check.
Gtk::Widget* circleLook(bool ticked, int size) {
  Gtk::Widget* inside =
      ticked ? static_cast<Gtk::Widget*>(ui::icon("check", size - 6, Color::hex(0xFFFFFF)))
             : ui::gap(0);
  auto* circle =
      ui::box(ui::center(inside),
              BoxStyle{.color = ticked ? std::optional<Color>(kBrandGreen) : std::nullopt,
                       .radius = Corners(size / 2.0),
                       .border = ticked ? std::nullopt
                                        : std::optional<Border>(Border{
                                              .width = 2, .color = AppColors::textTertiary()})});
  circle->set_size_request(size, size);
  return circle;
}

}  // namespace

// The ticked look lies over the empty one; a change fades it in or out over 200 ms.
Gtk::Widget* JourneyPage::checkCircle(const std::string& key, bool ticked, int size) {
  // The tween is kept per key across rebuilds; a fresh one each time would have no earlier value
  // to fade from. Step ids and sub-step keys can share the map, as a sub-step key adds a suffix to
  // the id.
  auto& fill = fills_[key];
  if (!fill) fill = std::make_shared<ui::CarriedTween>(200, Curve::easeInOut);
  auto* looks = Gtk::make_managed<Gtk::Overlay>();
  looks->add(*circleLook(false, size));
  Gtk::Widget* filled = circleLook(true, size);
  looks->add_overlay(*filled);
  ui::fadeOpacity(*filled, *fill, ticked ? 1.0 : 0.0);
  looks->set_valign(Gtk::ALIGN_CENTER);
  looks->show_all();
  return looks;
}

void JourneyPage::start(ui::BuildContext& ctx) {
  JourneyStorage storage(ctx.container().read(journeySecureStorageProvider));
  // The read may answer after the page is gone, so the callback tests the token before it touches
  // a member.
  auto token = lifetime();
  storage.load([this, token](Outcome<JourneyProgress> loaded) {
    if (!token.alive()) return;
    // A store that cannot be read shows no progress rather than a spinner for ever.
    if (loaded.ok()) progress_ = loaded.value();
    loading_ = false;
    version_.set(*version_ + 1);
  });
}

// Called after progress_ has been edited. The counter is bumped first, so the screen does not wait
// for the store. The save needs the host's container, hence the mounted test before it; an
// unmounted page writes nothing.
void JourneyPage::changed() {
  version_.set(*version_ + 1);
  if (!mounted()) return;
  JourneyStorage(host()->container()->read(journeySecureStorageProvider)).save(progress_);
}

// Builds one card from the progress as it stands: a header that opens or closes it, a circle that
// toggles the whole step and, while open, a tile for each task.
Gtk::Widget* JourneyPage::stepCard(std::size_t index, const JourneyStep& step) {
  const bool complete = progress_.complete(step);
  // An empty open_ equals no index, so all cards are closed. It holds a single index, so opening
  // one card closes the other.
  const bool open = open_ == index;
  const int ticked = progress_.tickedTasks(step);
  Gtk::Widget* number =
      complete ? static_cast<Gtk::Widget*>(ui::icon("check", 18, kBrandGreen))
               : ui::text(std::to_string(index + 1), AppTextStyle::text14Bold().color(kBrandGreen));
  auto* numberCircle =
      ui::box(ui::center(number),
              BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12), .radius = Corners(18)});
  numberCircle->set_size_request(36, 36);
  numberCircle->set_valign(Gtk::ALIGN_CENTER);
  auto* titles = ui::column(
      {ui::text(step.title, AppTextStyle().size(15).semiBold().textPrimary()),
       ui::text(step.subtitle, AppTextStyle::text12Regular().textSecondary()), ui::gap(2),
       ui::text(std::to_string(ticked) + " / " + std::to_string(step.subSteps.size()) + " tasks",
                AppTextStyle::text12Medium().color(complete ? kBrandGreen
                                                            : AppColors::textTertiary()))});
  auto* stepCheck = ui::tap(
      checkCircle(step.id, complete, 26),
      [this, index] {
        ui::Haptics::mediumImpact();
        progress_.toggleStep(journeySteps()[index]);
        changed();
      },
      {.tooltip = complete ? "Clear step" : "Complete step", .name = "step-check:" + step.id});
  auto* header = ui::tap(
      ui::padding(
          ui::row({numberCircle, ui::gap(12), ui::expanded(titles), ui::gap(8), stepCheck,
                   ui::gap(8),
                   ui::turningChevron(open, AppColors::textSecondary(), 20, chevrons_, step.id)}),
          Insets::all(14)),
      [this, index] {
        // This is view state only, so it bumps the counter itself instead of calling changed,
        // which would also write to the store.
        open_ = open_ == index ? std::nullopt : std::optional<std::size_t>(index);
        version_.set(*version_ + 1);
      },
      {.name = "step:" + step.id});
  ui::Children below;
  if (open) {
    below.push_back(ui::divider());
    ui::Children tiles;
    for (std::size_t i = 0; i < step.subSteps.size(); ++i) {
      const JourneySubStep& sub = step.subSteps[i];
      const bool done = progress_.ticked(step.subStepKey(i));
      auto* line =
          ui::tap(ui::row({checkCircle(step.subStepKey(i), done, 20), ui::gap(10),
                           ui::expanded(ui::text(
                               sub.title, AppTextStyle::text13Medium().color(
                                              done ? kBrandGreen : AppColors::textPrimary())))}),
                  [this, index, i] {
                    ui::Haptics::lightImpact();
                    progress_.toggleTask(journeySteps()[index], i);
                    changed();
                  },
                  {.name = "task:" + step.subStepKey(i)});
      ui::Children blocks{line};
      for (const JourneyContentBlock& b : sub.blocks) {
        ui::Children block;
        if (b.heading) {
          auto* tag = ui::pill(
              *b.heading, AppTextStyle::text11SemiBold().color(kBrandGreen),
              {.color = kBrandGreen.withOpacityFactor(0.10), .padding = Insets::symmetric(8, 3)});
          tag->set_halign(Gtk::ALIGN_START);
          block.push_back(tag);
          block.push_back(ui::gap(6));
        }
        block.push_back(
            ui::text(b.text, AppTextStyle::text13Regular().textSecondary().height(1.4)));
        blocks.push_back(ui::gap(10));
        blocks.push_back(ui::padding(ui::column(block), Insets::only(0, 0, 0, 30)));
      }
      tiles.push_back(
          ui::box(ui::column(blocks),
                  BoxStyle{.color = AppColors::container().withOpacityFactor(0.5),
                           .radius = Corners(10),
                           .padding = Insets::all(12),
                           .border = Border{.width = 1,
                                            .color = done ? kBrandGreen.withOpacityFactor(0.3)
                                                          : AppColors::divider()}}));
      tiles.push_back(ui::gap(10));
    }
    if (step.finalNote) {
      tiles.push_back(ui::box(
          ui::row(
              {ui::icon("info", 16, kBrandGreen), ui::gap(8),
               ui::expanded(ui::text(
                   *step.finalNote, AppTextStyle::text12Regular().color(kBrandGreen).height(1.4)))},
              {.cross = ui::CrossAxis::start}),
          BoxStyle{.color = kBrandGreen.withOpacityFactor(0.08),
                   .radius = Corners(10),
                   .padding = Insets::all(12),
                   .border = Border{.width = 1, .color = kBrandGreen.withOpacityFactor(0.25)}}));
    }
    below.push_back(ui::padding(ui::column(tiles), Insets::all(12)));
  }
  // Opening or closing grows or shrinks the card while its tasks fade in or out, over 250 ms.
  auto& height = heights_[step.id];
  // Both memories are made on the card's first build and kept by step id; without them a rebuilt
  // card would know no earlier height or look to start from.
  if (!height) height = std::make_shared<ui::SizeMemory>();
  auto& look = looks_[step.id];
  if (!look) look = std::make_shared<ui::SwitchMemory>();
  // The state's name goes with the content: ticking a task in an open card keeps the same name,
  // and only opening or closing changes it.
  Gtk::Widget* tasks = ui::animatedSwitch(open ? "open" : "closed", ui::column(below),
                                          {.durationMs = 250, .slideFraction = 0, .memory = look});
  Gtk::Widget* card =
      ui::animatedSize(ui::column({header, tasks}), {.durationMs = 250,
                                                     .curve = Curve::easeInOut,
                                                     .align = ui::AnimatedSizeOptions::Align::top,
                                                     .memory = height});
  return ui::box(card,
                 BoxStyle{.color = AppColors::card(),
                          .radius = Corners(14),
                          .border = Border{.width = 1,
                                           .color = complete ? kBrandGreen.withOpacityFactor(0.4)
                                                             : AppColors::divider()}});
}

Gtk::Widget* JourneyPage::buildPhone(ui::BuildContext& ctx) {
  auto* bar = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(version_);
    const int done = progress_.completedSteps(journeySteps());
    return customAppBar({.title = "Share Market Journey",
                         .subtitle = std::to_string(done) + " / 6 steps completed"});
  });
  auto* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(version_);
    if (loading_) return ui::sized(ui::center(ui::spinner(28, kBrandGreen)), -1, 400);
    const auto& steps = journeySteps();
    const int done = progress_.completedSteps(steps);
    // The share counts whole steps, so ticking tasks moves it only when a step becomes complete or
    // stops being so: 5 of 6 gives 83.
    const int percent = journeyPercent(done, static_cast<int>(steps.size()));
    // The bar is two pills, the full-width track first and the filled share over it. percent is
    // captured by value, since the drawing can run after this builder has returned.
    auto* bar = ui::paint(
        [percent](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
          auto pill = [&](double width, Color color) {
            const double r = h / 2;
            // Without a new sub-path cairo would draw a line from the current point to the first
            // arc. That arc runs from the bottom over the left to the top, the next from the top
            // over the right to the bottom, and closing the path adds the lower edge.
            cr->begin_new_sub_path();
            cr->arc(r, r, r, M_PI / 2, 3 * M_PI / 2);
            // The right centre never lies left of the first one, so a short fill stays a full
            // circle: at 6 high and 3 wide, width minus r is 0, r is 3, and a dot 6 wide is drawn.
            cr->arc(std::max(r, width - r), r, r, -M_PI / 2, M_PI / 2);
            cr->close_path();
            cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0,
                                color.alpha);
            cr->fill();
          };
          pill(w, AppColors::border());
          // Skipped at 0 percent, because even the narrowest pill would show as a dot as wide as
          // the bar is high.
          if (percent > 0) pill(w * percent / 100.0, kBrandGreen);
        },
        {.height = 6});
    ui::Children col{ui::card(
        ui::column({ui::row({ui::expanded(ui::text("Your Progress",
                                                   AppTextStyle::text14SemiBold().textPrimary())),
                             ui::text(std::to_string(percent) + "%",
                                      AppTextStyle::text14Bold().color(kBrandGreen))}),
                    ui::gap(10), bar}),
        {.radius = 14, .color = AppColors::card(), .padding = Insets::all(14)})};
    for (std::size_t i = 0; i < steps.size(); ++i) {
      col.push_back(ui::gap(10));
      col.push_back(stepCard(i, steps[i]));
    }
    return ui::padding(ui::column(col), Insets::all(16));
  });
  return ui::box(ui::column({bar, ui::expanded(ui::scroll(body))}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
