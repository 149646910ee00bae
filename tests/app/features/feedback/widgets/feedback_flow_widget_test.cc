/*
 * Drives the star rating form and the prompt sheet through an off-screen tester: it taps widgets
 * by name, lets the interface catch up and checks what is shown, sent or answered. A fake set of
 * services records each submit and keeps its completion callback, so a test decides when a send
 * ends and how. Colour and size checks draw a widget onto a transparent surface and read the
 * pixels back. Animation is a process-wide toolkit setting, and the sheet's open flag and last
 * submission also outlive a single test, so tests set or check them explicitly.
 */
#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/settings.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/features/feedback/widgets/feedback_flow.h"
#include "app/features/feedback/widgets/feedback_prompt_sheet.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Gives the prompt sheet tests a page whose host has an overlay to open the sheet on.
class BlankPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("Home"); }
};

// Services whose sends the test answers.
struct FakeServices {
  // Kept in the order sent, so the size tells how often a submit happened and at(0) is the first.
  std::vector<SubmitFeedbackArgs> sends;
  // Empty until the first submit and replaced by each later one, so calling it finishes the latest
  // send.
  std::function<void(Outcome<void>)> answer;

  // The submit lambda keeps a pointer to this object, which must therefore stay alive and in place
  // for as long as the flow can send. Services not set here keep their defaults; a test that needs
  // another one sets it on the returned value before handing it over.
  FeedbackFlowServices make() {
    FeedbackFlowServices s;
    s.newFeedbackId = [] { return std::string("f1"); };
    // Nothing is answered here: the flow stays in its sending state until the test calls the
    // stored callback.
    s.submitFeedback = [this](SubmitFeedbackArgs a, std::function<void(Outcome<void>)> done) {
      sends.push_back(std::move(a));
      answer = std::move(done);
    };
    s.isSignedIn = [] { return true; };
    s.engagementSummary = [] { return CloudJson::object(); };
    s.recordSubmitted = [] {};
    s.logSendFailed = [](const std::string&, bool) {};
    return s;
  }
};

// A page's flow over `fake`, mounted in `t`; the message is cut at `maxLength`.
std::shared_ptr<FeedbackFlowController> mountPageFlow(test::UiTester& t, FakeServices& fake,
                                                      int maxLength = 200) {
  auto flow = std::make_shared<FeedbackFlowController>(
      FeedbackFlowOptions{
          .doneLabel = "Back", .maxLength = maxLength, .source = FeedbackSource::page},
      fake.make());
  // The 48 is the star size in pixels, which the star drawing test relies on for its expected
  // width.
  t.mount(ui::padding(feedbackFlow(flow, 48), Insets::all(20)));
  return flow;
}

// Climbs from the modal's surface, starting with the surface itself, to the nearest event box,
// which is what receives a tap outside the sheet. Null when no ancestor is one.
Gtk::Widget* barrierOf(const ui::ModalRef& modal) {
  for (Gtk::Widget* w = modal.surface(); w != nullptr; w = w->get_parent()) {
    if (dynamic_cast<Gtk::EventBox*>(w) != nullptr) return w;
  }
  return nullptr;
}

