#include "app/features/portfolio_views/widgets/portfolio_home_card.h"

#include <glibmm/main.h>
#include <gtkmm/grid.h>
#include <sigc++/adaptors/track_obj.h>

#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/widgets/portfolio_summary_widget.h"
#include "app/features/portfolio_views/widgets/pv3_home_card.h"

namespace veltaro {

namespace {

constexpr int kCrossFadeMs = 320;

// The two bodies in one cell, aligned at the top: the one of the current style is shown; a
// change of style fades the new one in (ease-out cubic) over the old one fading out (ease-in),
// then the old one is hidden. A body is built the first time its style is shown.
class StyleCrossFade : public Gtk::Grid {
 public:
  explicit StyleCrossFade(ui::BuildContext context) : context_(context) {
    set_valign(Gtk::ALIGN_START);
    set_name("portfolio-home-card");
  }

  void showStyle(PortfolioStyle style) {
    Gtk::Widget* incoming = body(style);
    if (incoming == shown_) return;
    Gtk::Widget* outgoing = shown_;
    shown_ = incoming;
    fade_.stop();
    for (Gtk::Widget* w : {classic_, fresh_}) {
      if (w != nullptr && w != incoming && w != outgoing) w->hide();
    }
    incoming->show();
    if (outgoing == nullptr) {
      incoming->set_opacity(1);
      return;
    }
    fade_.start(
        *this, kCrossFadeMs, Curve::linear,
        [incoming, outgoing](double t) {
          incoming->set_opacity(applyCurve(Curve::easeOutCubic, t));
          outgoing->set_opacity(1 - applyCurve(Curve::easeIn, t));
        },
        [this, outgoing] {
          if (outgoing != shown_) {
            outgoing->hide();
            outgoing->set_opacity(1);
          }
        });
  }

  Gtk::Widget* classicBody() const { return classic_; }

 private:
  Gtk::Widget* body(PortfolioStyle style) {
    Gtk::Widget*& slot = style == PortfolioStyle::classic ? classic_ : fresh_;
    if (slot == nullptr) {
      slot = style == PortfolioStyle::classic ? portfolioSummaryWidget(context_)
                                              : pv3HomeCard(context_);
      slot->set_valign(Gtk::ALIGN_START);
      slot->set_hexpand(true);
      slot->set_opacity(0);
      attach(*slot, 0, 0);
    }
    return slot;
  }

  ui::BuildContext context_;
  Gtk::Widget* classic_ = nullptr;
  Gtk::Widget* fresh_ = nullptr;
  Gtk::Widget* shown_ = nullptr;
  ui::Tween fade_;
};

}  // namespace

Gtk::Widget* portfolioHomeCard(const ui::BuildContext& parent) {
  auto* card = Gtk::make_managed<StyleCrossFade>(parent);
  card->show();

  // A region of no size that follows the style and turns the card. The bodies are regions of
  // the card's own context, not of the follower's.
  ui::Region* follower = ui::consumer(parent, [card](ui::BuildContext& ctx) -> Gtk::Widget* {
    card->showStyle(ctx.watch(portfolioStyleProvider));
    return ui::gap(0);
  });

  // After the first frame, in the classic style, the stored holdings are brought up to date
  // with the transactions (once per run of the app). Nothing of it runs once the card is gone.
  ui::BuildContext context = parent;
  auto redrawClassic = [card] {
    // The panel waits for the rebuild before it claims an empty portfolio.
    if (auto* classic = dynamic_cast<ui::Region*>(card->classicBody())) classic->markDirty();
  };
  Glib::signal_idle().connect_once(sigc::track_obj(
      [context, card, redrawClassic] {
        if (!context.hasContainer()) return;
        ProviderContainer& container = context.container();
        if (container.read(portfolioStyleProvider) != PortfolioStyle::classic) return;
        sigc::slot<void()> ended = sigc::track_obj(redrawClassic, *card);
        ClassicHoldingsSync::run(container, false, [ended]() mutable { ended(); });
        redrawClassic();
      },
      *card));
  return ui::column({card, follower});
}

}  // namespace veltaro
