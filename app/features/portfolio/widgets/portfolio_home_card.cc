#include "app/features/portfolio/widgets/portfolio_home_card.h"

#include <glibmm/main.h>
#include <gtkmm/stack.h>
#include <sigc++/adaptors/track_obj.h>

#include "app/core/ui/builders.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/widgets/portfolio_summary_widget.h"
#include "app/features/portfolio_v3/widgets/pv3_home_card.h"

namespace veltaro {

namespace {

constexpr const char* kClassic = "classic";
constexpr const char* kNew = "new";

// Builds the body of a style the first time it is shown; later switches fade between them.
void showStyle(Gtk::Stack* stack, const ui::BuildContext& ctx, PortfolioStyle style) {
  const char* name = style == PortfolioStyle::classic ? kClassic : kNew;
  if (stack->get_child_by_name(name) == nullptr) {
    Gtk::Widget* body =
        style == PortfolioStyle::classic ? portfolioSummaryWidget(ctx) : pv3HomeCard(ctx);
    body->set_valign(Gtk::ALIGN_START);
    body->show();
    stack->add(*body, name);
  }
  stack->set_visible_child(name);
}

}  // namespace

Gtk::Widget* portfolioHomeCard(const ui::BuildContext& parent) {
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  stack->set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  stack->set_transition_duration(320);
  stack->set_homogeneous(false);
  stack->set_interpolate_size(true);
  stack->set_valign(Gtk::ALIGN_START);
  stack->show();
  ui::named(stack, "portfolio-home-card");

  // A region of no size that follows the style and turns the stack.
  // The bodies are regions of the card's own context, not of the follower's.
  ui::Region* follower =
      ui::consumer(parent, [stack, outer = parent](ui::BuildContext& ctx) -> Gtk::Widget* {
        showStyle(stack, outer, ctx.watch(portfolioStyleProvider));
        return ui::gap(0);
      });

  // After the first frame, in the classic style, the stored holdings are brought up to date
  // with the transactions (once per run of the app). Nothing of it runs once the card is gone.
  ui::BuildContext context = parent;
  auto redrawClassic = [stack] {
    // The panel waits for the rebuild before it claims an empty portfolio.
    if (auto* classic = dynamic_cast<ui::Region*>(stack->get_child_by_name(kClassic))) {
      classic->markDirty();
    }
  };
  Glib::signal_idle().connect_once(sigc::track_obj(
      [context, stack, redrawClassic] {
        if (!context.hasContainer()) return;
        ProviderContainer& container = context.container();
        if (container.read(portfolioStyleProvider) != PortfolioStyle::classic) return;
        sigc::slot<void()> ended = sigc::track_obj(redrawClassic, *stack);
        ClassicHoldingsSync::run(container, false, [ended]() mutable { ended(); });
        redrawClassic();
      },
      *stack));
  return ui::column({stack, follower});
}

}  // namespace veltaro
