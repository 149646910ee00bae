#include "app/features/feedback/widgets/feedback_flow.h"

#include <gdkmm/pixbufloader.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/image.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/motion_bin.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

constexpr Color kStarGold = Color::hex(0xF5B301);

// The five-pointed star, filled or outlined.
void paintStar(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, bool filled,
               Color color) {
  const double cx = w / 2, cy = h / 2 + h * 0.03;
  const double outer = std::min(w, h) * 0.46, inner = outer * 0.45;
  cr->begin_new_path();
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) {
      cr->move_to(x, y);
    } else {
      cr->line_to(x, y);
    }
  }
  cr->close_path();
  cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0,
                      color.alpha);
  if (filled) {
    cr->fill();
  } else {
    cr->set_line_width(std::max(1.5, outer * 0.09));
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    cr->stroke();
  }
}

// One star of the rating. Its place in the row is the same filled or not: a filled star is
// drawn at 1.12 times its size and grows there with an overshoot over `growMs`; when the star
// changes between outline and filled, the new look scales in over 200 ms while the old one
// scales out.
class RatingStar : public Gtk::DrawingArea {
 public:
  static constexpr double kFilledScale = 1.12;
  // Room around the star for its larger, overshooting drawing.
  static constexpr double kRoom = 1.2;

  RatingStar(double size, bool filled, bool wasFilled, int growMs, Color color, Color outline)
      : size_(size),
        filled_(filled),
        scale_(wasFilled ? kFilledScale : 1),
        swap_(filled == wasFilled ? 1 : 0),
        color_(color),
        outline_(outline) {
    const int box = static_cast<int>(std::lround(size * kRoom));
    set_size_request(box, box);
    show();
    if (filled == wasFilled) return;
    if (!ui::animationsEnabled()) {
      scale_ = filled ? kFilledScale : 1;
      swap_ = 1;
      return;
    }
    auto once = std::make_shared<sigc::connection>();
    *once = signal_map().connect([this, once, growMs] {
      once->disconnect();
      const double from = scale_, to = filled_ ? kFilledScale : 1;
      grow_.start(*this, growMs, Curve::easeOutBack, [this, from, to](double v) {
        scale_ = from + (to - from) * v;
        queue_draw();
      });
      swapTween_.start(*this, 200, Curve::linear, [this](double v) {
        swap_ = v;
        queue_draw();
      });
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    auto look = [&](bool filled, double scale) {
      if (scale < 0.001) return;
      const double side = size_ * scale_ * scale;
      cr->save();
      cr->translate((w - side) / 2, (h - side) / 2);
      paintStar(cr, side, side, filled, filled ? color_ : outline_);
      cr->restore();
    };
    if (swap_ < 1) look(!filled_, 1 - swap_);
    look(filled_, swap_);
    return true;
  }

 private:
  double size_;
  bool filled_;
  double scale_;
  double swap_;
  Color color_, outline_;
  ui::Tween grow_, swapTween_;
};

// "Send": the brand fill (faint while the form cannot be sent) under the label, or a spinner
// while sending. A new look fades the label and the spinner into each other (180 ms) and moves
// the fill and the label's strength to the new values (220 ms).
class SendButton : public Gtk::Box {
 public:
  enum class Look { disabled, enabled, sending };

  explicit SendButton(std::function<void()> onTap) {
    content_ = ui::crossFade(label(), {.durationMs = 180, .curve = Curve::easeInOut});
    surface_ = Gtk::make_managed<Fill>();
    surface_->pack_start(*ui::padding(ui::center(content_), Insets::symmetric(16, 14)), true, true);
    surface_->show();
    // Its own look only: no toolkit dimming while it cannot be pressed.
    button_ = ui::tap(surface_, std::move(onTap),
                      {.style = InteractiveStyle{}, .enabled = false, .name = "feedback_send"});
    pack_start(*feedbackPressable(button_, 0.98), true, true);
    surface_->color = fillFor(look_);
    show();
  }

  void setLook(Look look) {
    if (look == look_) return;
    const bool wasSending = look_ == Look::sending;
    const Color fromFill = surface_->color;
    const double fromStrength = strength_;
    look_ = look;
    button_->set_sensitive(look == Look::enabled);
    if (wasSending != (look == Look::sending)) {
      content_->switchTo(look == Look::sending ? spinner() : label());
    }
    const Color toFill = fillFor(look);
    const double toStrength = look == Look::disabled ? 0.75 : 1.0;
    tween_.start(*this, 220, Curve::easeInOut,
                 [this, fromFill, toFill, fromStrength, toStrength](double v) {
                   surface_->color = fromFill.mix(toFill, v);
                   strength_ = fromStrength + (toStrength - fromStrength) * v;
                   if (label_ != nullptr) label_->set_opacity(strength_);
                   surface_->queue_draw();
                 });
  }

 private:
  // Paints the rounded fill under its content.
  struct Fill : Gtk::Box {
    Color color = kBrandGreen;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
      paint::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), 14);
      paint::setColor(cr, color);
      cr->fill();
      return Gtk::Box::on_draw(cr);
    }
  };

  static Color fillFor(Look look) {
    return look == Look::disabled ? kBrandGreen.withOpacityFactor(0.3) : kBrandGreen;
  }

  Gtk::Widget* label() {
    label_ = ui::text("Send", AppTextStyle::text16SemiBold().color(Color::hex(0xFFFFFF)));
    label_->set_opacity(strength_);
    return label_;
  }

  // The spinner stands where the label stood, as tall, so the button keeps its height.
  Gtk::Widget* spinner() {
    auto* spinner = ui::spinner(18, Color::hex(0xFFFFFF));
    spinner->set_name("feedback_send_spinner");
    spinner->set_halign(Gtk::ALIGN_CENTER);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    int height = 18;
    if (label_ != nullptr) {
      int minimum = 0;
      label_->get_preferred_height(minimum, height);
    }
    label_ = nullptr;
    auto* slot = Gtk::make_managed<Gtk::Box>();
    slot->set_size_request(-1, height);
    slot->pack_start(*spinner, true, true);
    slot->show();
    return slot;
  }

  Fill* surface_ = nullptr;
  ui::CrossFade* content_ = nullptr;
  Gtk::Button* button_ = nullptr;
  Gtk::Label* label_ = nullptr;  // null while the spinner shows
  Look look_ = Look::disabled;
  double strength_ = 0.75;
  ui::Tween tween_;
};

