#pragma once

#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/news/recap/news_recap_data.h"
#include "app/features/news/recap/recap_guide_demo.h"
#include "app/features/news/recap/recap_player.h"
#include "app/features/news/recap/recap_swipe.h"

#include <optional>
#include <utility>

namespace Gtk {
class DrawingArea;
}

namespace veltaro {

namespace ui {
struct SwitchMemory;
}

// The top-news recap: the day's headline stories one at a time on a timer, then further news
// batch by batch. Phone: a full-screen player with a first-use guide; desktop: a rail of every
// session beside the story frame, driven by mouse and keys.
class NewsRecapPage : public ui::Page {
 public:
  // `entry` says where it was opened from: "news_page" or "notification". `openNewsRecap`
  // (widgets/news_recap_open.h) pushes it.
  NewsRecapPage(NewsRecapRequest request, std::string entry);
  ~NewsRecapPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;

  RecapPlayer& player() { return *player_; }

 private:
  Gtk::Widget* content(ui::BuildContext& ctx, bool desktop);
  Gtk::Widget* storyCard(const RecapStory& story, bool hint);
  Gtk::Widget* topBar(bool withClose);
  Gtk::Widget* endCard();
  Gtk::Widget* guide();
  Gtk::Widget* guideDemo(RecapGestureDemo demo);
  void tickDemo();
  Gtk::Widget* hintChevron();
  void tickHint();
  // The desktop's "Previous" and "Next": shown with an action, else faded out and inert.
  Gtk::Widget* arrow(const char* icon, const std::string& label, std::function<void()> onTap,
                     bool& wasShown);
  Gtk::Widget* rail();
  Gtk::Widget* frame(Gtk::Widget* inner, bool desktop);
  Gtk::Widget* keyRegion(Gtk::Widget* child);
  bool onKey(unsigned keyval, bool repeat);
  void openStory();
  void share();
  void close();
  void browseAll();
  void retry();
  // The user's next, back and continue, each with its haptic.
  void next();
  void prev();
  void continueMore();
  void tick();

  NewsRecapRequest request_;
  std::string entry_;
  std::unique_ptr<RecapPlayer> player_;
  ProviderContainer* container_ = nullptr;
  ProviderSubscription sub_;
  sigc::connection activeChanged_;
  ui::Observable<int> version_{0};
  ui::Observable<int> stageHeight_{0};
  Gtk::DrawingArea* bars_ = nullptr;
  Timer repaint_;
  bool guideChecked_ = false;
  int guideStep_ = 0;
  int guideDotsAt_ = 0;  // the step the dots showed last, to move from
  std::shared_ptr<ui::SwitchMemory> guideLook_;
  // Space, Enter and Escape act once per press: a held key's repeats are let through.
  std::set<unsigned> keysDown_;

  // One press on the story frame, kept here so that a frame rebuilt while the finger is down
  // (a hold pauses the story, which rebuilds it) carries the gesture on.
  enum class Drag { none, horizontal, vertical };
  struct Press {
    bool down = false;
    bool held = false;  // a long press holds the story
    Drag drag = Drag::none;
    double x0 = 0, y0 = 0, lastX = 0, lastY = 0;
    std::uint32_t lastTime = 0;
    double vx = 0, vy = 0;  // pixels per second at the last movement
  };
  void pressed(double x, double y, std::uint32_t time);
  void moved(double x, double y, std::uint32_t time, bool desktop);
  void released(double x, double width, bool desktop);
  void showSwipe();
  std::string contentKey() const;
  Press press_;
  Timer holdTimer_;
  std::optional<RecapSwipe> swipe_;
  // The session and story the swipe belongs to.
  std::pair<std::size_t, std::size_t> swipeOf_;
  ui::Tween spring_;
  ui::Tween barFade_;
  // The guide's demonstration: where its loop began, and the drawing it repaints.
  TimerSource::TimePoint demoStart_;
  Gtk::Widget* demoArea_ = nullptr;
  Timer demoTick_;
  // The swipe hint's chevron, nudged along its 1.4 s loop.
  TimerSource::TimePoint hintStart_;
  Gtk::Widget* hintArea_ = nullptr;
  Timer hintTick_;
  bool backShown_ = false;
  bool nextShown_ = true;
  Gtk::Widget* root_ = nullptr;  // the page's own box, alive while the page is shown
  Gtk::Widget* card_ = nullptr;  // the story card that follows the swipe
  Gtk::Box* reveal_ = nullptr;   // the read layer under it
  // The read badge's move between its looks, carried across the layer's rebuilds.
  std::shared_ptr<ui::CarriedTween> badgeLook_ =
      std::make_shared<ui::CarriedTween>(160, Curve::linear);
  bool barHidden_ = false;  // the top bar was faded out for a hold
  // The story frame's last content, which the next one cross-fades from.
  std::shared_ptr<ui::SwitchMemory> contentLook_;
};

}  // namespace veltaro
