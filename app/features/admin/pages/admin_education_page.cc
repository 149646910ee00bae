/*
 * Shows the education articles as a live list and lets an admin add, edit, publish, delete and
 * reorder them. A document listener puts its results into listing_, and the list body, which
 * watches it, rebuilds the cards. Writes go to the document store without touching listing_, so a
 * change appears once the listener delivers it. busy_ holds the ids with a toggle or delete under
 * way, and busyVersion_ is raised along with it so the cards redraw. buildPhone() has to run
 * before listen() can subscribe, because it sets container_. Callbacks that use the page test its
 * lifetime token first, since they can arrive late.
 */
#include "app/features/admin/pages/admin_education_page.h"

#include <gtkmm/eventbox.h>

#include <algorithm>
#include <cmath>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/admin/widgets/admin_console_widgets.h"

namespace veltaro {

namespace {

const Color kDraftAmber = Color::hex(0xC98F0A);
// Used both as the spacing between cards and in the drag arithmetic of articleCard(). The two must
// stay equal, or a drag would be converted into the wrong number of places.
constexpr int kArticleGap = 10;

// Null when there is no container or when the container has no document service, so callers need
// just one test.
std::shared_ptr<CloudDocuments> educationDocuments(ProviderContainer* container) {
  return container ? container->read(cloudServicesProvider).documents : nullptr;
}

// State of one open article sheet. It is held by shared_ptr because the field builders, the submit
// handler and the save callback all refer to it, and the save can answer after the sheet has
// closed.
struct ArticleSheet {
  bool edit = false;
  // Read on save only when edit is true; it stays empty for a new article.
  std::string id;
  std::shared_ptr<TextController> title, content, imageUrl, order;
  ui::Observable<std::string> category;
  ui::Observable<bool> published{true};
  // True from the moment a write is sent until it answers. It drives the button's loading look and
  // makes submit ignore further presses.
  ui::Observable<bool> saving{false};
};

}  // namespace

Gtk::Widget* AdminEducationPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The scroller stays across the list's changes, so a live update keeps the place.
  auto* body =
      ui::scroll(ui::padding(ui::consumer(ctx, [this](ui::BuildContext& c) { return listBody(c); }),
                             Insets::only(16, 16, 88, 16)));
  // The round button is 56 wide with 16 of inset on either side, 88 in all. The list's padding
  // holds the same 88, so change them together.
  auto* fab =
      ui::padding(ui::tap(ui::sized(ui::box(ui::center(ui::icon("plus", 26, Color::hex(0xFFFFFF))),
                                            BoxStyle{.color = kConsoleGreen, .radius = 28}),
                                    56, 56),
                          [this] { showArticleDialog(std::nullopt); },
                          {.tooltip = "Add article", .name = "education-add"}),
                  Insets::all(16));
  return ui::box(
      ui::column({customAppBar({.title = "Education Articles"}),
                  ui::expanded(ui::stack({body, ui::align(fab, ui::Alignment::bottomRight)}))}),
      BoxStyle{.color = AppColors::background()});
}

void AdminEducationPage::start(ui::BuildContext& /*ctx*/) {
  listen();
}

void AdminEducationPage::dispose() {
  registration_.remove();
}

// Renews the subscription instead of fetching once. It returns true right away, before any new
// data has arrived.
bool AdminEducationPage::refresh() {
  listen();
  return true;
}

void AdminEducationPage::listen() {
  auto docs = educationDocuments(container_);
  if (!docs) return;
  // The old registration goes first, so that two listeners never feed listing_ at once.
  registration_.remove();
  Listing waiting = listing_.value();
  waiting.error.reset();
  // With cards already shown the list counts as loaded and they stay up during the wait. With
  // none, loaded turns false and listBody() shows the spinner.
  waiting.loaded = !waiting.entries.empty();
  listing_.set(waiting);
  auto alive = lifetime();
  registration_ = docs->listen(educationEditorQuery(), [this, alive](CloudResult<QuerySnapshot> r) {
    if (!alive.alive()) return;
    // Each snapshot builds a fresh Listing that replaces the old one whole. Deleted articles
    // therefore drop out, and an earlier error disappears on the next good result.
    Listing next;
    next.loaded = true;
    if (r.ok()) {
      for (const auto& d : r.value().docs) next.entries.push_back(EducationEntry::of(d));
    } else {
      next.entries = listing_.value().entries;  // what was shown stays under the error
      next.error = r.error().message;
    }
    listing_.set(std::move(next));
  });
}

