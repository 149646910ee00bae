/*
 * Shows one list fed from two sources: the user directory, loaded page by page, and the matches of
 * a search. The status, the cards and the end of the list redraw together on version_ and must
 * agree on which source is shown, a choice that shownUsers makes. The two counts load on their own
 * and redraw on countsVersion_. Replies check that the page is alive; pages are matched by
 * generation and searches by ticket, so late answers can be told apart.
 */
#include "app/features/admin/pages/admin_users_page.h"

#include <chrono>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/keyed_rows.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/admin/widgets/admin_console_widgets.h"
#include "app/features/paper_trading/utils/paper_terminal_texts.h"

namespace veltaro {

namespace {

// Folds a missing container and a missing document service into one null, so each loader has a
// single test to make.
std::shared_ptr<CloudDocuments> directoryDocuments(ProviderContainer* container) {
  return container ? container->read(cloudServicesProvider).documents : nullptr;
}

// The initial is built in every case, as it is also the fallback handed to the network image. Half
// the size as radius makes a circle, and the letter scales along: 44 gives a radius of 22 and a
// text size of 17.6.
Gtk::Widget* userAvatar(const UserModel& user, int size) {
  auto* initial =
      ui::box(ui::center(ui::text(avatarInitial(user.fullName),
                                  AppTextStyle().size(size * 0.4).bold().color(kConsoleGreen))),
              BoxStyle{.color = kConsoleGreen.withOpacityFactor(0.12), .radius = size / 2.0});
  initial = ui::sized(initial, size, size);
  const auto photo = usablePhoto(user.photoUrl);
  if (!photo) return initial;
  return ui::sized(
      ui::networkImage(*photo, initial, {.width = size, .height = size, .radius = size / 2.0}),
      size, size);
}

// The spacer pushes the value to the right edge. An empty icon name leaves the icon out, as the
// UID row does.
Gtk::Widget* userDetailRow(const std::string& icon, const std::string& label, Gtk::Widget* value) {
  ui::Children row;
  if (!icon.empty()) row.push_back(ui::icon(icon, 16, AppColors::textSecondary()));
  row.push_back(ui::text(label, AppTextStyle::text13Regular().textSecondary()));
  row.push_back(ui::spacer());
  row.push_back(value);
  return ui::padding(ui::row(row, {.spacing = 10}), Insets::symmetric(0, 10));
}

}  // namespace

Gtk::Widget* AdminUsersPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The counts have a version of their own, so their arrival does not redraw the list. Until both
  // are known the row takes no space.
  auto* counts = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(countsVersion_);
    if (!counts_) return ui::gap(0);
    return ui::row(
        {ui::expanded(
             consoleFigureCard("users", kConsoleGreen, std::to_string(counts_->total), "Total")),
         ui::expanded(consoleFigureCard("user-plus", AppColors::info(),
                                        "+" + std::to_string(counts_->thisWeek), "This Week"))},
        {.spacing = 12});
  });
  // Each change of the text starts a search. The text itself stays in query_, where Retry reads it
  // again.
  auto* field = customSearch({.hint = "Search by name or email...",
                              .onChanged = [this](const std::string& t) { search(t); },
                              .controller = query_});
  // What the list says (a search under way, a failure, no users), its cards and its end are
  // regions of their own: a key keeps the cards shown until the matches land, and then keeps
  // the card of every account still found.
  auto* status = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(version_);
    return listStatus();
  });
  auto* cards = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(version_);
    return listCards(c);
  });
  auto* end = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(version_);
    return listEnd();
  });
  auto* list = ui::column({status, cards, end});
  auto* scroll = ui::scroll(ui::padding(list, Insets::only(0, 16, 24, 16)));
  // Goes through nearEnd and not straight to loadPage, because the end of a list of matches must
  // not load more of the directory.
  consoleOnNearEnd(scroll, 200, [this, alive = lifetime()](bool scrolled) {
    // A failed page is asked for again only by the user's own scroll (or Retry).
    if (alive.alive() && (scrolled || !accounts_.error)) nearEnd();
  });
  auto* refreshable = ui::refreshable(scroll, [this](std::function<void()> done) { reload(done); });
  return ui::box(
      ui::column({customAppBar({.title = "User Management"}),
                  ui::padding(ui::column({counts, field}, {.spacing = 12}), Insets::all(16)),
                  ui::expanded(refreshable)}),
      BoxStyle{.color = AppColors::background()});
}

