#include "app/features/portfolio/widgets/portfolio_style_sheet.h"
#include "app/features/portfolio/widgets/portfolio_style_previews.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <any>
#include <memory>
#include <optional>

#include "app/core/layout/screen_layout.h"
#include "app/core/state/lifetime.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/motion_bin.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/widget_lifetime.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/services/portfolio_style_store.h"

namespace veltaro {

namespace {

constexpr Color kBrandGreen = Color::hex(0x009E72);

struct StyleSheet {
  PortfolioStyle current = PortfolioStyle::fresh;
  PortfolioStyle selected = PortfolioStyle::fresh;
  bool switching = false;
  bool desk = false;  // shown as a dialog in a desktop window
  PortfolioStyleSheetReason reason = PortfolioStyleSheetReason::settings;
  ProviderContainer* container = nullptr;
  ui::ModalRef modal;
  Gtk::Box* body = nullptr;
  Lifetime lifetime;
  std::shared_ptr<StylePreviewMemory> preview = std::make_shared<StylePreviewMemory>();
  // The cards' entrance plays once; a rebuild on a choice shows them at rest.
  bool entered = false;
};

// The cards fade in one after the other, 45 ms apart, each over 320 ms while rising 10 px.
Gtk::Widget* cardEntrance(Gtk::Widget* card, int place, bool play) {
  return riseInAfter(card, place * 45, play, 320, 10, Curve::easeOutCubic);
}

void rebuild(const std::shared_ptr<StyleSheet>& s);

void confirm(const std::shared_ptr<StyleSheet>& s) {
  if (s->switching) return;
  if (s->selected == s->current) {
    ui::Haptics::lightImpact();
    if (s->reason == PortfolioStyleSheetReason::checkIn) PortfolioStyleStore::markCheckInDone();
    s->modal.close(s->current);
    return;
  }
  ui::Haptics::mediumImpact();
  s->switching = true;
  rebuild(s);
  std::weak_ptr<StyleSheet> weak = s;
  auto alive = s->lifetime.token();
  s->container->notifier(portfolioStyleProvider).set(s->selected, [weak, alive](Outcome<void>) {
    // A switch never fails: a store that cannot keep it keeps it for this run.
    auto t = weak.lock();
    if (!t || !alive.alive()) return;
    auto close = [weak, alive] {
      auto u = weak.lock();
      if (u && alive.alive()) u->modal.close(u->selected);
    };
    // The classic page reads stored holdings: bring them up to date first (at most 6 s).
    if (t->selected == PortfolioStyle::classic) {
      ClassicHoldingsSync::runAfterSwitch(*t->container, close);
    } else {
      close();
    }
  });
}

Gtk::Widget* option(const std::shared_ptr<StyleSheet>& s, PortfolioStyle style,
                    const std::string& subtitle) {
  const bool selected = s->selected == style;
  ui::Children texts{
      ui::row({ui::expanded(ui::text(PortfolioStyleInfo::label(style),
                                     AppTextStyle::text16SemiBold().textPrimary())),
               selected ? static_cast<Gtk::Widget*>(ui::icon("circle-check", 18, kBrandGreen))
                        : nullptr}),
      ui::gap(4), ui::text(subtitle, AppTextStyle::text12Regular().textSecondary())};
  texts.insert(texts.begin(),
               {style == PortfolioStyle::fresh ? newPortfolioPreview(selected, s->preview)
                                               : classicPortfolioPreview(),
                ui::gap(10)});
  if (s->current == style) {
    texts.push_back(ui::gap(8));
    texts.push_back(ui::badge("Using now", {.color = kBrandGreen}));
  }
  auto* card = ui::box(
      ui::column(std::move(texts)),
      BoxStyle{
          .color = selected ? std::optional<Color>(kBrandGreen.withOpacityFactor(0.10))
                            : std::optional<Color>(AppColors::container()),
          .radius = 14,
          .padding = Insets::all(14),
          .border = Border{selected ? 1.5 : 1.0, selected ? kBrandGreen : AppColors::border()}});
  std::weak_ptr<StyleSheet> weak = s;
  Gtk::Button* target = ui::tap(card,
                                [weak, style] {
                                  auto t = weak.lock();
                                  if (!t || t->switching || t->selected == style) return;
                                  t->selected = style;
                                  rebuild(t);
                                },
                                {.name = PortfolioStyleInfo::label(style)});
  // A screen reader hears the choice whole: "New portfolio. Clean and simple, with a chart".
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(target->gobj())),
                      (PortfolioStyleInfo::label(style) + " portfolio. " + subtitle).c_str());
  return target;
}

