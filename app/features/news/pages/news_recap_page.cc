/*
 * Plays the day's top news as full-height story cards, with taps, swipes and a first-use guide on
 * the phone, and a rail, arrows and keys on the desktop. The player holds the sessions, the
 * position and the timing; the page turns input into calls on it. Its changes raise version_,
 * which the consumers watch, and the body is then built anew. Whatever must outlast such a
 * rebuild, such as the swipe, the fades' memories and the last shown states, is therefore kept in
 * the page and not in widgets. start() wires the player before anything plays, and dispose() stops
 * timers and tweens.
 */
#include "app/features/news/pages/news_recap_page.h"

#include "app/core/ui/look_fade.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/router/navigator_state.h"
#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/features/news/pages/news_web_view.h"
#include "app/features/news/recap/recap_guide_demo.h"
#include "app/features/news/repository/news_repository.h"
#include "app/features/news/widgets/news_widgets.h"

namespace veltaro {

namespace {

constexpr Color kPage = Color::hex(0x05080F);
constexpr Color kRail = Color::hex(0x0B1019);
constexpr Color kAmber = Color::hex(0xFFD166);
constexpr Color kWhite = Color::hex(0xFFFFFF);
constexpr int kRailWidth = 340;

Color white(double opacity) {
  return kWhite.withOpacityFactor(opacity);
}

// The backdrop of a story without a picture: one of four gradients by the title's length.
Gradient textBackdrop(const std::string& title) {
  static const std::pair<std::uint32_t, std::uint32_t> kPairs[] = {
      {0x00573F, 0x0B1F33}, {0x1E3A8A, 0x0B1220}, {0x4C1D95, 0x0B1020}, {0x7C2D12, 0x120A08}};
  // The same title gets the same backdrop at every rebuild, so the card does not change colour
  // while it is shown. A title of 42 units gives 42 % 4 = 2, the third pair.
  const auto& [from, to] = kPairs[recapTitleUnits(title) % 4];
  return Gradient{{Color::hex(from), Color::hex(to)}, 135};
}

// The scrim over a story: black at 55 % at the top, clear at 22 % of the height, 5 % at 45 % and
// 88 % at the bottom, drawn as evenly spaced steps of that line.
Gradient storyScrim() {
  static const std::pair<double, double> kStops[] = {{0, 0.55}, {0.22, 0}, {0.45, 0.05}, {1, 0.88}};
  std::vector<Color> colours;
  // The Gradient is given colours without positions, while the stops of the line are unevenly
  // spaced. Sampling the line at 21 even points, 5 % apart, keeps its shape.
  constexpr int kSteps = 20;
  for (int i = 0; i <= kSteps; ++i) {
    const double at = static_cast<double>(i) / kSteps;
    // Finds the segment that holds `at`, with k as its right end; the bound keeps k on the last
    // stop. At 0.10 that is the first segment, giving 0.55 - 0.55 x 0.10 / 0.22 = 0.30. At 0.30 it
    // is the second, giving 0.05 x 0.08 / 0.23 = 0.017.
    std::size_t k = 1;
    while (k < std::size(kStops) - 1 && at > kStops[k].first) ++k;
    const auto [x0, a0] = kStops[k - 1];
    const auto [x1, a1] = kStops[k];
    const double alpha = a0 + (a1 - a0) * std::clamp((at - x0) / (x1 - x0), 0.0, 1.0);
    colours.push_back(Color::hex(0x000000).withOpacityFactor(alpha));
  }
  return Gradient{colours, 180};
}

// Stands in for the story when there is none to show: after a failed load and for an empty recap.
// Without a subtitle its gap is left out too, so the title and the button close up.
Gtk::Widget* message(const char* icon, const std::string& title,
                     const std::optional<std::string>& subtitle, const std::string& action,
                     std::function<void()> onAction) {
  std::vector<Gtk::Widget*> parts = {ui::center(ui::icon(icon, 40, white(0.6))), ui::gap(14),
                                     ui::text(title, AppTextStyle::text16SemiBold().color(kWhite),
                                              {.align = ui::TextAlign::center})};
  if (subtitle) {
    parts.push_back(ui::gap(6));
    parts.push_back(ui::text(*subtitle, AppTextStyle::text13Regular().color(white(0.65)),
                             {.align = ui::TextAlign::center}));
  }
  parts.push_back(ui::gap(18));
  parts.push_back(ui::center(
      appCtaButton({.label = action, .onPressed = std::move(onAction), .compact = true})));
  return ui::center(ui::padding(ui::column(parts), Insets::symmetric(40, 0)));
}

Gtk::Widget* loadingCard() {
  // The story's outline while it loads: a tag, two full-width lines, a shorter one and a date
  // line, bottom left, their opacity pulsing between 6 % and 12 % over 1.1 s each way, the page
  // brightening a little with them.
  auto phase = std::make_shared<double>(0);
  // The painter and the pulse share `phase` through a shared_ptr, since both run after this
  // function has returned. The pulse writes it and the painter reads it.
  Gtk::DrawingArea* area = ui::paint([phase](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                             double h) {
    const double t = *phase;
    paint::setColor(cr, kPage.mix(kWhite, 0.02 * t));
    cr->paint();
    const double pad = 22;
    const double full = std::max(0.0, w - 2 * pad);
    struct Bar {
      double width, height, gapBefore;
    };
    const Bar bars[] = {{70, 18, 0}, {full, 20, 14}, {full, 20, 8}, {180, 20, 8}, {120, 12, 14}};
    // The bars are measured first so that the block can be set from the bottom up. Here the total
    // is 18 + 34 + 28 + 28 + 26 = 134, so in an area 600 high the tag starts at 600 - 22 - 134 =
    // 444 and the first line at 476.
    double total = 0;
    for (const Bar& b : bars) total += b.gapBefore + b.height;
    double y = h - pad - total;
    paint::setColor(cr, white(0.06 + 0.06 * t));
    for (const Bar& b : bars) {
      y += b.gapBefore;
      // No bar is wider than the room between the paddings, so the fixed widths also fit a narrow
      // card.
      paint::roundedRect(cr, pad, y, std::min(b.width, full), b.height, 6);
      cr->fill();
      y += b.height;
    }
  });
  ui::attachPulse(*area, [phase](double ms) {
    // Back and forth: 1.1 s up, 1.1 s down.
    const double cycle = std::fmod(ms, 2200.0) / 1100.0;
    *phase = cycle <= 1 ? cycle : 2 - cycle;
  });
  area->set_hexpand(true);
  area->set_vexpand(true);
  return area;
}

Gtk::Widget* roundButton(const char* icon, const std::string& label, std::function<void()> onTap,
                         int size, bool primary, int iconSize = 0) {
  Gtk::Widget* circle = ui::sized(
      ui::box(
          ui::center(ui::icon(icon, iconSize > 0 ? iconSize : size / 2, primary ? kPage : kWhite)),
          BoxStyle{.color = primary ? white(0.88) : white(0.12), .radius = size / 2.0}),
      size, size);
  // Without an action the button is made invisible instead of being left out, so it still takes
  // its place and its neighbours do not move. It also gets no tap handler.
  if (!onTap) {
    circle->set_opacity(0);
    return circle;
  }
  return ui::tap(circle, std::move(onTap), {.tooltip = label, .name = label});
}

// Draws its child moved right by `shift` pixels (its place in the layout stays).
class NudgeBin : public Gtk::Box {
 public:
  NudgeBin() : Glib::ObjectBase("VeltaroRecapNudgeBin") {}
  void setShift(double shift) {
    // An unchanged shift asks for no redraw. A changed one asks for a redraw alone, not a new
    // layout, which keeps the animation cheap and the row around it still.
    if (shift == shift_) return;
    shift_ = shift;
    queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->save();
    cr->translate(shift_, 0);
    Gtk::Box::on_draw(cr);
    cr->restore();
    return true;
  }

 private:
  double shift_ = 0;
};

// Draws its child scaled by `scale` about its left centre (its place in the layout stays).
class GrowBin : public Gtk::Box {
 public:
  explicit GrowBin(double scale) : Glib::ObjectBase("VeltaroRecapGrowBin"), scale_(scale) {
    set_name("recap-grow");
  }
  double scale() const { return scale_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (scale_ == 1) return Gtk::Box::on_draw(cr);
    cr->save();
    // Moving to the middle height, scaling and moving back keeps the point at the left edge and
    // mid-height in place. With a height of 80 and a scale of 0.8, the top goes from 0 to 40 - 0.8
    // x 40 = 8 and the bottom from 80 to 72.
    const double cy = get_allocated_height() / 2.0;
    cr->translate(0, cy);
    cr->scale(scale_, scale_);
    cr->translate(0, -cy);
    Gtk::Box::on_draw(cr);
    cr->restore();
    return true;
  }