// Runs the whole path four times, light and dark at two widths. Tester and fake are new in each
// round, so the count of one send holds for every round.
TEST(FeedbackFlowWidget, StarsRevealTheMessageAndSendShowsThanks) {
  for (bool dark : {false, true}) {
    for (int width : {400, 1280}) {
      test::UiTester t({.width = width, .height = 800, .dark = dark});
      FakeServices fake;
      auto flow = mountPageFlow(t, fake, 20);
      EXPECT_TRUE(t.hasText("How would you rate Veltaro?"));
      // tap returns false when the button takes no tap, so one call both tries to send and checks
      // the refusal.
      EXPECT_FALSE(t.tap("feedback_send"));  // no star yet
      EXPECT_EQ(t.find("feedback_message"), nullptr);

      ASSERT_TRUE(t.tap("feedback_star_2"));
      t.pump();
      EXPECT_TRUE(t.hasText("What went wrong? (optional)"));
      auto* message = dynamic_cast<Gtk::TextView*>(t.find("feedback_message"));
      ASSERT_NE(message, nullptr);
      // The text has 38 characters and the limit is 20. It is plain ASCII, so the byte count from
      // size() equals the character count.
      message->get_buffer()->set_text("The chart is slow to open on my laptop");
      EXPECT_EQ(flow->message().size(), 20u);  // cut at the limit
      // Gives each combination its own picture, such as light-400 or dark-1280.
      const std::string suffix = std::string(dark ? "dark" : "light") + "-" + std::to_string(width);
      t.screenshot("feedback-flow-" + suffix);

      ASSERT_TRUE(t.tap("feedback_send"));
      t.pump();
      EXPECT_FALSE(t.tap("feedback_send"));  // disabled while sending
      // Must stop the test on failure: without a send the stored callback is empty, and calling it
      // would throw.
      ASSERT_EQ(fake.sends.size(), 1u);
      fake.answer(Outcome<void>::success());
      t.pump();
      EXPECT_TRUE(t.hasText("Thanks for your feedback"));
      // The label comes from the doneLabel option that mountPageFlow sets.
      EXPECT_TRUE(t.hasText("Back"));
    }
  }
}

// The drawing area under `widget`, or null.
Gtk::DrawingArea* drawingIn(Gtk::Widget* widget) {
  // Searches depth first and tests the widget itself before its children, so the first drawing
  // area in child order wins.
  if (auto* area = dynamic_cast<Gtk::DrawingArea*>(widget)) return area;
  if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::DrawingArea* found = drawingIn(child)) return found;
    }
  }
  return nullptr;
}