Gtk::Widget* content(const std::shared_ptr<StyleSheet>& s) {
  std::weak_ptr<StyleSheet> weak = s;
  const bool checkIn = s->reason == PortfolioStyleSheetReason::checkIn;
  const bool play = !s->entered;
  s->entered = true;
  ui::Children children{
      ui::text(checkIn ? "How is the new portfolio?" : "Portfolio style",
               AppTextStyle::text18SemiBold().textPrimary()),
      ui::gap(4),
      ui::text(checkIn ? "We gave your portfolio a fresh look. If the old one felt easier, you "
                         "can go back to it."
                       : "Pick the one that feels easier to you.",
               AppTextStyle::text13Regular().textSecondary()),
      ui::gap(16),
      ui::row({ui::expanded(cardEntrance(
                   option(s, PortfolioStyle::fresh, "Clean and simple, with a chart"), 0, play)),
               ui::gap(12),
               ui::expanded(cardEntrance(
                   option(s, PortfolioStyle::classic, "The one you used before"), 1, play))},
              {.cross = ui::CrossAxis::stretch})};
  children.push_back(ui::gap(16));
  children.push_back(customButton(
      {.label = portfolioStyleButtonLabel(s->current, s->selected, s->switching, s->reason),
       .onPressed =
           [weak] {
             if (auto t = weak.lock()) confirm(t);
           },
       .icon = s->selected == s->current ? "check" : "arrow-left-right",
       .height = 46,
       .width = kFullWidth,
       .loading = s->switching,
       .name = "portfolio-style-confirm"}));
  children.push_back(ui::gap(8));
  children.push_back(ui::text(checkIn ? "You can change this any time in Settings."
                                      : "Your shares and numbers stay the same.",
                              AppTextStyle::text12Regular().textTertiary(),
                              {.align = ui::TextAlign::center}));
  // A sheet has its drag handle above the title; a dialog starts at its own edge.
  return ui::padding(ui::column(std::move(children)), Insets::only(s->desk ? 20 : 4, 20, 20, 20));
}

void rebuild(const std::shared_ptr<StyleSheet>& s) {
  if (s->body == nullptr || !s->lifetime.alive()) return;
  ui::discardChildren(*s->body);
  auto* c = content(s);
  c->show_all();
  s->body->pack_start(*c, Gtk::PACK_SHRINK);
}

}  // namespace

std::string portfolioStyleButtonLabel(PortfolioStyle current, PortfolioStyle selected,
                                      bool switching, PortfolioStyleSheetReason reason) {
  if (switching) return "Switching...";
  if (selected == current && reason == PortfolioStyleSheetReason::checkIn) {
    return "Keep the new one";
  }
  if (selected == current) return "Keep " + PortfolioStyleInfo::label(current);
  return "Switch to " + PortfolioStyleInfo::label(selected);
}

void showPortfolioStyleSheet(ui::OverlayLayer& overlay, ProviderContainer& container,
                             Gtk::Widget* context, std::function<void(PortfolioStyle)> done,
                             PortfolioStyleSheetReason reason) {
  auto s = std::make_shared<StyleSheet>();
  s->reason = reason;
  s->current = container.read(portfolioStyleProvider);
  s->selected = s->current;
  s->container = &container;
  // The page that opened the sheet may go away before it closes.
  const LifetimeToken contextAlive = context != nullptr ? widgetLifetime(context) : LifetimeToken();
  auto build = [s](ui::ModalRef) {
    s->body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    onWidgetDestroyed(s->body, [s] {
      s->lifetime.end();
      s->body = nullptr;
    });
    s->body->pack_start(*content(s), Gtk::PACK_SHRINK);
    s->body->show_all();
    return s->body;
  };
  auto closed = [current = s->current, context, contextAlive, done](std::any r) {
    const auto* chosen = std::any_cast<PortfolioStyle>(&r);
    const PortfolioStyle result = chosen != nullptr ? *chosen : current;
    if (result != current && context != nullptr && contextAlive.alive()) {
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(context),
                                             result == PortfolioStyle::classic
                                                 ? "Switched to the classic portfolio"
                                                 : "Switched to the new portfolio");
    }
    if (done) done(result);
  };
  // A desktop window shows the chooser as a dialog in the middle, not a sheet from the bottom.
  Gtk::Widget* window = context != nullptr ? context->get_toplevel() : nullptr;
  if (window != nullptr && isDesktopWidth(window->get_allocated_width())) {
    s->desk = true;
    s->modal = showDeskSheetDialog(overlay, build, {.onClosed = closed});
    return;
  }
  s->modal = overlay.showSheet(
      build, {.scrollControlled = true, .color = AppColors::card(), .onClosed = closed});
}

}  // namespace veltaro