 private:
  double scale_;
};

// The page dots of the guide: the current step a wide white bar, the other a small faint dot,
// moving from one look to the other over 200 ms when the step changes.
class GuideDots : public Gtk::DrawingArea {
 public:
  GuideDots(int from, int to) : Glib::ObjectBase("VeltaroRecapGuideDots"), at_(from) {
    set_name("recap-guide-dots");
    set_size_request(18 + 6 + 6, 6);
    set_halign(Gtk::ALIGN_CENTER);
    show();
    // Equal steps mean a rebuild for some other reason, and the dots then simply stand in their
    // final look. Otherwise the tween waits for the map signal, because the widget is not on
    // screen yet while it is being constructed.
    if (from == to) return;
    signal_map().connect([this, from, to] {
      tween_.start(*this, 200, Curve::easeInOut, [this, from, to](double v) {
        at_ = from + (to - from) * v;
        queue_draw();
      });
    });
  }
  // 0: the first step's look, 1: the second's.
  double at() const { return at_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // The two shares add up to 1, so the widths with the gap between them stay 30 px in total, the
    // size requested in the constructor. Halfway, at 0.5, both bars are 12 px wide and equally
    // bright.
    const double first = std::clamp(1 - at_, 0.0, 1.0), second = 1 - first;
    const double w0 = 6 + 12 * first, w1 = 6 + 12 * second;
    const double x0 = (get_allocated_width() - (w0 + 6 + w1)) / 2;
    paint::roundedRect(cr, x0, 0, w0, 6, 3);
    paint::setColor(cr, white(0.35 + 0.65 * first));
    cr->fill();
    paint::roundedRect(cr, x0 + w0 + 6, 0, w1, 6, 3);
    paint::setColor(cr, white(0.35 + 0.65 * second));
    cr->fill();
    return true;
  }

 private:
  double at_;
  ui::Tween tween_;
};

// A box exactly `width` wide whatever its content asks (long titles wrap or are cut instead).
class FixedWidthBox : public Gtk::Box {
 public:
  explicit FixedWidthBox(int width)
      : Glib::ObjectBase("VeltaroRecapFixedWidthBox"), width_(width) {}

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    // Reporting the same minimum and natural width keeps the content's own wishes from reaching
    // the parent. The variant for a given height must say the same, since GTK may ask for either.
    minimum = natural = width_;
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    minimum = natural = width_;
  }
  // Its content is laid out in exactly that width.
  void on_size_allocate(Gtk::Allocation& allocation) override {
    allocation.set_width(width_);
    Gtk::Box::on_size_allocate(allocation);
  }

 private:
  int width_;
};

// Holds the story card and draws it where the swipe holds it: moved right by the offset, turned
// by offset / 3000 radians about its bottom centre, its corners rounded by |offset| / 3 (at most
// 24); square and still at rest.
class SwipeBin : public Gtk::Box {
 public:
  explicit SwipeBin(double dx) : dx_(dx) {}
  void setOffset(double dx) {
    if (dx == dx_) return;
    dx_ = dx;
    queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (dx_ == 0) return Gtk::Box::on_draw(cr);
    const double w = get_allocated_width(), h = get_allocated_height();
    cr->save();
    // Cairo applies these to the card in reverse order: its bottom centre is moved to the origin,
    // the card is turned there, then it is put back with the offset added. A drag of 60 px turns
    // it by 0.02 radians and rounds the corners by 20; from 72 px on the radius stays 24. The clip
    // comes after the transform, so the rounded corners move and turn with the card.
    cr->translate(w / 2 + dx_, h);
    cr->rotate(dx_ / 3000);
    cr->translate(-w / 2, -h);
    const double r = std::min(std::fabs(dx_) / 3, 24.0);
    paint::roundedRect(cr, 0, 0, w, h, r);
    cr->clip();
    Gtk::Box::on_draw(cr);
    cr->restore();
    return true;
  }

 private:
  double dx_ = 0;
};

// The read layer under the card: tinted towards the brand green (more once armed), with the
// badge and its line growing into view as the card moves.
// The badge moves between its two looks over 160 ms; `badgeLook` carries the move across the
// layer's rebuilds as the card is dragged.
void fillReveal(Gtk::Box& holder, double reveal, bool armed,
                const std::shared_ptr<ui::CarriedTween>& badgeLook) {
  // The layer is thrown away and built again at each call, which happens with every step of a
  // drag. Only `badgeLook` lives on, so a badge fade that is under way continues. `reveal` sets
  // both the opacity and the size: at 0.5 the sign is half opaque and drawn at 0.8 + 0.2 x 0.5 =
  // 0.9.
  ui::discardChildren(holder);
  const Color tint = kPage.mix(kBrandGreen, armed ? 0.55 : 0.25);
  auto badgeIn = [](bool on) {
    return ui::sized(ui::box(ui::center(ui::icon("book-open", 22, on ? kBrandGreen : kWhite)),
                             BoxStyle{.color = on ? kWhite : white(0.18), .radius = 23}),
                     46, 46);
  };
  Gtk::Widget* badge =
      ui::lookFade(badgeIn(false), badgeIn(true), armed,
                   {.durationMs = 160, .curve = Curve::linear, .share = badgeLook});
  Gtk::Widget* sign = ui::column({badge, ui::gap(8),
                                  ui::text(armed ? "Let go to read" : "Read story",
                                           AppTextStyle::text12SemiBold().color(kWhite))},
                                 {.cross = ui::CrossAxis::start});
  // It grows into view from its left centre as it fades in.
  auto* grow = Gtk::make_managed<GrowBin>(0.8 + 0.2 * std::clamp(reveal, 0.0, 1.0));
  grow->pack_start(*sign, false, false);
  grow->set_opacity(reveal);
  Gtk::Widget* layer =
      ui::box(ui::align(ui::padding(grow, Insets::only(0, 0, 0, 24)), ui::Alignment::centerLeft),
              BoxStyle{.color = tint});
  layer->show_all();
  holder.pack_start(*layer, true, true);
}

// The story title's soft dark shadow, which keeps it readable over a bright picture.
Gtk::Widget* titleShadow(Gtk::Label* title) {
  // The CSS goes through the registry, which turns it into a class, so the shadow is added to the
  // label's look without replacing what ui::text has set.
  ui::StyleRegistry::instance().addLook(*title, ui::StyleRegistry::instance().classForCss(
                                                    "text-shadow: 0 2px 8px rgba(0, 0, 0, 0.45);"));
  return title;
}

std::string storyCount(std::size_t n) {
  return std::to_string(n);
}

}  // namespace

NewsRecapPage::NewsRecapPage(NewsRecapRequest request, std::string entry)
    : request_(std::move(request)),
      entry_(std::move(entry)),
      player_(std::make_unique<RecapPlayer>()) {
  // Each change in the player does two things: it raises version_, so the consumer rebuilds, and
  // it calls tick(). The second is needed because tick() stops rescheduling itself while the
  // player is not running, so a story that goes on again has to set it off.
  player_->onChange = [this] {
    version_.set(*version_ + 1);
    tick();
  };
}

NewsRecapPage::~NewsRecapPage() = default;

void NewsRecapPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* container = container_;
  // Further stories come in pages of 50 over all news, with neither a stock nor an outlet given.
  // The player hands over the cursor and gets the answer through `done`; lifetime() ties the
  // request to this page.
  player_->fetch = [this, container](const std::string& cursor, auto done) {
    container->read(newsRepositoryProvider)
        ->getNews(50, cursor, std::nullopt, std::nullopt, lifetime(), std::move(done));
  };
  // The picture itself is dropped here; the call serves only to have it fetched before its story
  // comes up.
  player_->precache = [alive = lifetime()](const std::string& address) {
    ui::loadNetworkImage(address, alive, [](const Glib::RefPtr<Gdk::Pixbuf>&) {});
  };
  player_->log = [container](const std::string& event, const nlohmann::json& parameters) {
    // Analytics must not disturb playback, so whatever is thrown while reading the service or
    // sending the event ends as a warning in the log.
    try {
      container->read(analyticsServiceProvider)->logCustomEvent(event, parameters);
    } catch (...) {
      AppLogger::w("NewsRecap analytics failed: ", std::current_exception());
    }
  };
  auto onRecap = [this](const NewsRecapState& state) {
    // The player is started once, with the first value that arrives. A later state from the
    // provider raises version_ but does not restart a recap that is already playing. Errors and
    // loading states have no player to start and show through content().
    if (state.value() && !player_->started()) {
      // The guide is for the phone player; the desktop never shows it nor marks it seen.
      const bool guide = !(host() && host()->isDesktop()) && !NewsRecapGuideStore::seen();
      player_->start(*state.value(), entry_, guide);
    }
    version_.set(*version_ + 1);
  };
  sub_ = container_->listen(newsRecapProvider(request_), onRecap);
  // Handles the state the provider already holds at this moment. Should the same value arrive
  // through the subscription as well, the started() check keeps the player from starting twice.
  onRecap(container_->read(newsRecapProvider(request_)));
  // The story stops while the window is not the active one.
  if (auto* window = dynamic_cast<Gtk::Window*>(host() ? host()->get_toplevel() : nullptr)) {
    // The handler holds the window and the page as plain pointers, so dispose() has to disconnect
    // it. When the top level is not a Gtk::Window, nothing is connected and the story does not
    // follow the window's activity.
    activeChanged_ = window->property_is_active().signal_changed().connect(
        [this, window] { player_->setAppPaused(!window->property_is_active().get_value()); });
  }
}

// Everything that could still call into the page is shut off here: the signal, the timers, the
// tweens and the subscription. The widget pointers are cleared along with them, as the widgets are
// not owned through these fields. onChange is emptied too, so that a late change in the player no
// longer reaches version_ or tick().
void NewsRecapPage::dispose() {
  activeChanged_.disconnect();
  holdTimer_.cancel();
  demoTick_.cancel();
  demoArea_ = nullptr;
  hintTick_.cancel();
  hintArea_ = nullptr;
  spring_.stop();
  barFade_.stop();
  root_ = nullptr;
  card_ = nullptr;
  reveal_ = nullptr;
  sub_.close();
  repaint_.cancel();
  player_->onChange = nullptr;
}

// Moves the progress bars without rebuilding the page: about ten times a second only the bars'
// area is redrawn. The chain ends by itself once the player stops running, and onChange takes it
// up again.
void NewsRecapPage::tick() {
  if (bars_ != nullptr) bars_->queue_draw();
  if (player_->running()) {
    repaint_.start(std::chrono::milliseconds(100), [this] { tick(); });
  }
}

void NewsRecapPage::next() {
  // On the end card there is nothing further, so the call ends before the haptic click. prev() has
  // no such check, which lets the person step back from the end card into the stories.
  if (player_->sessions().empty() || player_->done()) return;
  ui::Haptics::selectionClick();
  player_->next();
}

void NewsRecapPage::prev() {
  if (player_->sessions().empty()) return;
  ui::Haptics::selectionClick();
  player_->prev();
}

void NewsRecapPage::continueMore() {
  // The tile, the button and the rail's pill all lead here, so a second request while one is under
  // way is dropped in one place.
  if (player_->loadingMore()) return;
  ui::Haptics::lightImpact();
  player_->continueWatching();
}

void NewsRecapPage::retry() {
  // Invalidating makes the provider load anew; the result comes back through the subscription made
  // in start(), which then starts the player if it has not started yet.
  if (container_ != nullptr) container_->invalidate(newsRecapProvider(request_));
}

void NewsRecapPage::openStory() {
  // The player decides whether the present story can be opened. The lines below dereference the
  // story and its address without another check, so a true result has to mean that both exist.
  if (!player_->openStory()) return;
  ui::Haptics::lightImpact();
  const NewsModel& news = player_->story()->news;
  const std::string url = trimmed(*news.url);
  if (NewsWebView::available() && host() != nullptr) {
    // On the recap's own navigator: the story waits while it is read and goes on where it
    // stopped once the reader closes.
    player_->setReading(true);
    // The closing callback may come after this page is gone, for instance when the whole stack is
    // taken down. The token is therefore asked before `this` is touched.
    host()->push(std::make_unique<NewsWebView>(url, news.title, news.source),
                 [this, token = lifetime()](const std::any&) {
                   if (token.alive()) player_->setReading(false);
                 });
    return;
  }
  // Without the built-in reader the address goes to the system, and the story is not marked as
  // being read. The error callback looks up the root navigator when it runs and captures nothing
  // of this page, so it does not depend on the page still being there.
  safeLaunchUrl(url, {}, [](const std::string& text) {
    if (ui::PageHost* host = rootNavigatorKey().currentState()) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(host), text);
    }
  });
}

void NewsRecapPage::share() {
  const RecapStory* story = player_->story();
  if (story == nullptr) return;
  ui::Haptics::selectionClick();
  const NewsModel& n = story->news;
  // With a link the clipboard gets the title, an empty line and the trimmed address; without one,
  // the title alone.
  Gtk::Clipboard::get()->set_text(n.hasLink() ? n.title + "\n\n" + trimmed(*n.url) : n.title);
  if (host() != nullptr)
    SnackBarExtension::showSnackBar(MessageAnchor(host()), "Copied to the clipboard");
}

void NewsRecapPage::close() {
  ui::Haptics::selectionClick();
  if (host() != nullptr && host()->canPop()) host()->pop();
}

void NewsRecapPage::browseAll() {
  // The entry is read before the pop, after which this page and its fields may no longer exist.
  // When the recap was opened from the news page, popping already leads back there, and pushing
  // the route would stack a second one on top.
  const bool fromNews = entry_ == "news_page";
  if (host() != nullptr && host()->canPop()) host()->pop();
  if (!fromNews && rootNavigatorMounted()) NewsRoute{}.push();
}

// Builds the card of one story from the back to the front: the read layer, then a SwipeBin with
// the backdrop, the scrim and the texts. It also points card_ and reveal_ at the new widgets, and
// showSwipe() moves those from then on. `hint` asks for the swipe hint, which appears only if the
// story has a link to read.
Gtk::Widget* NewsRecapPage::storyCard(const RecapStory& story, bool hint) {
  const NewsModel& n = story.news;
  // Without a picture: the gradient with a large opening quotation mark towards the upper left.
  Gtk::Widget* backdrop = ui::box(
      ui::align(
          ui::padding(
              ui::text(
                  "\u201C",
                  AppTextStyle::text22Bold().size(220).weight(800).color(white(0.08)).height(1)),
              Insets::only(40, 0, 0, 22)),
          ui::Alignment::topLeft),
      BoxStyle{.gradient = textBackdrop(n.title)});
  if (n.hasImage()) {
    const std::string key = RecapBatches::keyOf(n);
    backdrop = ui::networkImage(*n.imageUrl, backdrop,
                                {.onSettled = [this, key, alive = lifetime()](bool) {
                                  if (alive.alive()) player_->begin(key);
                                }});
  }
  Gtk::Widget* scrim = ui::box(ui::gap(0), BoxStyle{.gradient = storyScrim()});
  std::vector<Gtk::Widget*> text;
  // A rank of 0 stands for a story without a place in the ranking, and no badge is drawn for it.
  if (story.rank > 0) {
    text.push_back(ui::align(
        ui::box(ui::text("#" + std::to_string(story.rank),
                         AppTextStyle::text12Bold().color(Color::hex(0x1A1300))),
                BoxStyle{.color = kAmber, .radius = 6, .padding = Insets::symmetric(8, 3)}),
        ui::Alignment::centerLeft));
    text.push_back(ui::gap(10));
  }
  text.push_back(titleShadow(
      ui::text(n.title, AppTextStyle::text22Bold().color(kWhite).height(1.35), {.maxLines = 6})));
  text.push_back(ui::gap(10));
  std::vector<Gtk::Widget*> meta;
  if (n.source && !trimmed(*n.source).empty()) {
    meta.push_back(ui::sized(
        ui::box(ui::gap(0), BoxStyle{.color = newsSourceInfo(n.sourceKind()).colour, .radius = 3}),
        6, 6));
    meta.push_back(
        ui::text(n.sourceLabel() + "  \u00B7  ", AppTextStyle::text12Medium().color(white(0.75))));
  }
  meta.push_back(ui::text(n.relativeTime(), AppTextStyle::text12Medium().color(white(0.75))));
  text.push_back(ui::row(meta, {.spacing = 6}));
  if (hint && n.hasLink()) {
    text.push_back(ui::gap(12));
    text.push_back(ui::align(
        ui::box(
            ui::row({ui::text("Swipe right to read", AppTextStyle::text12Medium().color(kWhite)),
                     hintChevron()},
                    {.spacing = 4}),
            BoxStyle{.color = white(0.14), .radius = 20, .padding = Insets::symmetric(12, 6)}),
        ui::Alignment::centerLeft));
  }
  std::vector<Gtk::Widget*> rail;
  auto railButton = [](const char* icon, const std::string& label, std::function<void()> fn) {
    return ui::tap(
        ui::column({ui::center(ui::sized(ui::box(ui::center(ui::icon(icon, 22, kWhite)),
                                                 BoxStyle{.color = Color::argb(0x59000000),
                                                          .radius = 24,
                                                          .border = Border{1, white(0.18)}}),
                                         48, 48)),
                    ui::gap(4),
                    ui::text(label, AppTextStyle::text11Medium().color(kWhite),
                             {.align = ui::TextAlign::center})}),
        std::move(fn), {.tooltip = label, .name = "recap-" + asciiLower(label)});
  };
  if (n.hasLink()) {
    rail.push_back(railButton("book-open", "Read", [this] { openStory(); }));
    rail.push_back(ui::gap(14));
  }
  rail.push_back(railButton("share-2", "Share", [this] { share(); }));
  Gtk::Widget* bottom = ui::padding(
      ui::row({ui::expanded(ui::column(text, {.cross = ui::CrossAxis::start})), ui::column(rail)},
              {.spacing = 16, .cross = ui::CrossAxis::end}),
      Insets::only(0, 18, 26, 20));
  Gtk::Widget* card = ui::stack({backdrop, scrim, ui::align(bottom, ui::Alignment::bottomCenter)});
  // A rebuild can come in the middle of a drag, since holding the story is itself a change in the
  // player. The new card therefore starts at the offset the swipe has reached; at 0 it would jump
  // back under the finger.
  auto* bin = Gtk::make_managed<SwipeBin>(swipe_ ? swipe_->dx() : 0);
  bin->pack_start(*card, true, true);
  bin->show_all();
  card_ = bin;
  reveal_ = Gtk::make_managed<Gtk::Box>();
  fillReveal(*reveal_, swipe_ ? swipe_->reveal() : 0, swipe_ && swipe_->armed(), badgeLook_);
  reveal_->show();
  return ui::stack({reveal_, bin});
}