// How many columns of `widget`'s own drawing hold paint.
int paintedWidth(Gtk::Widget* widget) {
  // Draws the widget off screen and returns the span from the leftmost to the rightmost painted
  // column. Gaps inside the span count too, so a star is measured from point to point.
  const int w = widget->get_allocated_width(), h = widget->get_allocated_height();
  // A new ARGB surface is fully transparent, so whatever alpha is found later comes from the
  // widget's own drawing.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(widget->gobj(), cr->cobj());
  // Cairo may hold back drawing; the pixels may be read directly only after a flush.
  surface->flush();
  int first = w, last = -1;
  for (int y = 0; y < h; ++y) {
    // The stride is in bytes, so the row offset is added to the byte pointer before the cast to
    // 32-bit pixels.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride());
    for (int x = 0; x < w; ++x) {
      // Alpha sits in the top byte. Pixels at or below 0x40, about a quarter opaque, are skipped
      // so that faint smoothed edges do not widen the result.
      if ((row[x] >> 24) > 0x40) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  // With nothing painted, first is still w and last still -1, which gives 0. Paint from column 3
  // to column 44 gives 44 - 3 + 1 = 42.
  return last < first ? 0 : last - first + 1;
}

TEST(FeedbackFlowWidget, FilledStarsDrawLargerWithoutMovingTheRow) {
  test::UiTester t({.width = 400, .height = 800, .dark = false});
  FakeServices fake;
  mountPageFlow(t, fake);
  // Position and allocated width together show whether the row was laid out anew; growth that
  // happens in the drawing alone leaves both as they were.
  auto places = [&] {
    std::vector<std::pair<int, int>> xs;
    for (int n = 1; n <= 5; ++n) {
      Gtk::Widget* star = t.find("feedback_star_" + std::to_string(n));
      xs.emplace_back(star->get_allocation().get_x(), star->get_allocated_width());
    }
    return xs;
  };
  const auto before = places();
  // Star 5 stays outside a rating of 4, so its width before the tap is the reference for a star
  // that must not grow.
  const int outline = paintedWidth(drawingIn(t.find("feedback_star_5")));
  ASSERT_TRUE(t.tap("feedback_star_4"));
  ASSERT_TRUE(t.settle());  // the stars' growth
  EXPECT_EQ(places(), before);
  // A filled star's points span 0.875 of its size: 42 px at 48 px, 47 px drawn at 1.12 times.
  EXPECT_NEAR(paintedWidth(drawingIn(t.find("feedback_star_4"))), 0.875 * 48 * 1.12, 1.5);
  EXPECT_EQ(paintedWidth(drawingIn(t.find("feedback_star_5"))), outline);
  // A screen reader hears each star's number and whether it is part of the rating.
  for (int n = 1; n <= 5; ++n) {
    // Names the failing star in the output, since the checks below are the same for all five.
    SCOPED_TRACE(n);
    AtkObject* a = gtk_widget_get_accessible(t.find("feedback_star_" + std::to_string(n))->gobj());
    AtkStateSet* states = atk_object_ref_state_set(a);
    EXPECT_EQ(atk_state_set_contains_state(states, ATK_STATE_CHECKED), n <= 4);
    // atk_object_ref_state_set hands over a reference that has to be released here. The accessible
    // object itself is borrowed from the widget and must not be released.
    g_object_unref(states);
    EXPECT_STREQ(atk_object_get_name(a),
                 n == 1 ? "1 star" : (std::to_string(n) + " stars").c_str());
  }
}

// Sets the toolkit's process-wide animation switch for one scope. The destructor turns animations
// on whatever the value was before, so a test that turned them off does not affect the next one.
// The tests create it after the tester, so it is also destroyed first.
struct AnimationsSetting {
  explicit AnimationsSetting(bool on) {
    Gtk::Settings::get_default()->property_gtk_enable_animations() = on;
  }
  ~AnimationsSetting() { Gtk::Settings::get_default()->property_gtk_enable_animations() = true; }
};

// The colour the widget paints at (x, y) of its own area, drawn on nothing.
Color paintedAt(Gtk::Widget* widget, int x, int y) {
  // The caller keeps x and y inside the widget's allocated area, because they index straight into
  // the pixel data.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget->get_allocated_width(),
                                             widget->get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(widget->gobj(), cr->cobj());
  surface->flush();
  const auto* px =
      reinterpret_cast<const uint32_t*>(surface->get_data() + y * surface->get_stride());
  const uint32_t p = px[x];
  const int a = static_cast<int>(p >> 24);
  // Cairo stores colours multiplied by their alpha, so this divides it out again. With alpha 77, a
  // green of 158 is stored as 48 and comes back as 48 * 255 / 77 = 158. A fully transparent pixel
  // gives 0 instead of a division by zero.
  auto channel = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c & 0xFF) * 255 / a); };
  return Color{(channel(p >> 16) << 16) | (channel(p >> 8) << 8) | channel(p), a / 255.0};
}

// Eight-bit storage and the division by alpha both round, so an exact comparison would fail on
// equal colours. Three steps per channel and 0.02 of alpha, about five steps of 255, are let
// through.
bool near(Color a, Color b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
         std::abs(a.blue() - b.blue()) <= 3 && std::abs(a.alpha - b.alpha) <= 0.02;
}