// The message field's rounded fill and border. While the field has the focus the border turns
// brand green at 1.5 width and a soft brand glow surrounds it; both come and go in 200 ms.
class MessageFrame : public Gtk::Box {
 public:
  MessageFrame(Gtk::Widget* field, Gtk::Widget* content) {
    set_name("feedback_message_frame");
    pack_start(*content, true, true);
    field->signal_focus_in_event().connect(
        [this](GdkEventFocus*) {
          toward(1);
          return false;
        },
        false);
    field->signal_focus_out_event().connect(
        [this](GdkEventFocus*) {
          toward(0);
          return false;
        },
        false);
    show();
  }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Box::on_size_allocate(allocation);
    // The glow lies around the field.
    Gtk::Allocation clip = allocation;
    clip.set_x(clip.get_x() - kGlow);
    clip.set_y(clip.get_y() - kGlow);
    clip.set_width(clip.get_width() + 2 * kGlow);
    clip.set_height(clip.get_height() + 2 * kGlow);
    clip.join(get_clip());
    set_clip(clip);
  }

  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height(), r = 16;
    const double f = std::clamp(focus_, 0.0, 1.0);
    // The glow: rings fading outward.
    for (int i = kGlow; i >= 1 && f > 0; --i) {
      paint::roundedRect(cr, -i, -i, w + 2 * i, h + 2 * i, r + i);
      const double fall = 1.0 - static_cast<double>(i) / (kGlow + 1);
      paint::setColor(cr, kBrandGreen, 0.05 * fall * fall * f);
      cr->fill();
    }
    paint::roundedRect(cr, 0, 0, w, h, r);
    paint::setColor(cr, AppColors::container());
    cr->fill();
    const double width = 1 + 0.5 * f;
    paint::roundedRect(cr, width / 2, width / 2, w - width, h - width, r - width / 2);
    paint::setColor(cr, AppColors::border().mix(kBrandGreen, f));
    cr->set_line_width(width);
    cr->stroke();
    return Gtk::Box::on_draw(cr);
  }

 private:
  static constexpr int kGlow = 8;

  void toward(double goal) {
    const double from = focus_;
    tween_.start(*this, 200, Curve::easeOut, [this, from, goal](double v) {
      focus_ = from + (goal - from) * v;
      queue_draw();
    });
  }

  double focus_ = 0;
  ui::Tween tween_;
};

