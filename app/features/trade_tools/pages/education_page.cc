/*
 * Shows the education articles as cards grouped by category, and one article in full in a bottom
 * sheet. The body watches educationProvider and draws one of four states from it: failed, loading,
 * empty or the list. Retry, pull to refresh and the page's own refresh all go to that provider's
 * notifier through the stored container, so start or buildPhone has to run before any of them can
 * work. The new state then comes back through the watch, not through a return value.
 */
#include "app/features/trade_tools/pages/education_page.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/trade_tools/notifiers/education_notifier.h"

namespace veltaro {

namespace {

// The trailing widget is optional. When given, a spacer before it takes up the free width and
// pushes it to the far edge, as the card does with "Read more"; the sheet passes none.
Gtk::Widget* dateLine(const EducationArticle& a, Gtk::Widget* trailing = nullptr) {
  ui::Children parts = {ui::icon("clock", 14, AppColors::textTertiary()),
                        ui::text(educationDate(a.createdAt),
                                 AppTextStyle::text12Regular().color(AppColors::textTertiary()))};
  if (trailing != nullptr) {
    parts.push_back(ui::spacer());
    parts.push_back(trailing);
  }
  return ui::row(parts, {.spacing = 6});
}

// The sheet's content: the whole text, selectable, where the card cuts it to three lines. An
// article without an image address starts straight at the title, with no space held for a picture.
Gtk::Widget* detail(const EducationArticle& a) {
  ui::Children parts;
  if (!a.imageUrl.empty()) {
    parts.push_back(
        ui::networkImage(a.imageUrl, ui::gap(0), {.height = scaledPx(180), .radius = 12}));
  }
  parts.push_back(ui::text(a.title, AppTextStyle::text22Bold().poppins().textPrimary()));
  parts.push_back(
      ui::row({ui::box(ui::text(a.category, AppTextStyle::text12Medium().color(kBrandGreen)),
                       BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                                .radius = 6,
                                .padding = Insets::symmetric(10, 4)}),
               ui::gap(12), dateLine(a)}));
  parts.push_back(ui::text(a.content, AppTextStyle().size(15).regular().textPrimary().height(1.6),
                           {.selectable = true}));
  parts.push_back(ui::gap(32));
  return ui::padding(ui::column(parts, {.spacing = 14}), Insets::symmetric(20, 8));
}

// Does nothing without a host, as there is then no overlay to show the sheet on. The builder keeps
// its own copy of the article, so the sheet does not depend on the list it was opened from. The
// sheet opens at 0.9 and can be dragged between 0.5 and 0.95.
void openDetail(ui::PageHost* host, const EducationArticle& a) {
  if (host == nullptr) return;
  host->overlay().showSheet(
      [a](ui::ModalRef) { return detail(a); },
      {.drag = SheetDrag{.initial = 0.9, .min = 0.5, .max = 0.95}, .followTheme = true});
}

Gtk::Widget* articleCard(const EducationArticle& a, std::function<void()> open) {
  ui::Children parts;
  if (!a.imageUrl.empty()) {
    // Stands in for a picture that fails to load. It has the image's height of 120 scaled pixels
    // and the same radius, so the card keeps its size.
    auto placeholder = [] {
      return ui::box(ui::center(ui::icon("image", 32, AppColors::textTertiary())),
                     BoxStyle{.color = AppColors::surface(),
                              .radius = 10,
                              .minHeight = static_cast<double>(scaledPx(120))});
    };
    parts.push_back(ui::networkImage(
        a.imageUrl, ui::gap(0), {.height = scaledPx(120), .radius = 10, .failed = placeholder}));
  }
  parts.push_back(
      ui::text(a.title, AppTextStyle::text16SemiBold().poppins().textPrimary(), {.maxLines = 2}));
  parts.push_back(
      ui::text(a.content, AppTextStyle::text13Regular().textSecondary(), {.maxLines = 3}));
  parts.push_back(
      dateLine(a, ui::row({ui::text("Read more", AppTextStyle::text12SemiBold().color(kBrandGreen)),
                           ui::icon("arrow-right", 14, kBrandGreen)},
                          {.spacing = 4})));
  return ui::card(ui::column(parts, {.spacing = 8}), {.radius = 12,
                                                      .color = AppColors::card(),
                                                      .padding = Insets::all(14),
                                                      .border = Border{1, AppColors::border()},
                                                      .onTap = std::move(open)});
}

}  // namespace

// Keeps a pointer to the container without owning it, so that refresh can reach the notifier
// outside a build.
void EducationPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
}

// False means there was no container yet and nothing was asked for. True means the refresh was
// started, not that it has finished or succeeded.
bool EducationPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(educationProvider).refresh();
  return true;
}

Gtk::Widget* EducationPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(educationProvider);
    const auto* list = state.value();
    // The error is tested before the list pointer. A failed first load has no list either, and in
    // the other order it would show the spinner for good.
    if (state.hasError()) {
      ui::Children parts = {
          ui::icon("circle-alert", 48, AppColors::loss()),
          ui::text("Failed to load articles", AppTextStyle::text16Medium().textPrimary())};
      // During a retry the spinner takes the button's place, so a second tap cannot start another
      // one.
      if (state.isRetrying()) {
        parts.push_back(ui::spinner(24, kBrandGreen));
      } else {
        parts.push_back(customButton({.label = "Retry",
                                      .onPressed =
                                          [this] {
                                            ui::Haptics::lightImpact();
                                            container_->notifier(educationProvider).refresh();
                                          },
                                      .color = kBrandGreen,
                                      .name = "Retry"}));
      }
      return ui::center(ui::column(parts, {.spacing = 12, .cross = ui::CrossAxis::center}));
    }
    // A null list means nothing has arrived yet; an empty one means the load succeeded and there
    // are no articles. The null test has to come first, as the next line dereferences it.
    if (list == nullptr) return ui::center(ui::spinner(32, kBrandGreen));
    if (list->empty()) {
      return ui::center(ui::column(
          {ui::icon("school", 56, AppColors::textTertiary()),
           ui::text("No articles yet", AppTextStyle::text16SemiBold().textPrimary()),
           ui::text("Educational content will appear here soon.\nStay tuned for stock market "
                    "tips and guides!",
                    AppTextStyle::text13Regular().textSecondary(),
                    {.align = ui::TextAlign::center})},
          {.spacing = 10, .cross = ui::CrossAxis::center}));
    }
    ui::Children groups;
    for (const auto& g : groupByCategory(*list)) {
      groups.push_back(ui::text(g.category, AppTextStyle::text16Bold().poppins().textPrimary()));
      for (const auto& a : g.articles) {
        // The article is copied into the callback because the groups exist only for this loop,
        // while a tap comes later. The host is looked up at the tap, not now.
        groups.push_back(articleCard(a, [this, a] { openDetail(host(), a); }));
      }
      groups.push_back(ui::gap(8));
    }
    return ui::refreshable(
        ui::scroll(ui::padding(ui::column(groups, {.spacing = 12}), Insets::all(16))),
        [this](std::function<void()> done) {
          ui::Haptics::mediumImpact();
          // done is handed on to the notifier and called from its callback, so the pull gesture
          // ends when the refresh reports back and not as soon as it is started. It may be empty,
          // hence the test.
          container_->notifier(educationProvider).refresh([done] {
            ui::Haptics::lightImpact();
            if (done) done();
          });
        });
  });
  // The app bar stands outside the consumer, so it stays as it is while the body changes between
  // its states.
  return ui::box(ui::column({customAppBar({.title = "Education"}), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