TEST(FeedbackFlowWidget, SendButtonEndsInTheLookOfEachState) {
  constexpr Color kBrand = Color::hex(0x009E72);
  for (bool animations : {true, false}) {
    SCOPED_TRACE(animations ? "animated" : "animations off");
    test::UiTester t({.width = 400, .height = 800, .dark = false});
    AnimationsSetting setting(animations);
    FakeServices fake;
    auto flow = mountPageFlow(t, fake);
    // The look of the button: fill, label strength (or the spinner), whether it takes taps; its
    // height stays.
    const int height = t.find("feedback_send")->get_allocated_height();
    // An empty label strength stands for the sending state: no Send text and a spinner instead.
    // The widgets are looked up afresh on each call, so a button that was rebuilt or removed is
    // judged as it is now.
    auto looks = [&](Color fill, std::optional<double> label, bool enabled) {
      Gtk::Widget* button = t.find("feedback_send");
      if (button == nullptr || button->is_sensitive() != enabled) return false;
      if (button->get_allocated_height() != height) return false;
      // Samples six pixels from the left edge at half height, where the plain fill is expected
      // rather than the label.
      if (!near(paintedAt(button, 6, button->get_allocated_height() / 2), fill)) return false;
      Gtk::Label* text = t.findText("Send");
      if (!label) return text == nullptr && t.find("feedback_send_spinner") != nullptr;
      return text != nullptr && std::abs(text->get_opacity() - *label) < 0.01 &&
             t.find("feedback_send_spinner") == nullptr;
    };
    // Animated, the look arrives after its fade; without animations it is there at once.
    auto settles = [&](const std::function<bool()>& done) {
      // A single pump has to be enough here. Polling would also accept a look that fades in
      // although animations are off.
      if (!animations) {
        t.pump();
        return done();
      }
      return t.pumpUntil(done, 3000);
    };
    // Before a star is chosen the fill has 0.3 of its opacity and the label 0.75, and the button
    // is insensitive.
    EXPECT_TRUE(looks(kBrand.withOpacityFactor(0.3), 0.75, false));  // no star yet
    if (animations) t.screenshot("feedback-send-disabled-light-400");
    ASSERT_TRUE(t.tap("feedback_star_3"));
    EXPECT_TRUE(settles([&] { return looks(kBrand, 1.0, true); }));

    ASSERT_TRUE(t.tap("feedback_send"));  // sending: the spinner on the full fill
    EXPECT_TRUE(settles([&] { return looks(kBrand, std::nullopt, false); }));
    if (animations) t.screenshot("feedback-send-sending-light-400");

    fake.answer(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error("unavailable"))));
    // The button and the error text must be right in the same moment: after a failure the user
    // sees the reason and can send again.
    EXPECT_TRUE(settles([&] {
      return looks(kBrand, 1.0, true) &&
             t.hasText("That did not go through. Check your connection and try again.");
    }));

    ASSERT_TRUE(t.tap("feedback_send"));
    // No pump comes after the tap, so the submit has to run within it; only then is this the
    // second send's callback rather than the one already answered.
    fake.answer(Outcome<void>::success());
    // Sent: the thanks take the form's place; the button goes with the form.
    EXPECT_TRUE(settles([&] {
      return t.hasText("Thanks for your feedback") && t.find("feedback_send") == nullptr;
    }));
    // The failed send and the retry by hand make two; a retry of the flow's own would raise the
    // count.
    EXPECT_EQ(fake.sends.size(), 2u);
  }
}

TEST(FeedbackFlowWidget, HeightFollowsTheNewStepAndLeavesNoSizeRequest) {
  for (bool animations : {true, false}) {
    SCOPED_TRACE(animations ? "animated" : "animations off");
    test::UiTester t({.width = 400, .height = 800, .dark = true});
    AnimationsSetting setting(animations);
    FakeServices fake;
    mountPageFlow(t, fake);
    auto holders = t.findAll([](Gtk::Widget* w) { return w->get_name() == "animated-size"; });
    // Exactly one match is needed, or the first entry might be a holder other than the form's.
    ASSERT_EQ(holders.size(), 1u);
    auto* holder = dynamic_cast<ui::AnimatedSize*>(holders[0]);
    ASSERT_NE(holder, nullptr);
    const int before = holder->get_allocated_height();

    // The animation's time moves on by hand, a frame's worth at a time: what is seen part-way
    // does not depend on how fast a loaded machine draws.
    test::ManualAnimations clock(t);
    ASSERT_TRUE(t.tap("feedback_star_2"));  // the message step comes in
    std::vector<int> heights{holder->get_allocated_height()};
    // The bound of 200 steps keeps an animation that never ends from hanging the test; the
    // assertion after the loop then reports it.
    for (int frame = 0; frame < 200 && holder->animating(); ++frame) {
      clock.advance(16);
      heights.push_back(holder->get_allocated_height());
    }
    ASSERT_FALSE(holder->animating());
    t.pump();
    const int after = holder->get_allocated_height();
    int minimum = 0, natural = 0;
    // Asks the content how tall it wants to be at the current width. If the holder ends at that
    // height, it neither cuts the form off nor leaves a gap.
    holder->get_child()->get_preferred_height_for_width(holder->get_allocated_width(), minimum,
                                                        natural);
    EXPECT_GT(after, before + 100);
    EXPECT_EQ(after, natural);
    // One check serves both runs: animated, some sampled height must lie strictly between start
    // and end; with animations off, none may.
    EXPECT_EQ(
        std::any_of(heights.begin(), heights.end(), [&](int h) { return h > before && h < after; }),
        animations);
    int w = 0, h = 0;
    // A value of -1 means no request. One left over from the animation would act as a minimum and
    // keep the form from shrinking later.
    holder->get_size_request(w, h);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
  }
}