// Brings the card and the read layer to the swipe's present state without rebuilding the page, so
// a drag stays smooth. Without a swipe both go to rest. The cast also covers a null card_, before
// the first card is built and after dispose().
void NewsRecapPage::showSwipe() {
  if (auto* bin = dynamic_cast<SwipeBin*>(card_)) bin->setOffset(swipe_ ? swipe_->dx() : 0);
  if (reveal_ != nullptr) {
    fillReveal(*reveal_, swipe_ ? swipe_->reveal() : 0, swipe_ && swipe_->armed(), badgeLook_);
  }
}

void NewsRecapPage::pressed(double x, double y, std::uint32_t time) {
  // A card on its way back goes on springing unless a drag takes it (a tap or a hold does not).
  press_ = Press{.down = true, .x0 = x, .y0 = y, .lastX = x, .lastY = y, .lastTime = time};
  if (player_->sessions().empty() || player_->done()) return;
  // A press held for a moment pauses the story until it ends.
  holdTimer_.start(std::chrono::milliseconds(350), [this, alive = lifetime()] {
    if (!alive.alive() || !press_.down || press_.drag != Drag::none) return;
    press_.held = true;
    player_->setHolding(true);
  });
}

void NewsRecapPage::moved(double x, double y, std::uint32_t time, bool desktop) {
  if (!press_.down) return;
  const double stepX = x - press_.lastX, stepY = y - press_.lastY;
  // Two events can carry the same time, and dividing by zero seconds would spoil the speed; the
  // former speed then stands. A step of 12 px in 16 ms gives 750 px per second. Since only the
  // last step counts, a finger that slows down before letting go does not fling the card.
  if (time > press_.lastTime) {
    const double seconds = (time - press_.lastTime) / 1000.0;
    press_.vx = stepX / seconds;
    press_.vy = stepY / seconds;
  }
  press_.lastX = x;
  press_.lastY = y;
  press_.lastTime = time;
  if (press_.drag == Drag::none) {
    const double dx = x - press_.x0, dy = y - press_.y0;
    // Below 8 px in both directions the press may still be a tap, so small tremors do not start a
    // drag.
    if (std::max(std::fabs(dx), std::fabs(dy)) < 8) return;
    const bool onStory = !player_->sessions().empty() && !player_->done();
    // The larger direction decides, and it decides once for the whole press. With exactly equal
    // distances neither branch is taken, and the next motion event is judged instead.
    if (std::fabs(dx) > std::fabs(dy) && onStory) {
      // The card's own drag: the story waits while the finger is down.
      press_.drag = Drag::horizontal;
      holdTimer_.cancel();
      const RecapStory* story = player_->story();
      // A card still springing back is taken where it stands.
      spring_.stop();
      const double from = swipe_ ? swipe_->dx() : 0;
      // The swipe is told whether the story has a web address to read, and starts from the offset
      // at which the spring was stopped. Its story is noted beside it, so content() can drop the
      // swipe when another story comes up.
      swipe_.emplace(story != nullptr && story->news.hasLink() && isWebLink(*story->news.url),
                     from);
      swipeOf_ = {player_->session(), player_->index()};
      player_->setHolding(true);
      // The first update takes the whole way from the press, later ones only the step since the
      // last event. That way the 8 px spent on telling the direction are not lost and the card
      // sits under the finger.
      if (swipe_->update(dx)) ui::Haptics::mediumImpact();
      showSwipe();
      return;
    }
    if (std::fabs(dy) > std::fabs(dx) && !desktop) {
      press_.drag = Drag::vertical;
      holdTimer_.cancel();
    }
    return;
  }
  if (press_.drag == Drag::horizontal && swipe_) {
    if (swipe_->update(stepX)) ui::Haptics::mediumImpact();
    showSwipe();
  }
}

// Ends a press in one of four ways: as a sideways swipe, as a downward pull, as a hold or as a
// tap. `x` and `width` must be measured in the same widget, because the tap is judged by its share
// of the width.
void NewsRecapPage::released(double x, double width, bool desktop) {
  holdTimer_.cancel();
  if (!press_.down) return;
  press_.down = false;
  if (press_.drag == Drag::horizontal && swipe_) {
    // The swipe decides from its offset and the last speed whether to read, go on or only spring
    // back. The card is sent back in all three cases, and swipe_ is kept until the spring is done,
    // as each step of it needs the swipe.
    const RecapSwipe::Release outcome = swipe_->end(press_.vx);
    showSwipe();
    // The card springs back over 280 ms with a slight overshoot.
    if (root_ != nullptr) {
      spring_.start(
          *root_, RecapSwipe::kSpringMs, Curve::linear,
          [this](double t) {
            // The swipe may have been dropped while the spring was running, as content() does for
            // a new story.
            if (!swipe_) return;
            swipe_->springStep(t);
            showSwipe();
          },
          [this] {
            swipe_.reset();
            showSwipe();
          });
    }
    // The hold is lifted before the outcome is carried out, so that openStory() and next() act on
    // a story that is no longer held by the finger.
    player_->setHolding(false);
    if (outcome == RecapSwipe::Release::read) {
      openStory();
    } else if (outcome == RecapSwipe::Release::next) {
      next();
    }
    return;
  }
  if (press_.drag == Drag::vertical) {
    // Pulled down far or fast enough, the recap closes.
    if (!desktop && (press_.lastY - press_.y0 > 110 || press_.vy > 800)) close();
    return;
  }
  // Without stories the page shows a message or the loading card, and a tap on those steps
  // nowhere. Their buttons have handlers of their own.
  if (player_->sessions().empty()) return;
  if (press_.held) {
    press_.held = false;
    player_->setHolding(false);
    return;
  }
  // In a frame 400 px wide the left part ends at 120: a tap at 119 goes back, one at 120 goes on.
  // On the end card the left part still goes back, while a tap on the rest does nothing here.
  if (width > 0 && x < width * 0.3) {
    prev();
  } else if (!player_->done()) {
    next();
  }
}