// Picks the view from the listing. An error fills the page only when there are no entries;
// otherwise it becomes a line of text above the cards. The error test precedes the loaded and
// empty tests, so a failed first load is not presented as an empty list.
Gtk::Widget* AdminEducationPage::listBody(ui::BuildContext& c) {
  const Listing& l = c.watch(listing_);
  // The value is not used. Watching it makes the list rebuild when busy_ changes, which is what
  // enables or disables the icon buttons.
  c.watch(busyVersion_);
  if (l.error && l.entries.empty()) {
    return consoleErrorView("Error: " + *l.error, false, [this] { listen(); });
  }
  if (!l.loaded) return ui::padding(ui::center(ui::spinner(32, kConsoleGreen)), Insets::all(40));
  if (l.entries.empty()) {
    return consoleEmptyView("book-open", "No education articles yet",
                            "Tap + to add your first article");
  }
  ui::Children cards;
  if (l.error) {
    cards.push_back(
        ui::text("Error: " + *l.error, AppTextStyle::text13Regular().color(AppColors::loss())));
  }
  for (std::size_t i = 0; i < l.entries.size(); ++i) cards.push_back(articleCard(l.entries[i], i));
  return ui::column(cards, {.spacing = kArticleGap});
}

Gtk::Widget* AdminEducationPage::articleCard(const EducationEntry& e, std::size_t index) {
  const bool busy = busy_.count(e.id) > 0;
  // The handle: dragged up or down, the card lands that many cards away.
  auto* handle = Gtk::manage(new Gtk::EventBox());
  // The event box has its own window, which is what receives the button events for the icon inside
  // it.
  handle->add(
      *ui::padding(ui::icon("grip-vertical", 18, AppColors::textTertiary()), Insets::all(4)));
  handle->set_tooltip_text("Drag to reorder");
  handle->set_name("education-handle-" + e.id);
  handle->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK);
  handle->show();
  // Pressed, the pointer held while it moves, released: the distance moved picks the place.
  auto pressedAt = std::make_shared<std::optional<double>>();
  auto alive = lifetime();
  // Connected with false so that it runs before the default handler. Returning true ends the event
  // here, so widgets further up, such as the scroller, don't act on the press; other buttons pass
  // through.
  handle->signal_button_press_event().connect(
      [handle, pressedAt](GdkEventButton* ev) {
        if (ev->button != 1) return false;
        *pressedAt = ev->y_root;
        handle->set_opacity(0.5);
        return true;
      },
      false);
  handle->signal_button_release_event().connect(
      [this, alive, handle, pressedAt, index](GdkEventButton* ev) {
        if (ev->button != 1 || !*pressedAt) return false;
        // Root coordinates are relative to the screen, so the distance doesn't depend on where the
        // handle sits in its parents.
        const double dy = ev->y_root - **pressedAt;
        pressedAt->reset();
        handle->set_opacity(1.0);
        // The press state and opacity are restored before this test, so the handle doesn't stay
        // dimmed when the page is gone.
        if (!alive.alive()) return true;
        Gtk::Widget* card = handle;
        // Climbs from the handle to the card by its name prefix, because the handle is created
        // before the card and can't capture it.
        while (card->get_parent() != nullptr && card->get_name().rfind("education-card-", 0) != 0) {
          card = card->get_parent();
        }
        // One place equals this card's height plus the gap. With a height of 62 the step is 72, so
        // a drag of 150 gives 2.08 and moves two places; a drag of -40 gives -0.56, which rounds
        // to one place up.
        const double step = card->get_allocated_height() + kArticleGap;
        // A card without an allocated height gives no usable step, so the drag is dropped.
        if (step <= kArticleGap) return true;
        const long moved = std::lround(dy / step);
        const long last = static_cast<long>(listing_.value().entries.size()) - 1;
        // Drags past either end stop at the first or last card. From index 1 in a list of three, a
        // move of two gives 3, which is clamped to 2.
        const long target = std::clamp<long>(static_cast<long>(index) + moved, 0, last);
        if (target != static_cast<long>(index)) {
          reorderArticles(index, static_cast<std::size_t>(target));
        }
        return true;
      },
      false);

  ui::Children chips = {consoleChip(e.category, kConsoleViolet, 0.1)};
  if (!e.isPublished) chips.push_back(consoleChip("Draft", kDraftAmber, 0.1));
  auto iconButton = [busy](const std::string& icon, Color c, const std::string& tip,
                           const std::string& name, std::function<void()> fn) {
    return ui::tap(ui::padding(ui::icon(icon, 18, c), Insets::all(6)), std::move(fn),
                   {.enabled = !busy, .tooltip = tip, .name = name});
  };
  // The button handlers capture their own copy of e, since the reference points into a listing
  // that the next snapshot replaces.
  auto* card =
      ui::card(ui::row({handle,
                        ui::box(ui::icon("file-text", 20, kConsoleGreen),
                                BoxStyle{.color = kConsoleGreen.withOpacityFactor(0.1),
                                         .radius = 10,
                                         .padding = Insets::all(10)}),
                        ui::expanded(ui::column(
                            {ui::text(e.cardTitle(), AppTextStyle::text15SemiBold().textPrimary(),
                                      {.maxLines = 1}),
                             ui::row(chips, {.spacing = 6})},
                            {.spacing = 6})),
                        iconButton(e.isPublished ? "eye" : "eye-off",
                                   e.isPublished ? AppColors::gain() : AppColors::textTertiary(),
                                   e.isPublished ? "Unpublish" : "Publish",
                                   "education-toggle-" + e.id, [this, e] { togglePublish(e); }),
                        iconButton("pencil", kConsoleGreen, "Edit", "education-edit-" + e.id,
                                   [this, e] { showArticleDialog(e); }),
                        iconButton("trash-2", AppColors::loss(), "Delete",
                                   "education-delete-" + e.id, [this, e] { deleteArticle(e); })},
                       {.spacing = 10}),
               {.radius = 12,
                .color = AppColors::card(),
                .padding = Insets::all(12),
                .border = e.isPublished ? Border{1, AppColors::border()}
                                        : Border{1, kDraftAmber.withOpacityFactor(0.5)}});
  // The release handler looks for this prefix, so both strings have to change together.
  card->set_name("education-card-" + e.id);
  return card;
}