// The message field shows three lines empty, grows with its text up to six and then scrolls;
// the hint stands in the empty field and goes with the first letter.
TEST(FeedbackFlowWidget, TheMessageFieldShowsThreeToSixLines) {
  test::UiTester t({.width = 400, .height = 800, .dark = false});
  AnimationsSetting setting(false);
  FakeServices fake;
  auto flow = mountPageFlow(t, fake, 2000);
  ASSERT_TRUE(t.tap("feedback_star_3"));
  t.settle();
  auto* message = dynamic_cast<Gtk::TextView*>(t.find("feedback_message"));
  Gtk::Widget* frame = t.find("feedback_message_frame");
  ASSERT_NE(message, nullptr);
  ASSERT_NE(frame, nullptr);
  int w = 0, line = 0;
  // Measures a line in the field's own font, so the bounds below follow whatever font the machine
  // has.
  message->create_pango_layout("Ag")->get_pixel_size(w, line);
  // The hint depends on the rating: three stars ask this, while two stars ask what went wrong.
  Gtk::Label* hint = t.findText("What could be better? (optional)");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->get_visible());
  EXPECT_TRUE(hint->is_ancestor(*frame));
  const int empty = frame->get_allocated_height();
  // With a line of 18 pixels the empty frame must be at least 54 and under 96 pixels tall, where
  // 24 allows for padding.
  EXPECT_GE(empty, 3 * line);
  EXPECT_LT(empty, 4 * line + 24);

  std::string lines;
  // Ten lines of 7 characters and ten of 8 make 150, far below the limit of 2000, so the message
  // must later equal this text uncut.
  for (int i = 0; i < 20; ++i) lines += "Line " + std::to_string(i) + "\n";
  message->get_buffer()->set_text(lines);
  t.settle();
  EXPECT_FALSE(hint->get_visible());
  const int full = frame->get_allocated_height();
  EXPECT_GE(full, 6 * line);
  EXPECT_LE(full, 6 * line + 24 + 4);  // six lines and the field's padding
  EXPECT_EQ(flow->message(), lines);
  // The hints are a set of bits; masking leaves the field free to carry others as well.
  EXPECT_EQ(message->get_input_hints() & Gtk::INPUT_HINT_UPPERCASE_SENTENCES,
            Gtk::INPUT_HINT_UPPERCASE_SENTENCES);

  // Sending takes the keyboard from the field.
  message->grab_focus();
  // Confirms that the field really had the focus, since otherwise the check after sending would
  // pass without proving anything.
  ASSERT_EQ(t.window().get_focus(), message);
  ASSERT_TRUE(t.tap("feedback_send"));
  t.pump();
  EXPECT_NE(t.window().get_focus(), message);
  EXPECT_EQ(fake.sends.size(), 1u);
}