Gtk::Widget* NewsRecapPage::topBar(bool withClose) {
  const auto& sessions = player_->sessions();
  const RecapSession* session = sessions.empty() ? nullptr : &sessions[player_->session()];
  const std::size_t count = session ? session->stories.size() : 0;
  std::vector<Gtk::Widget*> parts;
  if (count > 0) {
    // The painter runs at each redraw and reads the position and progress straight from the
    // player, so the bars advance without a rebuild. `count` is fixed at build time; a changed
    // session comes with a rebuild. The player belongs to the page and must outlive this area.
    RecapPlayer* player = player_.get();
    bars_ = ui::paint(
        [player, count](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
          // Once the session is done the position counts as past the last story, so that every bar
          // is drawn full.
          const std::size_t position = player->done() ? count : player->index();
          const double progress = player->progress();
          auto bar = [&](double x, double width, double value) {
            const double r = h / 2;
            auto rounded = [&](double bw) {
              cr->begin_new_sub_path();
              cr->arc(x + bw - r, r, r, -M_PI / 2, M_PI / 2);
              cr->arc(x + r, r, r, M_PI / 2, 3 * M_PI / 2);
              cr->close_path();
            };
            cr->set_source_rgba(1, 1, 1, 0.28);
            rounded(width);
            cr->fill();
            value = std::clamp(value, 0.0, 1.0);
            // A filled part narrower than the bar is high cannot hold its two round ends, so it is
            // left out. For a bar 60 px wide and 3 px high, the white part first appears at a
            // value of 0.05.
            if (value * width >= h) {
              cr->set_source_rgba(1, 1, 1, 1);
              rounded(value * width);
              cr->fill();
            }
          };
          // Up to 12 stories get a bar each: 10 of them in 356 px leave (356 - 36) / 10 = 32 px
          // apiece. With more, the bars would become slivers, so one bar shows the whole session:
          // in story index 5 of 20, half played, it stands at 5.5 / 20 = 0.275.
          if (count <= 12) {
            const double gap = 4;
            const double width =
                (w - gap * static_cast<double>(count - 1)) / static_cast<double>(count);
            for (std::size_t i = 0; i < count; ++i) {
              const double value = i < position ? 1 : i > position ? 0 : progress;
              bar(static_cast<double>(i) * (width + gap), width, value);
            }
          } else {
            const double value = position >= count ? 1
                                                   : (static_cast<double>(position) + progress) /
                                                         static_cast<double>(count);
            bar(0, w, value);
          }
        },
        {.height = 3});
    parts.push_back(bars_);
    parts.push_back(ui::gap(10));
  } else {
    // Without stories there is no bar to redraw, and a pointer left from the build before would
    // lead tick() to a widget that has been replaced.
    bars_ = nullptr;
  }
  std::vector<Gtk::Widget*> titles = {ui::text(session ? session->title : "Top market news",
                                               AppTextStyle::text14SemiBold().color(kWhite))};
  if (session && session->subtitle) {
    titles.push_back(
        ui::text(*session->subtitle, AppTextStyle::text11Regular().color(white(0.65))));
  }
  std::vector<Gtk::Widget*> header = {ui::icon("sparkles", 16, kAmber),
                                      ui::expanded(ui::column(titles))};
  if (withClose) {
    header.push_back(ui::tap(ui::icon("x", 22, kWhite), [this] { close(); },
                             {.tooltip = "Close", .name = "Close"}));
  }
  parts.push_back(ui::row(header, {.spacing = 8}));
  return ui::padding(ui::column(parts), Insets::only(12, 14, 0, 14));
}

// Needs a session to exist, which the callers ensure by asking done() only after the check for
// empty sessions. What it offers depends on the player: more stories with a preview of them, or a
// closing line when nothing is left.
Gtk::Widget* NewsRecapPage::endCard() {
  const RecapSession& session = player_->sessions()[player_->session()];
  const std::size_t count = session.stories.size();
  std::vector<Gtk::Widget*> parts = {
      ui::center(
          ui::sized(ui::box(ui::center(ui::icon("check", 30, kBrandGreen)),
                            BoxStyle{.color = kBrandGreen.withOpacityFactor(0.16), .radius = 32}),
                    64, 64)),
      ui::gap(16),
      ui::text("You're all caught up", AppTextStyle::text20SemiBold().color(kWhite),
               {.align = ui::TextAlign::center}),
      ui::gap(6),
      ui::text(session.isTop ? "You've seen the top " + storyCount(count) + " stories."
                             : "You've watched " + storyCount(count) + " more stories.",
               AppTextStyle::text13Regular().color(white(0.7)), {.align = ui::TextAlign::center}),
      ui::gap(22),
  };
  if (player_->hasMore()) {
    const bool loading = player_->loadingMore();
    const std::vector<NewsModel> upNext = player_->upNext();
    const int today = player_->remainingToday();
    // The first three thumbnails, 42 px, each overlapping the one before by 14 px, to its right
    // and a little above it.
    std::vector<Gtk::Widget*> thumbs;
    const std::size_t shown = std::min<std::size_t>(upNext.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) {
      // The lift moves room from above a thumbnail to below it, so each one keeps the same total
      // height. For indices 0, 1 and 2 the top inset is 8, 4 and 0 and the left inset 0, 28 and
      // 56. Three of them take 42 + 2 x 28 = 98 px, the width given to the stack below.
      const double lift = static_cast<double>(i) * 4;
      thumbs.push_back(ui::align(
          ui::padding(
              ui::box(upNext[i].hasImage()
                          ? newsThumbnail(upNext[i], 42, 42, 10)
                          : ui::sized(ui::box(ui::center(ui::icon("newspaper", 19, kWhite)),
                                              BoxStyle{.color = kBrandGreen.withOpacityFactor(0.3),
                                                       .radius = 10}),
                                      42, 42),
                      BoxStyle{.radius = 12, .border = Border{2, kPage}}),
              Insets::only(8 - lift, 0, lift, static_cast<double>(i) * 28)),
          ui::Alignment::topLeft));
    }
    // The count concerns today's stories only. With 0 the line reads "Earlier news", with 1 "1
    // more story today" and with 4 "4 more stories today".
    const std::string line = today < 1 ? "Earlier news"
                                       : std::to_string(today) + " more " +
                                             (today == 1 ? "story" : "stories") + " today";
    Gtk::Widget* tile = ui::box(
        ui::row({thumbs.empty() ? nullptr
                                : ui::sized(ui::stack(thumbs),
                                            static_cast<int>(42 + 28 * (thumbs.size() - 1)), 50),
                 ui::expanded(ui::column(
                     {ui::text("UP NEXT",
                               AppTextStyle::text10Bold().color(white(0.5)).letterSpacing(1.0)),
                      ui::text(line, AppTextStyle::text14SemiBold().color(kWhite))})),
                 ui::icon("chevron-right", 18, white(0.7))},
                {.spacing = 12}),
        BoxStyle{.color = white(0.07), .radius = 14, .padding = Insets::all(12)});
    // While the next stories load, the tile is shown without a tap handler and the button gets an
    // empty action, so neither can ask a second time.
    parts.push_back(loading ? tile
                            : ui::tap(tile, [this] { continueMore(); }, {.name = "recap-up-next"}));
    parts.push_back(ui::gap(12));
    parts.push_back(
        appCtaButton({.label = loading ? "Loading more news\u2026" : "Continue watching other news",
                      .onPressed = loading ? std::function<void()>() : [this] { continueMore(); },
                      .leadingIcon = loading ? "" : "play"}));
  } else {
    parts.push_back(ui::text("That's all the news for now.",
                             AppTextStyle::text13Medium().color(white(0.7)),
                             {.align = ui::TextAlign::center}));
  }
  parts.push_back(ui::gap(10));
  parts.push_back(
      ui::center(ui::tap(ui::text("Browse all news", AppTextStyle::text14SemiBold().color(kWhite)),
                         [this] { browseAll(); }, {.name = "recap-browse"})));
  // Two parts of the free room above the column and three below it.
  auto* column =
      ui::column({ui::spacer(), ui::spacer(),
                  ui::row({ui::spacer(), ui::padding(ui::column(parts), Insets::symmetric(28, 0)),
                           ui::spacer()}),
                  ui::spacer(), ui::spacer(), ui::spacer()});
  return ui::box(column, BoxStyle{.color = kPage});
}