// Turns a move into new order values, sent as one batch with a single result. The cards aren't
// moved here; they take their new places when the listener reports the changed documents.
void AdminEducationPage::reorderArticles(std::size_t from, std::size_t to) {
  auto docs = educationDocuments(container_);
  // A second drag is ignored until the running commit answers, because listing_ may still hold the
  // old order that its positions would be computed from.
  if (!docs || reordering_) return;
  std::vector<std::string> ids;
  for (const auto& e : listing_.value().entries) ids.push_back(e.id);
  if (from >= ids.size()) return;
  WriteBatch batch;
  for (const auto& [id, order] : educationReorder(ids, from, to)) {
    batch.update("education/" + id, CloudJson{{"order", order}});
  }
  reordering_ = true;
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  auto alive = lifetime();
  docs->commit(batch, [this, alive, anchor](CloudStatus s) {
    if (!alive.alive()) return;
    reordering_ = false;
    if (!s.ok()) SnackBarExtension::showErrorSnackBar(anchor, "Error: " + s.error().message);
  });
}

void AdminEducationPage::togglePublish(const EducationEntry& e) {
  auto docs = educationDocuments(container_);
  // insert() reports false when the id is already present, so one test both refuses a second
  // action on the article and marks it busy.
  if (!docs || !busy_.insert(e.id).second) return;
  busyVersion_.set(busyVersion_.value() + 1);
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  auto alive = lifetime();
  const std::string id = e.id;
  docs->update("education/" + id, educationToggle(e.isPublished),
               [this, alive, anchor, id](CloudStatus s) {
                 if (!alive.alive()) return;
                 // Cleared on success and failure alike, so the buttons come back after an error.
                 // No success message is given.
                 busy_.erase(id);
                 busyVersion_.set(busyVersion_.value() + 1);
                 if (!s.ok())
                   SnackBarExtension::showErrorSnackBar(anchor, "Error: " + s.error().message);
               });
}