// While a picture is being picked the add button shows a spinner and takes no tap.
TEST(FeedbackFlowWidget, APickShowsASpinnerOnTheAddButton) {
  test::UiTester t({.width = 400, .height = 800, .dark = true});
  AnimationsSetting setting(false);
  FakeServices fake;
  // Built by hand instead of through mountPageFlow, because the picker has to be set before the
  // services move into the controller.
  FeedbackFlowServices services = fake.make();
  int picks = 0;
  std::function<void(Outcome<std::optional<FeedbackImage>>)> answer;
  // Counts the pick and keeps its callback unanswered, which holds the flow in the picking state
  // until the test ends it.
  services.pickImage = [&](std::function<void(Outcome<std::optional<FeedbackImage>>)> done) {
    ++picks;
    answer = std::move(done);
  };
  auto flow = std::make_shared<FeedbackFlowController>(
      FeedbackFlowOptions{.doneLabel = "Back", .maxLength = 200, .source = FeedbackSource::page},
      std::move(services));
  t.mount(ui::padding(feedbackFlow(flow, 48), Insets::all(20)));
  ASSERT_TRUE(t.tap("feedback_star_4"));
  t.settle();
  auto spinners = [&] {
    return t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::Spinner*>(w) != nullptr; });
  };
  // The search covers the whole window by type, so finding none first makes the later count of one
  // mean the add button's spinner.
  EXPECT_TRUE(spinners().empty());
  ASSERT_TRUE(t.tap("feedback_add_screenshot"));
  t.settle();
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(spinners().size(), 1u);
  EXPECT_TRUE(t.hasText("Add screenshot"));
  EXPECT_FALSE(t.tap("feedback_add_screenshot"));
  // A cancelled pick is a success without an image, not a failure.
  answer(Outcome<std::optional<FeedbackImage>>::success(std::nullopt));  // cancelled
  t.settle();
  EXPECT_TRUE(spinners().empty());
  EXPECT_EQ(picks, 1);
}

// What the toolkit sends a widget when its window gains or loses the keyboard focus (the test
// display has no window manager to activate the window).
void sendFocus(test::UiTester& t, Gtk::Widget* widget, bool in) {
  // Builds the event by hand and delivers it straight to the widget. The tester's window must
  // already be realized, since its GDK window goes into the event.
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.in = in;
  // gdk_event_free releases the event's window, so the event needs a reference of its own; without
  // it the free would take one that belongs to the window.
  event->focus_change.window = GDK_WINDOW(g_object_ref(t.window().get_window()->gobj()));
  gtk_widget_send_focus_change(widget->gobj(), event);
  gdk_event_free(event);
}

TEST(FeedbackFlowWidget, MessageFieldBorderTurnsBrandWhileFocused) {
  test::UiTester t({.width = 400, .height = 800, .dark = true});
  FakeServices fake;
  auto flow = mountPageFlow(t, fake);
  ASSERT_TRUE(t.tap("feedback_star_1"));
  Gtk::Widget* field = t.find("feedback_message");
  ASSERT_NE(field, nullptr);
  // The frame around the field; its top edge, halfway along, is the border.
  Gtk::Widget* frame = t.find("feedback_message_frame");
  ASSERT_NE(frame, nullptr);
  auto border = [&] { return paintedAt(frame, frame->get_allocated_width() / 2, 0); };
  // Waits for the resting colour first, so the change after the focus event starts from a known
  // state.
  EXPECT_TRUE(t.pumpUntil([&] { return near(border(), AppColors::border()); }));
  sendFocus(t, field, true);
  EXPECT_TRUE(t.pumpUntil([&] { return near(border(), Color::hex(0x009E72)); }));
  sendFocus(t, field, false);
  EXPECT_TRUE(t.pumpUntil([&] { return near(border(), AppColors::border()); }));
}