// The flow's widget. The form keeps its parts and rebuilds a part only when what it shows
// changed, so the message field keeps its text and caret and each change can move: the
// details fade in under the stars, an error line fades in and out, the two forms of the
// attachment fade into each other, the form gives way to the thanks with a fade, and the
// whole flow's height follows its content.
class FeedbackFlowView : public Gtk::Box {
 public:
  FeedbackFlowView(std::shared_ptr<FeedbackFlowController> controller, double starSize)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        controller_(std::move(controller)),
        starSize_(starSize),
        shownRating_(controller_->rating()) {
    page_ = ui::crossFade(nullptr,
                          {.durationMs = 300, .curve = Curve::easeInOut, .sizeOfIncoming = true});
    // The flow's height follows its content, anchored at the top.
    pack_start(*ui::animatedSize(page_, {.durationMs = 300,
                                         .curve = Curve::easeInOut,
                                         .align = ui::AnimatedSizeOptions::Align::top}),
               Gtk::PACK_SHRINK);
    if (!controller_->sent()) buildForm();
    controller_->onChanged = [this] { refresh(); };
    refresh();
    show();
  }
  ~FeedbackFlowView() override {
    if (controller_) controller_->onChanged = nullptr;
  }

 private:
  void buildForm() {
    stars_ = Gtk::make_managed<Gtk::Box>();
    stars_->set_halign(Gtk::ALIGN_CENTER);
    stars_->show();
    details_ = ui::crossFade(nullptr,
                             {.durationMs = 280, .curve = Curve::easeOut, .sizeOfIncoming = true});
    error_ = ui::crossFade(nullptr, {.durationMs = 200, .curve = Curve::easeInOut});
    send_ = Gtk::make_managed<SendButton>([this] {
      if (controller_->canSend()) {
        // The message field gives up the keyboard while the feedback goes out.
        if (message_ != nullptr && message_->has_focus()) {
          if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->unset_focus();
        }
        ui::Haptics::mediumImpact();
      }
      controller_->submit();
    });
    form_ = ui::column({ui::text(controller_->title(), AppTextStyle::text18SemiBold().textPrimary(),
                                 {.align = ui::TextAlign::center}),
                        ui::gap(16), stars_, details_, error_, ui::gap(20), send_});
    page_->switchTo(form_, false);
  }