void AdminUsersPage::start(ui::BuildContext& /*ctx*/) {
  loadCounts();
  loadPage();
}

bool AdminUsersPage::refresh() {
  reload({});
  return true;
}

// Picks the users the cards show. Null means that listStatus has an error or "No users found" to
// show in their place; an empty list that is not null means accounts are still to come. The
// pointer leads into search_ or accounts_ and holds only until one of them changes, so use it
// within the same redraw.
const std::vector<UserModel>* AdminUsersPage::shownUsers() const {
  // A search under way keeps what was shown before it (the matches of the text before, or the
  // directory) until its own matches land.
  if (search_.searching) return search_.results ? &*search_.results : &accounts_.items;
  // A failed search counts as an error only without earlier matches; with some, those stay on
  // show.
  if (search_.error && !search_.results) return nullptr;
  const bool searching = search_.results.has_value();
  // Both branches are members, so this binds a reference without copying. A branch that made a
  // temporary would leave the returned pointer dangling.
  const auto& shown = searching ? *search_.results : accounts_.items;
  if (!searching && shown.empty() && accounts_.error) return nullptr;
  // An empty directory is final only when nothing is loading and no page is left. For a search,
  // hasMore does not matter: no matches means no users, even if the directory has further pages.
  if (shown.empty() && !accounts_.loading && (searching || !accounts_.hasMore)) return nullptr;
  return &shown;
}

// Tests the same conditions in the same order as shownUsers. A change to one needs the same change
// in the other, or the list could show a message above cards, or neither of them. While a search
// runs, the spinner stands above the cards kept from before.
Gtk::Widget* AdminUsersPage::listStatus() {
  if (search_.searching)
    return ui::padding(ui::center(ui::spinner(28, kConsoleGreen)), Insets::only(0, 0, 16, 0));
  if (search_.error && !search_.results) {
    // Retry searches for what the field holds when it is pressed, which may differ from the text
    // that failed.
    return consoleErrorView("Error: " + *search_.error, false, [this] { search(query_->text()); });
  }
  const bool searching = search_.results.has_value();
  const auto& shown = searching ? *search_.results : accounts_.items;
  if (!searching && shown.empty() && accounts_.error) {
    return consoleErrorView("Error: " + *accounts_.error, accounts_.loading,
                            [this] { loadPage(); });
  }
  if (shown.empty() && !accounts_.loading && (searching || !accounts_.hasMore)) {
    return consoleEmptyView("users", "No users found");
  }
  return ui::gap(0);
}

Gtk::Widget* AdminUsersPage::listCards(ui::BuildContext& c) {
  const std::vector<UserModel>* shown = shownUsers();
  if (shown == nullptr || shown->empty()) return ui::gap(0);
  // The keyed column is held in cards_, and each redraw gives it the new rows; this is what lets
  // the card of an account still listed stay.
  ui::KeyedRows* column = cards_.in(c, [] { return ui::keyedRows({.spacing = 10}); });
  column->setRows(shown->size(), [this, shown](std::size_t i) {
    const UserModel& u = (*shown)[i];
    // The card and the details sheet its tap opens show these; a card kept shows them still.
    const std::string content = u.fullName + '\n' + u.email + '\n' + adminDateText(u.createdAt) +
                                '\n' + usablePhoto(u.photoUrl).value_or("") + '\n' +
                                adminDateText(u.lastLoginAt) + '\n' + u.phoneNumber.value_or("") +
                                (u.isEmailVerified ? "\nverified" : "\n");
    // The user is copied into the build function, as the list it came from may be replaced later.
    // The uid is the key, so two accounts with the same name remain two rows.
    return ui::KeyedRow{
        .key = u.uid, .content = content, .build = [this, u] { return accountCard(u); }};
  });
  return column;
}

// The end belongs to the directory alone: matches are not loaded in pages, and an error or empty
// view already stands for the whole list.
Gtk::Widget* AdminUsersPage::listEnd() {
  if (search_.searching || search_.results || shownUsers() == nullptr) return ui::gap(0);
  Gtk::Widget* end = consoleListEnd(
      accounts_.error ? std::optional<std::string>("Error: " + *accounts_.error) : std::nullopt,
      accounts_.hasMore, [this] { loadPage(); });
  return end != nullptr ? ui::padding(end, Insets::only(10, 0, 0, 0)) : ui::gap(0);
}

