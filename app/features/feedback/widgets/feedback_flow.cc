#include "app/features/feedback/widgets/feedback_flow.h"

#include <gdkmm/pixbufloader.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/textview.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/features/profile/widgets/motion_bin.h"

namespace veltaro {

namespace {

constexpr Color kBrand = Color::hex(0x009E72);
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

// The flow's widget: rebuilt in parts when the controller changes; the message field stays.
class FeedbackFlowView : public Gtk::Box {
 public:
  FeedbackFlowView(std::shared_ptr<FeedbackFlowController> controller, double starSize)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        controller_(std::move(controller)),
        starSize_(starSize),
        shownRating_(controller_->rating()),
        thanksShown_(controller_->sent()) {
    buildMessageField();
    controller_->onChanged = [this] { refresh(); };
    refresh();
    show();
  }
  ~FeedbackFlowView() override {
    if (controller_) controller_->onChanged = nullptr;
    if (messageFrame_ != nullptr) messageFrame_->unreference();
  }

 private:
  void clear() {
    for (Gtk::Widget* child : get_children()) remove(*child);
  }

  void buildMessageField() {
    const auto& options = controller_->options();
    message_ = Gtk::make_managed<Gtk::TextView>();
    message_->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    message_->set_accepts_tab(false);
    message_->set_name("feedback_message");
    message_->get_buffer()->set_text(controller_->message());
    const int maxLength = options.maxLength;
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
    buffer->signal_changed().connect(
        [this, buffer] { controller_->setMessage(buffer->get_text()); });
    message_->show();
    messageFrame_ = ui::box(ui::padding(message_, Insets::all(12)),
                            BoxStyle{.color = AppColors::container(),
                                     .radius = 16,
                                     .border = Border{1, AppColors::border()},
                                     .minHeight = 96});
    messageFrame_->reference();
  }

  Gtk::Widget* stars() {
    ui::Children children;
    for (int n = 1; n <= 5; ++n) {
      const bool filled = n <= controller_->rating();
      const double size = filled ? starSize_ * 1.12 : starSize_;
      const Color color = filled ? kStarGold : AppColors::textTertiary().withOpacityFactor(0.55);
      auto* star = ui::paint([filled, color](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                             double h) { paintStar(cr, w, h, filled, color); },
                             {.width = static_cast<int>(size), .height = static_cast<int>(size)});
      const std::string label = std::to_string(n) + (n == 1 ? " star" : " stars");
      auto* button = ui::tap(star, [this, n] { controller_->setRating(n); },
                             {.enabled = !controller_->sending(),
                              .tooltip = label,
                              .name = "feedback_star_" + std::to_string(n)});
      button->get_accessible()->set_name(label);
      // A star filled by this change grows to its larger size with a small overshoot, the
      // further ones a little later.
      if (filled && n > shownRating_) {
        children.push_back(popIn(button, 260 + 45 * (n - 1), Curve::easeOutBack, 1 / 1.12));
      } else {
        children.push_back(button);
      }
    }
    shownRating_ = controller_->rating();
    return ui::row(std::move(children), {.spacing = 6, .main = ui::MainAxis::center});
  }