  Gtk::Widget* buildDetails() {
    message_ = Gtk::make_managed<Gtk::TextView>();
    message_->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    message_->set_accepts_tab(false);
    message_->set_name("feedback_message");
    message_->set_input_hints(Gtk::INPUT_HINT_UPPERCASE_SENTENCES);
    message_->get_buffer()->set_text(controller_->message());
    const int maxLength = controller_->options().maxLength;
    auto buffer = message_->get_buffer();
    // Input beyond the limit is cut, typed or pasted.
    buffer->signal_insert().connect(
        [buffer, maxLength](const Gtk::TextBuffer::iterator& pos, const Glib::ustring& text, int) {
          const int room = maxLength - buffer->get_char_count();
          if (room >= 0) return;
          auto end = pos;
          auto start = pos;
          start.backward_chars(std::min<int>(-room, text.size()));
          buffer->erase(start, end);
        },
        true);
    message_->show();
    // Three to six lines of text show; more scrolls inside the field. The hint stands in the
    // empty field.
    auto* scroller = linesScroller(message_, 3, 6);
    hint_ = ui::text("", AppTextStyle::text14Regular().textTertiary(), {.maxLines = 1});
    hint_->set_halign(Gtk::ALIGN_START);
    hint_->set_valign(Gtk::ALIGN_START);
    hint_->set_no_show_all(true);
    hint_->set_visible(controller_->message().empty());
    buffer->signal_changed().connect([this, buffer] {
      const std::string text = buffer->get_text();
      if (hint_ != nullptr) hint_->set_visible(text.empty());
      controller_->setMessage(text);
    });
    auto* field = Gtk::make_managed<Gtk::Overlay>();
    field->add(*scroller);
    field->add_overlay(*hint_);
    field->set_overlay_pass_through(*hint_, true);
    field->show();
    auto* frame = Gtk::make_managed<MessageFrame>(message_, ui::padding(field, Insets::all(12)));
    attachment_ = ui::crossFade(nullptr, {.durationMs = 220, .curve = Curve::easeInOut});
    attachment_->set_halign(Gtk::ALIGN_START);
    return ui::column({ui::gap(20), frame, attachment_});
  }

  Gtk::Widget* stars() {
    ui::Children children;
    const Color outline = AppColors::textTertiary().withOpacityFactor(0.55);
    for (int n = 1; n <= 5; ++n) {
      const bool filled = n <= controller_->rating();
      auto* star = Gtk::make_managed<RatingStar>(starSize_, filled, n <= shownRating_,
                                                 260 + 45 * (n - 1), kStarGold, outline);
      const std::string label = std::to_string(n) + (n == 1 ? " star" : " stars");
      auto* button = ui::tap(star,
                             [this, n] {
                               if (controller_->sending()) return;
                               if (n < 4) {
                                 ui::Haptics::selectionClick();
                               } else {
                                 ui::Haptics::mediumImpact();
                               }
                               controller_->setRating(n);
                             },
                             // Read as "3 stars" and on while filled, so the chosen
                             // rating is heard as well as seen.
                             {.enabled = !controller_->sending(),
                              .tooltip = label,
                              .name = "feedback_star_" + std::to_string(n),
                              .toggled = filled});
      button->get_accessible()->set_name(label);
      children.push_back(button);
    }
    shownRating_ = controller_->rating();
    return ui::row(std::move(children), {.main = ui::MainAxis::center});
  }

