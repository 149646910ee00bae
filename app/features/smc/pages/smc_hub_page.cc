#include "app/features/smc/pages/smc_hub_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/smc/notifiers/smc_notifier.h"
#include "app/features/smc/widgets/smc_common.h"
#include "app/features/smc/widgets/smc_desk.h"
#include "app/features/smc/widgets/smc_sheets.h"

namespace veltaro {

SmcHubPage::SmcHubPage() {
  for (auto& v : views_) v = SmcConceptViewMemory::make();
}

void SmcHubPage::dispose() {
  frame_.dispose();
}

bool SmcHubPage::refresh() {
  if (container_ == nullptr) return false;
  const SmcConcept c = deskConcept_.value_or(current());
  auto& n = container_->notifier(smcProvider(c));
  if (container_->read(smcProvider(c)).discovery) {
    n.refreshScan();
  } else {
    n.loadDiscovery();
  }
  return true;
}

void SmcHubPage::selectTab(int index) {
  if (index == tab_) return;
  ui::Haptics::selectionClick();
  setState([this, index] { tab_ = index; });
}

namespace {

Gtk::Widget* heroBanner() {
  return ui::box(
      ui::row({ui::box(ui::center(ui::image("assets/svg/smart_money.svg", 24, 24)),
                       BoxStyle{.color = kSmcGreen.withOpacityFactor(0.14),
                                .radius = 12,
                                .minWidth = 44,
                                .minHeight = 44}),
               ui::expanded(ui::column(
                   {ui::text("Follow the smart money",
                             AppTextStyle::text14SemiBold().color(AppColors::textPrimary())),
                    ui::text("Seven ways to read what big players leave behind, from market "
                             "structure to liquidity and order blocks. New to a tab? Tap Learn.",
                             AppTextStyle::text12Regular().color(AppColors::textSecondary()))},
                   {.spacing = 3}))},
              {.spacing = 12}),
      BoxStyle{.color = kSmcGreen.withOpacityFactor(0.07),
               .radius = 16,
               .padding = Insets::all(14),
               .border = Border{1, kSmcGreen.withOpacityFactor(0.22)}});
}

}  // namespace

Gtk::Widget* SmcHubPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // A desktop page made later starts from the tab shown now.
  deskConcept_.reset();
  ui::BuildContext context = ctx;
  Gtk::Widget* learn =
      ui::tap(ui::padding(ui::icon("graduation-cap", 20, AppColors::textPrimary()), Insets::all(8)),
              [this, context]() mutable {
                ui::Haptics::lightImpact();
                showSmcInfoSheet(context, current());
              },
              {.tooltip = "Learn", .name = "Learn"});
  ui::Children tabs;
  Gtk::Widget* selected = nullptr;
  for (int i = 0; i < 7; ++i) {
    const SmcConcept c = kSmcConcepts[static_cast<std::size_t>(i)];
    const bool on = i == tab_;
    const Color color = on ? kSmcGreen : AppColors::textSecondary();
    Gtk::Widget* face = ui::column(
        {ui::expanded(ui::center(ui::row(
             {ui::icon(SmcConceptX::icon(c), 15, color),
              ui::text(
                  SmcConceptX::tabLabel(c),
                  (on ? AppTextStyle::text13SemiBold() : AppTextStyle::text13Medium()).color(color),
                  {.maxLines = 1, .ellipsis = false, .wrap = false})},
             {.spacing = 6}))),
         ui::box(ui::gap(0),
                 BoxStyle{
                     .color = on ? kSmcGreen : Color::transparent(), .radius = 2, .minHeight = 2})},
        {});
    tabs.push_back(ui::tap(ui::sized(ui::padding(face, Insets::symmetric(12, 0)), -1, 46),
                           [this, i] { selectTab(i); },
                           {.name = "smc-tab-" + SmcConceptX::name(c)}));
    if (on) selected = tabs.back();
  }
  Gtk::Widget* strip = ui::scroll(ui::row(tabs), {.vertical = false, .horizontal = true});
  // The page is built again on a tab change: the strip brings the chosen tab into view.
  if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(strip); scroller && selected) {
    selected->signal_size_allocate().connect([scroller](Gtk::Allocation& a) {
      scroller->get_hadjustment()->clamp_page(a.get_x(), a.get_x() + a.get_width());
    });
  }
  Gtk::Widget* tabBar =
      ui::column({ui::sized(strip, -1, 50), ui::divider({.color = AppColors::border()})});
  Gtk::Widget* view = smcConceptView(ctx, current(), views_[static_cast<std::size_t>(tab_)]);
  return ui::box(ui::column({customAppBar({.title = "Smart Money", .actions = {learn}}),
                             ui::padding(heroBanner(), Insets::only(16, 8, 8, 16)), tabBar,
                             ui::expanded(view)}),
                 BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* SmcHubPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (!deskConcept_) deskConcept_ = current();
  return smcDeskPage(ctx, frame_, *deskConcept_,
                     [this](SmcConcept c) { setState([this, c] { deskConcept_ = c; }); });
}

}  // namespace veltaro