  Gtk::Widget* attachment() {
    if (!controller_->canAttach()) return nullptr;
    const auto& image = controller_->image();
    if (!image) {
      Gtk::Widget* leading = controller_->picking()
                                 ? ui::text("…", AppTextStyle::text14Medium().color(kBrand))
                                 : static_cast<Gtk::Widget*>(ui::icon("image-plus", 18, kBrand));
      auto* content = ui::row(
          {leading, ui::gap(8),
           ui::text("Add screenshot", AppTextStyle::text14Medium().color(kBrand), {.maxLines = 1})},
          {.main = ui::MainAxis::center});
      auto* pill = ui::box(content, BoxStyle{.radius = 24,
                                             .padding = Insets::symmetric(16, 10),
                                             .border = Border{1.2, kBrand}});
      const bool enabled = !controller_->sending() && !controller_->picking();
      return ui::align(
          feedbackPressable(
              pill, [this] { controller_->pickImage(); }, "feedback_add_screenshot", enabled, 0.97),
          ui::Alignment::centerLeft);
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
                           [this] { controller_->removeImage(); },
                           {.enabled = !controller_->sending(),
                            .tooltip = "Remove screenshot",
                            .name = "Remove screenshot"});
    remove->get_accessible()->set_name("Remove screenshot");
    return ui::align(ui::stack({ui::padding(replace, Insets::only(8, 8, 0, 0)),
                                ui::align(remove, ui::Alignment::topRight)}),
                     ui::Alignment::centerLeft);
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

  Gtk::Widget* sendButton() {
    const bool enabled = controller_->canSend();
    const bool sending = controller_->sending();
    Color fill = kBrand;
    Gtk::Widget* label =
        ui::text("Send", AppTextStyle::text16SemiBold().color(Color::hex(0xFFFFFF)));
    if (sending) {
      label = ui::text("Sending…", AppTextStyle::text16SemiBold().color(Color::hex(0xFFFFFF)));
    } else if (!enabled) {
      fill = kBrand.withOpacityFactor(0.3);
      label = ui::text("Send", AppTextStyle::text16SemiBold().color(
                                   Color::hex(0xFFFFFF).withOpacityFactor(0.75)));
    }
    auto* surface =
        ui::box(ui::center(label),
                BoxStyle{.color = fill, .radius = 14, .padding = Insets::symmetric(16, 14)});
    return feedbackPressable(
        surface, [this] { controller_->submit(); }, "feedback_send", enabled, 0.98);
  }

  Gtk::Widget* thanks() {
    auto* badge = ui::box(ui::center(ui::icon("check", 34, Color::hex(0xFFFFFF))),
                          BoxStyle{.color = kBrand, .radius = 36, .minWidth = 72, .minHeight = 72});
    auto* done = feedbackPressable(
        ui::box(ui::center(ui::text(controller_->options().doneLabel,
                                    AppTextStyle::text16SemiBold().color(Color::hex(0xFFFFFF)))),
                BoxStyle{.color = kBrand, .radius = 14, .padding = Insets::symmetric(16, 14)}),
        [this] { controller_->done(); }, "feedback_done");
    // The badge grows in once, when the thanks first show.
    if (!thanksShown_) badge = popIn(badge, 520, Curve::easeOutBack);
    thanksShown_ = true;
    return ui::column(
        {ui::gap(12), ui::center(badge), ui::gap(16),
         ui::text("Thanks for your feedback", AppTextStyle::text18SemiBold().textPrimary(),
                  {.align = ui::TextAlign::center}),
         ui::gap(24), done});
  }

  void refresh() {
    // The message field is kept (its text and caret); everything else is built again.
    if (messageFrame_->get_parent() != nullptr) messageFrame_->get_parent()->remove(*messageFrame_);
    clear();
    if (controller_->sent()) {
      // The form gives way to the thanks with a fade (once; a rebuild shows them at once).
      const bool first = !thanksShown_;
      pack_start(*riseIn(thanks(), 0, first, 300, 0, Curve::easeInOut), Gtk::PACK_SHRINK);
      return;
    }
    const int ratingBefore = shownRating_;
    ui::Children parts{ui::text(controller_->title(), AppTextStyle::text18SemiBold().textPrimary(),
                                {.align = ui::TextAlign::center}),
                       ui::gap(16), stars()};
    if (controller_->rating() >= 1) {
      message_->set_sensitive(!controller_->sending());
      hint_ = ui::text(FeedbackFlowController::hintForRating(controller_->rating()),
                       AppTextStyle::text13Regular().textTertiary());
      ui::Children details{ui::gap(20), hint_, ui::gap(6), messageFrame_};
      if (auto* a = attachment()) {
        details.push_back(ui::gap(12));
        details.push_back(a);
      }
      // The details fade in when the first star is chosen.
      parts.push_back(
          riseIn(ui::column(std::move(details)), 0, ratingBefore == 0, 280, 0, Curve::easeOut));
    }
    if (controller_->error()) {
      parts.push_back(ui::gap(12));
      // A new error text fades in.
      parts.push_back(riseIn(ui::text(*controller_->error(), AppTextStyle::text13Medium().loss(),
                                      {.align = ui::TextAlign::center}),
                             0, controller_->error() != shownError_, 200, 0, Curve::easeOut));
    }
    shownError_ = controller_->error();
    parts.push_back(ui::gap(20));
    parts.push_back(sendButton());
    pack_start(*ui::column(std::move(parts)), Gtk::PACK_SHRINK);
  }

  std::shared_ptr<FeedbackFlowController> controller_;
  double starSize_;
  Gtk::TextView* message_ = nullptr;
  Gtk::Widget* messageFrame_ = nullptr;
  Gtk::Label* hint_ = nullptr;
  // The rating the stars were last drawn with, and whether the thanks were shown already.
  int shownRating_ = 0;
  bool thanksShown_ = false;
  // The error text last shown (a new one fades in).
  std::optional<std::string> shownError_;
};

}  // namespace

Gtk::Widget* feedbackFlow(const std::shared_ptr<FeedbackFlowController>& controller,
                          double starSize) {
  return Gtk::make_managed<FeedbackFlowView>(controller, starSize);
}

Gtk::Widget* feedbackPressable(Gtk::Widget* child, std::function<void()> onTap,
                               const std::string& name, bool enabled, double pressedScale) {
  auto* target = ui::tap(child, std::move(onTap), {.enabled = enabled, .name = name});
  // The release overshoots a little on its way back, like a spring.
  return pressMotion(target, target,
                     {.pressedScale = pressedScale,
                      .downMs = 90,
                      .downCurve = Curve::easeOut,
                      .upMs = 260,
                      .upCurve = Curve::easeOutBack});
}

}  // namespace veltaro