Gtk::Widget* NewsRecapPage::guideDemo(RecapGestureDemo demo) {
  // The loop starts from its beginning with every step, on the app's clock.
  demoStart_ = TimerSource::app()->now();
  auto* area = ui::paint(
      [this, demo](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(
            TimerSource::app()->now() - demoStart_);
        // The remainder puts the time into one loop, so t runs from 0 up to just under 1 and
        // starts again. It is worked out from the clock at each redraw, so a late or missing tick
        // does not slow the demonstration down.
        const double t = static_cast<double>(ran.count() % kRecapDemoLoopMs) / kRecapDemoLoopMs;
        const RecapDemoFrame f = recapDemoFrame(demo, t);
        // A miniature story card, 9:16, in the middle; the finger beside its lower part.
        const double ch = h * 0.9, cw = ch * 9 / 16, cx = (w - cw) / 2, cy = (h - ch) / 2;
        auto setColour = [&cr](Color c) { paint::setColor(cr, c); };
        // The green lies still beneath the card and comes into view as the card slides right, as
        // the read layer does in the real player. The tap demonstration has no slide and needs
        // none.
        if (demo == RecapGestureDemo::swipeRight) {
          paint::roundedRect(cr, cx, cy, cw, ch, 10);
          setColour(kBrandGreen);
          cr->fill();
        }
        const double shift = f.slide * cw;
        const Color top = f.nextStory ? Color::hex(0x1E3A8A) : Color::hex(0x00573F);
        const Color bottom = f.nextStory ? Color::hex(0x0B1220) : Color::hex(0x0B1F33);
        auto fill = Cairo::LinearGradient::create(cx + shift, cy, cx + shift + cw, cy + ch);
        fill->add_color_stop_rgb(0, top.red() / 255.0, top.green() / 255.0, top.blue() / 255.0);
        fill->add_color_stop_rgb(1, bottom.red() / 255.0, bottom.green() / 255.0,
                                 bottom.blue() / 255.0);
        paint::roundedRect(cr, cx + shift, cy, cw, ch, 10);
        cr->set_source(fill);
        cr->fill();
        const double gap = 3, barW = (cw - 16 - gap) / 2;
        for (int i = 0; i < 2; ++i) {
          const double bx = cx + shift + 8 + i * (barW + gap),
                       value = i == 0 ? f.firstBar : f.secondBar;
          paint::roundedRect(cr, bx, cy + 8, barW, 2.5, 1.25);
          setColour(white(0.28));
          cr->fill();
          if (value > 0) {
            paint::roundedRect(cr, bx, cy + 8, barW * value, 2.5, 1.25);
            setColour(kWhite);
            cr->fill();
          }
        }
        for (int i = 0; i < 3; ++i) {
          paint::roundedRect(cr, cx + shift + 8, cy + ch - 34 + i * 8,
                             (cw - 16) * (i == 2 ? 0.5 : 0.9), 4, 2);
          setColour(white(0.6));
          cr->fill();
        }
        // The finger: it shrinks by 18 % at the height of a press while its glow widens.
        const double fx =
            demo == RecapGestureDemo::tap ? cx + cw * 0.72 : cx - 6 + shift + cw * 0.2;
        // At full press the radius shrinks from 11 to 9.02, while the glow around it grows from 15
        // to 9.02 + 4 + 8 = 21.02.
        const double fy = cy + ch * 0.55, r = 11 * (1 - 0.18 * f.press);
        cr->arc(fx, fy, r + 4 + 8 * f.press, 0, 2 * M_PI);
        setColour(white(0.18 * f.fingerOpacity));
        cr->fill();
        cr->arc(fx, fy, r, 0, 2 * M_PI);
        setColour(white(0.9 * f.fingerOpacity));
        cr->fill();
      },
      {.width = 160, .height = 160});
  // Redrawn about thirty times a second while it is shown.
  demoArea_ = area;
  // A rebuild can put a new area into demoArea_ before the old one is unmapped. The comparison
  // keeps the old area's farewell from clearing the pointer to the new one, which would stop the
  // animation.
  area->signal_unmap().connect([this, area] {
    if (demoArea_ == area) demoArea_ = nullptr;
  });
  tickDemo();
  return area;
}

// Builds the moving arrow of the swipe hint and starts its timer. hintArea_ names the one arrow
// that is animated, and it is cleared on unmapping only if it still means this arrow, because a
// newer one may have taken its place.
Gtk::Widget* NewsRecapPage::hintChevron() {
  auto* bin = Gtk::make_managed<NudgeBin>();
  Gtk::Widget* icon = ui::icon("chevron-right", 14, kWhite);
  icon->set_margin_end(6);  // room for the nudge
  bin->pack_start(*icon, false, false);
  bin->show_all();
  hintArea_ = bin;
  hintStart_ = TimerSource::app()->now();
  bin->signal_unmap().connect([this, bin] {
    if (hintArea_ == bin) hintArea_ = nullptr;
  });
  tickHint();
  return bin;
}

void NewsRecapPage::tickHint() {
  // Once every 1.4 s the chevron moves right and back: 6 x ease-in-out(1 - |2t - 1|).
  hintTick_.start(std::chrono::milliseconds(33), [this, alive = lifetime()] {
    auto* bin = dynamic_cast<NudgeBin*>(hintArea_);
    if (!alive.alive() || bin == nullptr) return;
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(
        TimerSource::app()->now() - hintStart_);
    const double t = static_cast<double>(ran.count() % 1400) / 1400;
    // The inner term rises from 0 to 1 by the middle of the cycle and falls back to 0. The shift
    // is thus 0 px at the start, 6 px at 700 ms and 0 px again at 1400 ms, without a jump between
    // two cycles.
    bin->setShift(6 * applyCurve(Curve::easeInOut, 1 - std::fabs(2 * t - 1)));
    tickHint();
  });
}

void NewsRecapPage::tickDemo() {
  demoTick_.start(std::chrono::milliseconds(33), [this, alive = lifetime()] {
    if (!alive.alive() || demoArea_ == nullptr) return;
    demoArea_->queue_draw();
    tickDemo();
  });
}

Gtk::Widget* NewsRecapPage::guide() {
  static const char* kTitles[] = {"Tap to skip", "Swipe right"};
  static const char* kTexts[] = {"Stories play on their own.\nTap left to go back, hold to pause.",
                                 "to read the full story"};
  // Both the button and a tap anywhere on the overlay run this. From the first step it goes to the
  // second; from the second it records the guide as seen and tells the player that the guide is
  // over. Moving to the second step changes nothing in the player, so version_ has to be raised by
  // hand.
  auto next = [this] {
    ui::Haptics::selectionClick();
    if (guideStep_ == 1) {
      NewsRecapGuideStore::markSeen();
      player_->setGuide(false);
      return;
    }
    guideStep_ = 1;
    version_.set(*version_ + 1);
  };
  Gtk::Widget* dots = Gtk::make_managed<GuideDots>(guideDotsAt_, guideStep_);
  // The dots are built with the step shown last and the present one, then the present one is
  // noted. A rebuild within the same step thus passes two equal values and does not play the move
  // again.
  guideDotsAt_ = guideStep_;
  // The demonstration and its texts cross-fade when the step changes.
  if (!guideLook_) guideLook_ = std::make_shared<ui::SwitchMemory>();
  Gtk::Widget* step = ui::animatedSwitch(
      "step-" + std::to_string(guideStep_),
      ui::column({ui::center(guideDemo(guideStep_ == 0 ? RecapGestureDemo::tap
                                                       : RecapGestureDemo::swipeRight)),
                  ui::gap(22),
                  ui::text(kTitles[guideStep_], AppTextStyle::text24Bold().color(kWhite),
                           {.align = ui::TextAlign::center}),
                  ui::gap(8),
                  ui::text(kTexts[guideStep_], AppTextStyle::text14Regular().color(white(0.75)),
                           {.align = ui::TextAlign::center})}),
      {.durationMs = 250,
       .inCurve = Curve::easeOut,
       .outCurve = Curve::easeIn,
       .slideFraction = 0,
       .memory = guideLook_});
  step->set_name("recap-guide-step");
  Gtk::Widget* body = ui::padding(
      ui::column(
          {ui::expanded(ui::center(step)), dots, ui::gap(20),
           appCtaButton({.label = guideStep_ == 0 ? "Next" : "Start reading", .onPressed = next})}),
      Insets::only(20, 24, 28, 24));
  return ui::tap(ui::box(body, BoxStyle{.color = Color::argb(0xC7000000)}), next,
                 {.style = InteractiveStyle{}, .name = "recap-guide", .focusable = false});
}