  Gtk::Widget* attachment() {
    const auto& image = controller_->image();
    if (!image) {
      Gtk::Widget* leading =
          controller_->picking()
              ? ui::spinner(16, kBrandGreen)
              : static_cast<Gtk::Widget*>(ui::icon("image-plus", 18, kBrandGreen));
      auto* content =
          ui::row({leading, ui::gap(8),
                   ui::text("Add screenshot", AppTextStyle::text14Medium().color(kBrandGreen),
                            {.maxLines = 1})},
                  {.main = ui::MainAxis::center});
      auto* pill = ui::box(content, BoxStyle{.radius = 24,
                                             .padding = Insets::symmetric(16, 10),
                                             .border = Border{1.2, kBrandGreen}});
      const bool enabled = !controller_->sending() && !controller_->picking();
      return ui::padding(ui::align(feedbackPressable(
                                       pill,
                                       [this] {
                                         ui::Haptics::selectionClick();
                                         controller_->pickImage();
                                       },
                                       "feedback_add_screenshot", enabled, 0.97),
                                   ui::Alignment::centerLeft),
                         Insets::only(12, 0, 0, 0));
    }
    // The thumbnail replaces the picture when tapped; the cross removes it.
    auto* thumb = thumbnail(*image);
    auto* replace = ui::tap(thumb, [this] { controller_->pickImage(); },
                            {.enabled = !controller_->sending() && !controller_->picking(),
                             .name = "feedback_screenshot"});
    auto* remove = ui::tap(ui::box(ui::icon("x", 12, Color::hex(0xFFFFFF)),
                                   BoxStyle{.color = Color::hex(0x000000).withOpacityFactor(0.7),
                                            .radius = 10,
                                            .padding = Insets::all(3)}),
                           [this] {
                             ui::Haptics::selectionClick();
                             controller_->removeImage();
                           },
                           {.enabled = !controller_->sending(),
                            .tooltip = "Remove screenshot",
                            .name = "Remove screenshot"});
    remove->get_accessible()->set_name("Remove screenshot");
    return ui::padding(ui::align(ui::stack({ui::padding(replace, Insets::only(8, 8, 0, 0)),
                                            ui::align(remove, ui::Alignment::topRight)}),
                                 ui::Alignment::centerLeft),
                       Insets::only(12, 0, 0, 0));
  }

  Gtk::Widget* thumbnail(const FeedbackImage& image) {
    auto loader = Gdk::PixbufLoader::create();
    Glib::RefPtr<Gdk::Pixbuf> pixbuf;
    try {
      loader->set_size(50, 72);
      loader->write(image.bytes.data(), image.bytes.size());
      loader->close();
      pixbuf = loader->get_pixbuf();
    } catch (const Glib::Error&) {
    }
    Gtk::Widget* content = nullptr;
    if (pixbuf) {
      auto* picture = Gtk::make_managed<Gtk::Image>(pixbuf);
      picture->show();
      content = picture;
    } else {
      content = ui::center(ui::icon("image-off", 22, AppColors::textTertiary()));
    }
    return ui::sized(ui::box(content, BoxStyle{.color = AppColors::container(), .radius = 8}), 50,
                     72);
  }

  Gtk::Widget* thanks(bool animate) {
    auto* badge =
        ui::box(ui::center(ui::icon("check", 34, Color::hex(0xFFFFFF))),
                BoxStyle{.color = kBrandGreen, .radius = 36, .minWidth = 72, .minHeight = 72});
    auto* done = feedbackPressable(
        ui::box(ui::center(ui::text(controller_->options().doneLabel,
                                    AppTextStyle::text16SemiBold().color(Color::hex(0xFFFFFF)))),
                BoxStyle{.color = kBrandGreen, .radius = 14, .padding = Insets::symmetric(16, 14)}),
        [this] {
          ui::Haptics::selectionClick();
          controller_->done();
        },
        "feedback_done");
    // The badge grows in once, when the thanks first show.
    if (animate) badge = popIn(badge, 520, Curve::easeOutBack);
    return ui::column(
        {ui::gap(12), ui::center(badge), ui::gap(16),
         ui::text("Thanks for your feedback", AppTextStyle::text18SemiBold().textPrimary(),
                  {.align = ui::TextAlign::center}),
         ui::gap(24), done});
  }