// The tap handler holds its own copy of the user, so the details open even after the list has been
// reloaded.
Gtk::Widget* AdminUsersPage::accountCard(const UserModel& user) {
  return ui::card(
      ui::row(
          {userAvatar(user, 44),
           ui::expanded(ui::column(
               {ui::text(user.fullName, AppTextStyle::text15SemiBold().textPrimary(),
                         {.maxLines = 1, .ellipsis = true}),
                ui::text(user.email, AppTextStyle::text13Regular().textSecondary(),
                         {.maxLines = 1, .ellipsis = true}),
                ui::row({ui::icon("calendar", 12, AppColors::textTertiary()),
                         ui::text("Joined " + adminDateText(user.createdAt),
                                  AppTextStyle::text12Regular().color(AppColors::textTertiary()))},
                        {.spacing = 4})},
               {.spacing = 2}))},
          {.spacing = 12}),
      {.radius = 12,
       .color = AppColors::card(),
       .padding = Insets::all(12),
       .border = Border{1, AppColors::border()},
       .onTap = [this, user] { openDetails(user); }});
}

// Asks for two counts at once and publishes them as a pair. If the total of 120 answers first,
// nothing is shown yet; when 7 arrives for the week, the cards read 120 and +7. While the page
// lives, done runs once, after the second count or the first failure.
void AdminUsersPage::loadCounts(std::function<void()> done) {
  auto docs = directoryDocuments(container_);
  if (!docs) return done ? done() : void();
  // The current time in microseconds since the epoch, from which the week's query is built.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  auto alive = lifetime();
  // Shared between the two replies, which outlive this call. An empty optional means not answered
  // yet, which a count of 0 must not be mistaken for.
  auto total = std::make_shared<std::optional<std::int64_t>>();
  auto week = std::make_shared<std::optional<std::int64_t>>();
  auto failed = std::make_shared<bool>(false);
  auto settle = [this, alive, total, week, failed, done] {
    if (!alive.alive()) return;
    if (!*failed && !(*total && *week)) return;  // the other count is on its way
    // After a failure the figures are left alone, so those of an earlier load remain.
    if (!*failed) counts_ = UserCounts{**total, **week};
    countsVersion_.set(countsVersion_.value() + 1);
    if (done) done();
  };
  auto answer = [failed, settle](std::shared_ptr<std::optional<std::int64_t>> into) {
    return [failed, settle, into](CloudResult<std::int64_t> r) {
      // Once one count has failed, settle has already run done; the other reply stops here so that
      // done is not run twice.
      if (*failed) return;
      if (r.ok()) {
        *into = r.value();
      } else {
        // The count cards stay hidden; the list says what failed.
        AppLogger::w("AdminUsersPage: count failed: " + r.error().toString());
        *failed = true;
      }
      settle();
    };
  };
  // Neither request waits for the other, and the answers may come in any order.
  docs->count(Query::collection("users"), answer(total));
  docs->count(usersSinceLastWeekQuery(now), answer(week));
}

void AdminUsersPage::loadPage() {
  auto docs = directoryDocuments(container_);
  // The service is tested before begin(), so a page is not started when there is nothing to ask.
  if (!docs || !accounts_.begin()) return;
  changed();
  // Remembered so that a reply asked for before a reload can be told from one that belongs to the
  // list as it is now.
  const auto generation = accounts_.generation;
  auto alive = lifetime();
  docs->query(usersPageQuery(accounts_.cursor),
              [this, alive, generation](CloudResult<QuerySnapshot> r) {
                if (!alive.alive()) return;
                if (r.ok()) {
                  accounts_.arrived(generation, usersOf(r.value()), r.value(), kUserPageSize);
                } else {
                  accounts_.failed(generation, r.error().message);
                }
                changed();
              });
}