// Wraps the content with the pointer gestures, and lays the top bar and, on the desktop, the pause
// button over it. The controls are separate layers above the event box. The three handlers feed
// pressed(), moved() and released(), which share press_.
Gtk::Widget* NewsRecapPage::frame(Gtk::Widget* inner, bool desktop) {
  // Taps: the left 30 % goes back, the rest goes on; a press held for a moment pauses; a
  // sideways drag swipes the card, a downward pull closes the phone player.
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  events->set_name("recap-frame");
  events->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK);
  // Each story, end card or message cross-fades in over the one before.
  if (!contentLook_) contentLook_ = std::make_shared<ui::SwitchMemory>();
  Gtk::Widget* shown = ui::animatedSwitch(
      contentKey(), inner, {.durationMs = 220, .slideFraction = 0, .memory = contentLook_});
  events->add(*shown);
  events->signal_button_press_event().connect(
      [this](GdkEventButton* e) {
        // Only the primary button counts. GTK sends an extra double-press event besides the two
        // single ones, and taking that too would begin the press anew. Returning false lets the
        // event go on to other handlers.
        if (e->button != 1 || e->type != GDK_BUTTON_PRESS) return false;
        // Press and motion use screen coordinates, which do not shift with the widget that reports
        // them. The release passes the event's own x instead, because released() compares it with
        // the width of the box.
        pressed(e->x_root, e->y_root, e->time);
        return false;
      },
      false);
  events->signal_motion_notify_event().connect(
      [this, desktop](GdkEventMotion* e) {
        moved(e->x_root, e->y_root, e->time, desktop);
        return false;
      },
      false);
  events->signal_button_release_event().connect(
      [this, events, desktop](GdkEventButton* e) {
        if (e->button != 1) return false;
        released(e->x, events->get_allocated_width(), desktop);
        return true;
      },
      false);
  events->show();
  Gtk::Widget* bar = topBar(!desktop);
  if (!desktop) {
    // The phone's top bar fades out while the user holds a running story, and back after.
    const bool hide = player_->holding() && !player_->sessions().empty() && !player_->done();
    // The bar is new at each rebuild, so a fade starts only when the wanted state differs from the
    // last one. It then begins at the old opacity and moves to the new one once mapped; otherwise
    // it stands at its final opacity at once. sigc::track_obj ties the handler to the bar, so it
    // is dropped when the bar is destroyed.
    if (hide != barHidden_) {
      bar->set_opacity(hide ? 1 : 0);
      bar->signal_map().connect(sigc::track_obj(
          [this, bar, hide] {
            barFade_.start(*bar, 180, Curve::easeOut,
                           [bar, hide](double t) { bar->set_opacity(hide ? 1 - t : t); });
          },
          *bar));
    } else {
      bar->set_opacity(hide ? 0 : 1);
    }
    barHidden_ = hide;
  }
  std::vector<Gtk::Widget*> layers = {events, ui::align(bar, ui::Alignment::topCenter)};
  if (desktop && !player_->sessions().empty() && !player_->done()) {
    const bool holding = player_->holding();
    layers.push_back(ui::align(
        ui::padding(roundButton(
                        holding ? "play" : "pause", holding ? "Play" : "Pause",
                        [this] { player_->setHolding(!player_->holding()); }, 34, false, 18),
                    Insets::only(36, 12, 0, 0)),
        ui::Alignment::topRight));
  }
  return ui::stack(layers);
}

// Names what content() shows, so the cross-fade runs when it changes to something else and not at
// every rebuild. The fourth story of the first session is "0-3" and the end card of that session
// "end-0". The cases must be tested in the same order as in content(), or a new card could come
// under an old key.
std::string NewsRecapPage::contentKey() const {
  const NewsRecapState& state =
      container_ ? container_->read(newsRecapProvider(request_)) : NewsRecapState::loading();
  if (!state.value()) return state.hasError() ? "error" : "loading";
  if (player_->sessions().empty()) return "empty";
  if (player_->done()) return "end-" + std::to_string(player_->session());
  return std::to_string(player_->session()) + "-" + std::to_string(player_->index());
}

Gtk::Widget* NewsRecapPage::content(ui::BuildContext& ctx, bool desktop) {
  (void)ctx;
  const NewsRecapState& state =
      container_ ? container_->read(newsRecapProvider(request_)) : NewsRecapState::loading();
  // A state with a value goes on to the stories even if it also carries an error. The error
  // message is for a load that has brought nothing at all.
  if (!state.value()) {
    if (state.hasError()) {
      return message("circle-alert", "Couldn't load top news", std::nullopt, "Try again",
                     [this] { retry(); });
    }
    return loadingCard();
  }
  if (player_->sessions().empty()) {
    return message(
        "newspaper", "No top news yet today",
        desktop ? std::nullopt : std::optional<std::string>("Check back after the next update."),
        "Browse all news", [this] { browseAll(); });
  }
  if (player_->done()) return endCard();
  const bool hint =
      !desktop && player_->session() == 0 && player_->index() == 0 && !player_->hasRead();
  // Each story's card starts at rest: the spring of the one before goes with it.
  if (swipe_ && swipeOf_ != std::pair{player_->session(), player_->index()}) {
    spring_.stop();
    swipe_.reset();
  }
  // story() can be dereferenced because the sessions are not empty and the player is not done at
  // this point.
  return storyCard(*player_->story(), hint);
}

Gtk::Widget* NewsRecapPage::keyRegion(Gtk::Widget* child) {
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  events->set_can_focus(true);
  ui::letTabReachInside(*events);
  events->set_name("news recap");
  events->add(*child);
  events->signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        // GDK's key event does not say whether it is an automatic repeat, so the keys held down
        // are remembered. A key that is already in the set was not released in between, and its
        // press is a repeat. The arrow keys are left out on purpose of the rule: holding one steps
        // through the stories.
        const bool once = e->keyval == GDK_KEY_space || e->keyval == GDK_KEY_Return ||
                          e->keyval == GDK_KEY_KP_Enter || e->keyval == GDK_KEY_Escape;
        const bool repeat = once && !keysDown_.insert(e->keyval).second;
        return onKey(e->keyval, repeat);
      },
      false);
  events->signal_key_release_event().connect(
      [this](GdkEventKey* e) {
        // The release takes the key out again; without it the next real press would count as a
        // repeat and be ignored.
        keysDown_.erase(e->keyval);
        return false;
      },
      false);
  ui::focusWhenShown(*events, {.everyTime = true});
  events->show();
  return events;
}

// Returns true when the key has been dealt with, which keeps it from other handlers. That holds
// for Right on the end card and for Space without a running story too, although nothing happens
// then. Repeats of Space, Enter and Escape are passed on, so a held key does not toggle the pause
// or open the story again and again.
bool NewsRecapPage::onKey(unsigned keyval, bool repeat) {
  const bool active = !player_->sessions().empty() && !player_->done();
  switch (keyval) {
    case GDK_KEY_Right:
      if (!player_->done()) next();
      return true;
    case GDK_KEY_Left:
      prev();
      return true;
    case GDK_KEY_space:
      if (repeat) return false;
      if (active) player_->setHolding(!player_->holding());
      return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      if (repeat) return false;
      if (active) openStory();
      return true;
    case GDK_KEY_Escape:
      if (repeat) return false;
      close();
      return true;
    default:
      return false;
  }
}

Gtk::Widget* NewsRecapPage::buildPhone(ui::BuildContext& ctx) {
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Watching version_ is what ties the body to the player: any change raises it and this
    // function runs again. The guide is laid over the frame only once there are stories, so it
    // does not cover the loading card or a message.
    c.watch(version_);
    std::vector<Gtk::Widget*> layers = {frame(content(c, false), false)};
    if (player_->showGuide() && !player_->sessions().empty()) layers.push_back(guide());
    return ui::stack(layers);
  });
  // The region stands outside the consumer and survives its rebuilds. That matters for the focus,
  // which stays in place, and for the spring in released(), which runs on root_ while cards are
  // replaced.
  root_ = keyRegion(ui::box(body, BoxStyle{.color = kPage}));
  return root_;
}