// Asks for confirmation, then removes the document. The article isn't marked busy while the
// question is open, only once the answer is yes.
void AdminEducationPage::deleteArticle(const EducationEntry& e) {
  ui::PageHost* h = host();
  if (h == nullptr || busy_.count(e.id) > 0) return;
  auto alive = lifetime();
  const std::string id = e.id;
  AppDialogs::showDeleteConfirmation(
      h, "Are you sure you want to delete \"" + e.cardTitle() + "\"?", "Delete Article",
      [this, alive, id](bool yes) {
        if (!yes || !alive.alive()) return;
        auto docs = educationDocuments(container_);
        // Tested again because a toggle may have started on this article while the dialog was
        // open.
        if (!docs || !busy_.insert(id).second) return;
        busyVersion_.set(busyVersion_.value() + 1);
        MessageAnchor anchor(static_cast<const ui::Page&>(*this));
        docs->remove("education/" + id, [this, alive, anchor, id](CloudStatus s) {
          if (!alive.alive()) return;
          busy_.erase(id);
          busyVersion_.set(busyVersion_.value() + 1);
          if (!s.ok()) {
            SnackBarExtension::showErrorSnackBar(anchor, "Error: " + s.error().message);
            return;
          }
          SnackBarExtension::showSnackBar(anchor, "Article deleted");
        });
      });
}