// Runs on every change of the field and on Retry. Without a ticket there is nothing to ask for,
// but the list is still redrawn, since begin() may have changed what it shows.
void AdminUsersPage::search(const std::string& typed) {
  const auto ticket = search_.begin(typed);
  changed();
  auto docs = directoryDocuments(container_);
  if (!ticket || !docs) return;
  auto alive = lifetime();
  // The query does not carry the typed text; applying it to the users that come back is left to
  // search_. The ticket goes along because several searches can be under way while someone types,
  // and an older answer may land last.
  docs->query(usersSearchQuery(), [this, alive, t = *ticket](CloudResult<QuerySnapshot> r) {
    if (!alive.alive()) return;
    if (r.ok()) {
      search_.arrived(t, usersOf(r.value()));
    } else {
      search_.failed(t, r.error().message);
    }
    changed();
  });
}

// Starts again from the first page and drops the matches. The pull's done goes to the counts
// alone, so its spinner may end before the list has arrived, and the list shows its own progress.
void AdminUsersPage::reload(std::function<void()> done) {
  accounts_.reset();
  search_.clearResults();
  changed();
  loadPage();
  loadCounts(std::move(done));
}

// During a search the scroll belongs to the matches, so the directory does not grow unseen behind
// them.
void AdminUsersPage::nearEnd() {
  if (!search_.active()) loadPage();
}

// Does nothing without a host to show the sheet. The sheet's builder captures a copy of the user
// and not the page, so it depends neither on the list nor on the page's fields.
void AdminUsersPage::openDetails(const UserModel& user) {
  ui::PageHost* h = host();
  if (h == nullptr) return;
  ui::SheetOptions options;
  options.color = AppColors::background();
  h->overlay().showSheet(
      [user](ui::ModalRef ref) -> Gtk::Widget* {
        // Makes a new divider at each call, as a GTK widget can have only one parent.
        auto divider = [] { return ui::divider(); };
        ui::Children rows = {userDetailRow("calendar", "Joined",
                                           ui::text(adminDateText(user.createdAt),
                                                    AppTextStyle::text13Medium().textPrimary())),
                             divider(),
                             userDetailRow("clock", "Last Login",
                                           ui::text(adminDateText(user.lastLoginAt),
                                                    AppTextStyle::text13Medium().textPrimary()))};
        // A missing and an empty phone number both leave out the row. Each divider is added just
        // before its row, so leaving one out never puts two lines together.
        if (user.phoneNumber && !user.phoneNumber->empty()) {
          rows.push_back(divider());
          rows.push_back(userDetailRow(
              "phone", "Phone",
              ui::text(*user.phoneNumber, AppTextStyle::text13Medium().textPrimary())));
        }
        rows.push_back(divider());
        rows.push_back(userDetailRow(
            "badge-check", "Email Verified",
            ui::text(user.isEmailVerified ? "Yes" : "No",
                     AppTextStyle::text13SemiBold().color(
                         user.isEmailVerified ? AppColors::gain() : AppColors::loss()))));
        rows.push_back(divider());
        // The UID is cut to one line with an ellipsis, so a long one cannot widen the sheet.
        rows.push_back(userDetailRow("", "UID",
                                     ui::text(user.uid, AppTextStyle::text12Regular().textPrimary(),
                                              {.maxLines = 1, .ellipsis = true})));
        return ui::padding(
            ui::column({ui::row({ui::expanded(ui::text(
                                     "User Details", AppTextStyle::text18SemiBold().textPrimary())),
                                 ui::tap(ui::padding(ui::icon("x", 20, AppColors::textSecondary()),
                                                     Insets::all(6)),
                                         [ref] { ref.close(); },
                                         {.tooltip = "Close", .name = "user-details-close"})}),
                        ui::center(userAvatar(user, 72)),
                        ui::text(user.fullName, AppTextStyle::text16SemiBold().textPrimary(),
                                 {.align = ui::TextAlign::center}),
                        ui::text(user.email, AppTextStyle::text13Regular().textSecondary(),
                                 {.align = ui::TextAlign::center}),
                        ui::card(ui::column(rows, {.spacing = 0}),
                                 {.radius = 12,
                                  .color = AppColors::card(),
                                  .padding = Insets::symmetric(14, 4),
                                  .border = Border{1, AppColors::border()}})},
                       {.spacing = 12}),
            Insets::only(4, 20, 24, 20));
      },
      options);
}

}  // namespace veltaro