TEST(FeedbackPromptSheetWidget, UnsentInputAsksBeforeATapOutsideClosesIt) {
  test::UiTester t({.width = 400, .height = 800, .dark = false});
  ui::PageHost& host = t.mountPage(std::make_unique<BlankPage>());
  FakeServices fake;
  // The outer optional tells whether the callback has run at all, the inner one what it brought:
  // empty means the sheet closed without an answer.
  std::optional<std::optional<FeedbackPromptResult>> answer;
  showFeedbackPromptSheet(host.overlay(), fake.make(),
                          {.screen = "/stock/NABIL?tab=chart", .source = FeedbackSource::shake},
                          [&](auto r) { answer = r.value(); });
  t.pump();
  EXPECT_TRUE(feedbackPromptSheetOpen);
  EXPECT_TRUE(t.hasText("Report a problem"));
  // A second sheet answers nothing at once.
  std::optional<std::optional<FeedbackPromptResult>> second;
  showFeedbackPromptSheet(host.overlay(), fake.make(), {}, [&](auto r) { second = r.value(); });
  // No pump lies between, so the refused sheet must call back before showFeedbackPromptSheet
  // returns.
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->has_value());

  ASSERT_TRUE(t.tap("feedback_star_4"));
  t.pump();
  t.screenshot("feedback-prompt-sheet-light-400");
  // Taken before the question opens, so the later clicks and checks address the sheet itself and
  // not whatever is on top.
  auto sheet = host.overlay().topModal();
  // A point near the barrier's top left corner, outside the sheet.
  t.click(barrierOf(sheet), 5, 5);
  t.pump();
  EXPECT_TRUE(t.hasText("Discard your feedback?"));
  ASSERT_TRUE(t.tap("Keep editing"));
  t.pump();
  EXPECT_FALSE(answer.has_value());
  EXPECT_TRUE(sheet.isOpen());

  t.click(barrierOf(sheet), 5, 5);
  t.pump();
  ASSERT_TRUE(t.tap("Discard"));
  t.pump();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, FeedbackPromptResult::skipped);
  // The flag is shared by the whole process, so it has to be down again before another test opens
  // a sheet.
  EXPECT_FALSE(feedbackPromptSheetOpen);
}

TEST(FeedbackPromptSheetWidget, AfterASendATapOutsideClosesWithoutAnswer) {
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  ui::PageHost& host = t.mountPage(std::make_unique<BlankPage>());
  FakeServices fake;
  std::optional<std::optional<FeedbackPromptResult>> answer;
  // The last submission is static and may still hold one from an earlier test; clearing it ties
  // the check below to this send.
  FeedbackPromptGate::lastSubmission.reset();
  showFeedbackPromptSheet(host.overlay(), fake.make(), {.screen = "/home"},
                          [&](auto r) { answer = r.value(); });
  t.pump();
  ASSERT_TRUE(t.tap("feedback_star_5"));
  ASSERT_TRUE(t.tap("feedback_send"));
  fake.answer(Outcome<void>::success());
  t.pump();
  // The 5 is the star tapped above.
  EXPECT_EQ(FeedbackPromptGate::lastSubmission, (FeedbackSubmission{false, false, 5}));
  EXPECT_EQ(fake.sends.at(0).screen, "/home");
  t.screenshot("feedback-prompt-thanks-dark-1280");
  t.click(barrierOf(host.overlay().topModal()), 5, 5);
  t.pump();
  // The callback has run but carries no result: once feedback is sent, closing neither asks nor
  // counts as skipped.
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());

  // The close button of a fresh sheet closes it as skipped without asking.
  answer.reset();
  showFeedbackPromptSheet(host.overlay(), fake.make(), {}, [&](auto r) { answer = r.value(); });
  t.pump();
  ASSERT_TRUE(t.tap("feedback_star_1"));
  // A star is already chosen, yet this button closes without the question that a tap outside would
  // raise.
  ASSERT_TRUE(t.tap("Close"));
  t.pump();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, FeedbackPromptResult::skipped);
}

}  // namespace
}  // namespace veltaro