// Opens the sheet for a new article when entry is empty, otherwise for editing that one. Both
// cases share the form and differ in the starting values, the labels and the final write.
void AdminEducationPage::showArticleDialog(std::optional<EducationEntry> entry) {
  ui::PageHost* h = host();
  if (h == nullptr || container_ == nullptr) return;
  const EducationForm start = educationFormOf(entry);
  auto sheet = std::make_shared<ArticleSheet>();
  sheet->edit = entry.has_value();
  sheet->id = entry ? entry->id : std::string();
  sheet->title = std::make_shared<TextController>(start.title);
  sheet->content = std::make_shared<TextController>(start.content);
  sheet->imageUrl = std::make_shared<TextController>(start.imageUrl);
  sheet->order = std::make_shared<TextController>(start.order);
  sheet->category.set(start.category);
  sheet->published.set(start.published);
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.maxHeightFactor = 1.0;
  options.color = AppColors::background();
  auto alive = lifetime();
  h->overlay().showSheet(
      [this, alive, sheet](ui::ModalRef ref) -> Gtk::Widget* {
        // The builder must return a widget, so a page that is already gone yields a small gap.
        if (!alive.alive()) return ui::gap(1);
        ui::BuildContext ctx(container_, host(), this, nullptr);
        auto field = [](const std::string& label, std::shared_ptr<TextController> controller,
                        CustomFieldType type, std::optional<double> lines,
                        const std::string& name) {
          CustomFormFieldOptions o;
          o.label = label;
          o.controller = std::move(controller);
          o.type = type;
          o.lines = lines;
          o.name = name;
          o.checkWhileTyping = false;
          return CustomFormField::create(o)->widget();
        };
        // A category outside the known list is shown as no selection, yet sheet->category keeps it
        // until another is picked. Saving without touching the dropdown therefore submits the old
        // value to the form check.
        auto* category = ui::consumer(ctx, [sheet](ui::BuildContext& c) {
          const std::string& chosen = c.watch(sheet->category);
          return customFormDropdown(
              {.label = "Category",
               .value = isEducationCategory(chosen) ? chosen : std::string(),
               .options = educationCategories(),
               .onChanged = [sheet](const std::string& v) { sheet->category.set(v); }});
        });
        auto* publish = ui::consumer(ctx, [sheet](ui::BuildContext& c) {
          // Read afresh on each rebuild, so the tap handler below always flips the state currently
          // shown.
          const bool on = c.watch(sheet->published);
          return ui::tap(
              ui::row(
                  {ui::expanded(ui::text("Published", AppTextStyle::text14Medium().textPrimary())),
                   consoleSwitchTrack(on)}),
              [sheet, on] { sheet->published.set(!on); }, {.name = "education-published"});
        });
        // Checks the form, then sends it as an update or an add. Every early return comes before
        // saving is set, so none of them can leave the button stuck in its loading state.
        auto submit = [this, alive, sheet, ref] {
          if (!alive.alive() || sheet->saving.value()) return;
          EducationForm form{sheet->title->text(),    sheet->content->text(),
                             sheet->category.value(), sheet->imageUrl->text(),
                             sheet->order->text(),    sheet->published.value()};
          MessageAnchor anchor(static_cast<const ui::Page&>(*this));
          if (auto problem = educationFormProblem(form)) {
            SnackBarExtension::showErrorSnackBar(anchor, *problem);
            return;
          }
          auto services = container_->read(cloudServicesProvider);
          if (!services.documents) return;
          // Stays empty when there is no auth service or nobody is signed in; the write goes ahead
          // either way.
          std::string uid;
          if (services.auth) {
            if (auto user = services.auth->currentUser()) uid = user->uid;
          }
          sheet->saving.set(true);
          const bool edit = sheet->edit;
          // Shared by both kinds of write, with an empty error meaning success. It captures the
          // sheet and not the page, so it needs no lifetime test.
          auto finish = [sheet, ref, anchor, edit](std::optional<CloudError> error) {
            sheet->saving.set(false);
            // If the sheet was closed in the meantime, there is nothing left to close and no
            // message is shown.
            if (!ref.isOpen()) return;
            if (error) {
              SnackBarExtension::showErrorSnackBar(anchor, "Error: " + error->message);
              // The sheet stays open after a failure, so the typed text is kept and the save can
              // be tried again.
              return;
            }
            ref.close();
            SnackBarExtension::showSuccessSnackBar(
                anchor, edit ? "Article updated successfully" : "Article created successfully");
          };
          const CloudJson fields = educationWrite(form, !edit, uid);
          if (edit) {
            services.documents->update("education/" + sheet->id, fields, [finish](CloudStatus s) {
              finish(s.ok() ? std::nullopt : std::optional<CloudError>(s.error()));
            });
          } else {
            // Adding yields a new id, but only the outcome is used; the new article reaches the
            // list through the listener.
            services.documents->add("education", fields, [finish](CloudResult<std::string> r) {
              finish(r.ok() ? std::nullopt : std::optional<CloudError>(r.error()));
            });
          }
        };
        auto* button = ui::consumer(ctx, [sheet, submit](ui::BuildContext& c) {
          return customButton({.label = sheet->edit ? "Update Article" : "Create Article",
                               .onPressed = submit,
                               .height = 48,
                               .width = kFullWidth,
                               .labelStyle = AppTextStyle().text16().semiBold().white(),
                               .loading = c.watch(sheet->saving),
                               .name = "education-save"});
        });
        return ui::padding(
            ui::column(
                {ui::row({ui::expanded(ui::text(sheet->edit ? "Edit Article" : "New Article",
                                                AppTextStyle::text18SemiBold().textPrimary())),
                          ui::tap(ui::padding(ui::icon("x", 20, AppColors::textSecondary()),
                                              Insets::all(6)),
                                  [ref] { ref.close(); },
                                  {.tooltip = "Close", .name = "education-sheet-close"})}),
                 field("Title", sheet->title, CustomFieldType::text, std::nullopt,
                       "education-title"),
                 category,
                 field("Content", sheet->content, CustomFieldType::multiline, 8,
                       "education-content"),
                 field("Image URL (optional)", sheet->imageUrl, CustomFieldType::text, std::nullopt,
                       "education-image"),
                 field("Display Order", sheet->order, CustomFieldType::number, std::nullopt,
                       "education-order"),
                 publish, button},
                {.spacing = 14}),
            Insets::only(4, 20, 32, 20));
      },
      options);
}

}  // namespace veltaro