  void refresh() {
    // A send that ended: a light tap for the thanks, a heavy one for a failure.
    if (wasSending_ && !controller_->sending()) {
      if (controller_->sent()) {
        ui::Haptics::lightImpact();
      } else {
        ui::Haptics::heavyImpact();
      }
    }
    wasSending_ = controller_->sending();
    if (controller_->sent()) {
      if (thanksShown_) return;
      // The form fades out under the thanks (the first time; a rebuilt flow shows them at once).
      const bool animate = form_ != nullptr;
      thanksShown_ = true;
      form_ = nullptr;
      stars_ = nullptr;
      details_ = error_ = attachment_ = nullptr;
      send_ = nullptr;
      message_ = nullptr;
      hint_ = nullptr;
      page_->switchTo(thanks(animate), animate);
      return;
    }
    const bool sending = controller_->sending();
    const int rating = controller_->rating();
    if (!starsBuilt_ || rating != shownRating_ || sending != starsSending_) {
      ui::discardChildren(*stars_);
      stars_->pack_start(*stars(), Gtk::PACK_SHRINK);
      starsBuilt_ = true;
      starsSending_ = sending;
    }
    if (rating >= 1) {
      // The message and the screenshot come in under the stars with the first star.
      if (details_->current() == nullptr) details_->switchTo(buildDetails());
      message_->set_sensitive(!sending);
      hint_->set_text(FeedbackFlowController::hintForRating(rating));
      refreshAttachment();
    }
    if (controller_->error() != shownError_) {
      shownError_ = controller_->error();
      Gtk::Widget* line = nullptr;
      if (shownError_) {
        line = ui::padding(ui::text(*shownError_, AppTextStyle::text13Medium().loss(),
                                    {.align = ui::TextAlign::center}),
                           Insets::only(12, 0, 0, 0));
      }
      error_->switchTo(line);
    }
    send_->setLook(sending                  ? SendButton::Look::sending
                   : controller_->canSend() ? SendButton::Look::enabled
                                            : SendButton::Look::disabled);
  }

  void refreshAttachment() {
    if (!controller_->canAttach()) return;
    const auto& image = controller_->image();
    const AttachmentKey key{image ? image->bytes.data() : nullptr, image ? image->bytes.size() : 0,
                            controller_->picking(), controller_->sending()};
    if (attachment_->current() != nullptr && key == shownAttachment_) return;
    // Only a change between the add button and the thumbnail fades; a new state of the same
    // form replaces it at once.
    const bool formChanged = attachment_->current() != nullptr &&
                             (key.image == nullptr) != (shownAttachment_.image == nullptr);
    shownAttachment_ = key;
    attachment_->switchTo(attachment(), formChanged);
  }

  // What the attachment was last built from.
  struct AttachmentKey {
    const void* image = nullptr;
    std::size_t size = 0;
    bool picking = false;
    bool sending = false;
    bool operator==(const AttachmentKey&) const = default;
  };

  std::shared_ptr<FeedbackFlowController> controller_;
  double starSize_;
  ui::CrossFade* page_ = nullptr;
  Gtk::Widget* form_ = nullptr;
  Gtk::Box* stars_ = nullptr;
  ui::CrossFade* details_ = nullptr;
  ui::CrossFade* error_ = nullptr;
  ui::CrossFade* attachment_ = nullptr;
  SendButton* send_ = nullptr;
  Gtk::TextView* message_ = nullptr;
  Gtk::Label* hint_ = nullptr;
  // What the parts were last built with.
  int shownRating_ = 0;
  bool starsBuilt_ = false;
  bool starsSending_ = false;
  bool thanksShown_ = false;
  bool wasSending_ = false;
  std::optional<std::string> shownError_;
  AttachmentKey shownAttachment_;
};

}  // namespace

Gtk::Widget* feedbackFlow(const std::shared_ptr<FeedbackFlowController>& controller,
                          double starSize) {
  return Gtk::make_managed<FeedbackFlowView>(controller, starSize);
}

Gtk::Widget* feedbackPressable(Gtk::Widget* child, std::function<void()> onTap,
                               const std::string& name, bool enabled, double pressedScale) {
  return feedbackPressable(ui::tap(child, std::move(onTap), {.enabled = enabled, .name = name}),
                           pressedScale);
}

Gtk::Widget* feedbackPressable(Gtk::Button* target, double pressedScale) {
  // The release springs back past full size and settles there.
  return pressScaleMotion(target, target, pressedScale, 90, Curve::easeOut, 260, Curve::elasticOut);
}

}  // namespace veltaro