Gtk::Widget* NewsRecapPage::rail() {
  const auto& sessions = player_->sessions();
  std::vector<Gtk::Widget*> rows;
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    const RecapSession& session = sessions[s];
    std::vector<Gtk::Widget*> heading = {
        ui::expanded(ui::text(session.isTop ? "Top stories" : session.title,
                              AppTextStyle::text12SemiBold().color(white(0.7))))};
    if (session.subtitle) {
      heading.push_back(
          ui::text(*session.subtitle, AppTextStyle::text11Regular().color(white(0.5))));
    }
    rows.push_back(ui::padding(ui::row(heading), Insets::only(s == 0 ? 4 : 16, 6, 6, 6)));
    for (std::size_t i = 0; i < session.stories.size(); ++i) {
      const NewsModel& n = session.stories[i].news;
      // On the end card no row is active. A row counts as seen in all sessions before the present
      // one, and within it up to the present story, or entirely once it is done. In story index 2
      // of session 1, all of session 0 and the stories 0 and 1 are seen.
      const bool active = !player_->done() && s == player_->session() && i == player_->index();
      const bool seen = s < player_->session() ||
                        (s == player_->session() && (i < player_->index() || player_->done()));
      Gtk::Widget* thumb =
          ui::box(newsThumbnail(n, 52, 52, 26),
                  BoxStyle{.radius = 30,
                           .padding = Insets::all(3),
                           .border = Border{2.5, seen ? white(0.22) : kBrandGreen}});
      Gtk::Widget* row = ui::row(
          {thumb,
           ui::expanded(ui::column(
               {ui::text(n.title,
                         (active ? AppTextStyle::text13SemiBold() : AppTextStyle::text13Medium())
                             .color(seen && !active ? white(0.62) : kWhite),
                         {.maxLines = 2}),
                ui::gap(2),
                ui::text(n.sourceLabel() + " \u00B7 " + n.relativeTime(),
                         AppTextStyle::text11Regular().color(white(0.5)), {.maxLines = 1})}))},
          {.spacing = 10});
      rows.push_back(
          ui::tap(ui::box(row, BoxStyle{.color = active ? white(0.10) : Color::transparent(),
                                        .radius = 10,
                                        .padding = Insets::all(8)}),
                  [this, s, i] { player_->goTo(s, i); },
                  {.style = InteractiveStyle{.hoverOverlay = white(0.05)}}));
    }
  }
  std::vector<Gtk::Widget*> column = {
      ui::padding(
          ui::row({ui::icon("sparkles", 18, kAmber),
                   ui::text("Top market news", DeskText::h1(DeskPalette::of()).color(kWhite))},
                  {.spacing = 8}),
          Insets::all(18)),
      ui::expanded(ui::scroll(ui::padding(ui::column(rows), Insets::symmetric(10, 0))))};
  if (!sessions.empty()) {
    auto pill = [](const char* icon, const std::string& label, std::function<void()> fn,
                   bool primary) {
      Gtk::Widget* face = ui::sized(
          ui::box(ui::center(ui::row({ui::icon(icon, 15, primary ? kWhite : white(0.9)),
                                      ui::text(label, AppTextStyle::text13SemiBold().color(
                                                          primary ? kWhite : white(0.9)))},
                                     {.spacing = 7})),
                  BoxStyle{.color = primary ? kBrandGreen : white(0.08), .radius = 10}),
          -1, 38);
      // A pill without an action still needs something callable, so it gets an empty function and
      // is disabled.
      return ui::tap(face, fn ? fn : [] {}, {.enabled = static_cast<bool>(fn), .name = label});
    };
    std::vector<Gtk::Widget*> footer;
    if (player_->hasMore()) {
      footer.push_back(ui::expanded(
          player_->loadingMore() ? pill("play", "Loading\u2026", nullptr, true)
                                 : pill(
                                       "play", "More news", [this] { continueMore(); }, true)));
    }
    footer.push_back(ui::expanded(pill(
        "newspaper", "All news", [this] { browseAll(); }, false)));
    column.push_back(ui::divider({.color = white(0.08)}));
    // The pills share the footer's width equally.
    auto* pills = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    pills->set_homogeneous(true);
    for (Gtk::Widget* pill : footer) pills->pack_start(*pill, true, true);
    pills->show_all();
    column.push_back(ui::padding(pills, Insets::all(14)));
  }
  auto* rail = Gtk::make_managed<FixedWidthBox>(kRailWidth);
  Gtk::Widget* panel = ui::box(ui::column(column), BoxStyle{.color = kRail});
  rail->pack_start(*panel, true, true);
  // Set explicitly because GTK otherwise passes on the wish of a child to expand, and the rail's
  // content holds expanding parts.
  rail->set_hexpand(false);  // the stage takes the free width
  rail->show_all();
  return rail;
}

// Builds one side arrow; an empty `onTap` means it is hidden. `wasShown` refers to a field of the
// page, which carries the last state over to the next rebuild and so tells a real change from a
// mere repaint. The hidden form keeps the size of 48 px, so the story between the arrows stays
// centred.
Gtk::Widget* NewsRecapPage::arrow(const char* icon, const std::string& label,
                                  std::function<void()> onTap, bool& wasShown) {
  const bool shown = static_cast<bool>(onTap);
  // Drawn in place at full opacity even while hidden, so the fade has something to show.
  Gtk::Widget* button = shown ? roundButton(icon, label, std::move(onTap), 48, true)
                              : ui::sized(ui::box(ui::center(ui::icon(icon, 24, kPage)),
                                                  BoxStyle{.color = white(0.88), .radius = 24}),
                                          48, 48);
  // An arrow appears and disappears at the ends over 120 ms instead of greying out.
  if (shown != wasShown) {
    button->set_opacity(shown ? 0 : 1);
    // The tween is local to this call, so the handler holds it by a shared_ptr and keeps it alive
    // for as long as the button. It starts on the map signal, when the button is on screen.
    auto fade = std::make_shared<ui::Tween>();
    button->signal_map().connect(sigc::track_obj(
        [button, fade, shown] {
          fade->start(*button, 120, Curve::easeOut,
                      [button, shown](double t) { button->set_opacity(shown ? t : 1 - t); });
        },
        *button));
  } else {
    button->set_opacity(shown ? 1 : 0);
  }
  wasShown = shown;
  return button;
}

Gtk::Widget* NewsRecapPage::buildDesktop(ui::BuildContext& ctx) {
  // The guide never shows on the desktop, and is not marked as seen there either.
  player_->setGuide(false);
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(version_);
    c.watch(stageHeight_);
    // Before the first allocation the height is not known, and 800 is assumed: the story gets 800
    // - 48 = 752 by 423 px. From a page height of 908 on it stays at 860 by 483, and below 200 it
    // keeps 152.
    const int available = *stageHeight_ > 1 ? *stageHeight_ : 800;
    const int height = std::min(std::max(available, 200) - 48, 860);
    const int width = static_cast<int>(height * 9.0 / 16.0);
    const bool has = !player_->sessions().empty();
    // Going back is possible from the end card, from any story but the first of a session, and
    // from any later session. Going on ends with the end card, so the right arrow is hidden there.
    const bool canBack =
        has && (player_->done() || player_->index() >= 1 || player_->session() >= 1);
    const bool canOn = has && !player_->done();
    Gtk::Widget* story =
        ui::sized(ui::box(frame(content(c, true), true), BoxStyle{.color = kPage, .radius = 14}),
                  width, height);
    Gtk::Widget* stage = ui::center(
        ui::row({arrow("chevron-left", "Previous",
                       canBack ? [this] { prev(); } : std::function<void()>(), backShown_),
                 story,
                 arrow("chevron-right", "Next",
                       canOn ? [this] { next(); } : std::function<void()>(), nextShown_)},
                {.spacing = 28}));
    return ui::row({rail(), ui::expanded(stage)}, {.cross = ui::CrossAxis::stretch});
  });
  Gtk::Widget* region = keyRegion(ui::box(body, BoxStyle{.color = kPage}));
  root_ = region;
  // The frame follows the height the page is given.
  region->signal_size_allocate().connect([this](Gtk::Allocation& a) {
    // A new height raises stageHeight_, which the consumer watches, and the story is sized again.
    // The signal sits on the region outside the consumer, so the rebuild does not remove it.
    // Heights of 1 or less come before a real layout and are passed over.
    if (a.get_height() > 1) stageHeight_.set(a.get_height());
  });
  return region;
}

}  // namespace veltaro
