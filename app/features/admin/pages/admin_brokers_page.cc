/*
 * Shows the brokers held by adminBrokersProvider and lets the operator add, edit, delete and
 * rearrange them. buildPhone watches the provider's state and the reorder flag together, so a
 * change in either rebuilds the body through listBody, which picks the cards or the draggable
 * rows. Dragging changes only working_, a local copy, until saveOrder hands it to the repository.
 * The form keeps its texts and its saving flag in a BrokerSheet shared by its callbacks, apart
 * from the page. Answers that arrive later check the page's lifetime token or the sheet's ref
 * before they touch either.
 */
#include "app/features/admin/pages/admin_brokers_page.h"

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/gesturedrag.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page_host.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/admin/models/admin_market_data.h"
#include "app/features/admin/notifiers/admin_market_data_notifiers.h"
#include "app/features/admin/pages/admin_data_parts.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

namespace {

using admin_data::kGreen;

// Takes a position counted from 0 and shows it counted from 1, so position 0 reads "1". The label
// is handed out through `label` so that the reorder list can renumber its rows in place instead of
// rebuilding them.
Gtk::Widget* positionBadge(std::size_t position, Gtk::Label** label = nullptr) {
  Gtk::Label* text =
      ui::text(std::to_string(position + 1), AppTextStyle::text13SemiBold().color(kGreen));
  if (label != nullptr) *label = text;
  return ui::sized(
      ui::box(ui::center(text), BoxStyle{.color = kGreen.withOpacityFactor(0.12), .radius = 8}), 36,
      36);
}

}  // namespace

namespace admin_brokers {

// State of one open form. An empty `edited` means a new broker; otherwise its id goes into the
// saved record. The sheet's callbacks share ownership, so the texts and the flag last as long as
// one of them is held.
struct BrokerSheet {
  std::optional<BrokerModel> edited;
  std::shared_ptr<TextController> name, code, email, phone, address, website;
  ui::Observable<bool> saving{false};
};

// The rows of the reorder list while a drag moves one of them: the widgets in their shown
// order, each one's position badge, and the drag under way.
struct ReorderDrag {
  Gtk::Box* box = nullptr;
  // Moved in step with `badges` and the page's working_, so one index means the same broker in all
  // three.
  std::vector<Gtk::Widget*> rows;
  std::vector<Gtk::Label*> badges;  // by row, in the rows' order
  Glib::RefPtr<Gtk::GestureDrag> gesture;
  // It is -1 while no row is held, and drag updates are ignored then.
  int current = -1;  // the dragged row's position now
  // Where the press began, in the list's coordinates; the gesture reports later positions as
  // offsets from it.
  double startY = 0;
  // The row raised or lowered now, and how far (0 to 1, in eighths).
  Gtk::Widget* lifted = nullptr;
  double lift = 0;
  // One tween serves all the rows, so only one row can be moving at a time.
  ui::Tween tween;
};

}  // namespace admin_brokers

namespace {

using admin_brokers::ReorderDrag;

// Moves `row` from its lift now to `to` over the lift's time; a row still lowering from the
// last drop comes down at once.
void liftRow(ReorderDrag& d, Gtk::Widget* row, double to) {
  // The tween stops before the old row is restyled, because its callback would otherwise go on
  // writing `lift` and the old row's look while the new row rises from 0.
  if (d.lifted != nullptr && d.lifted != row) {
    d.tween.stop();
    ui::restyled(d.lifted, adminReorderRowLook(0));
    d.lift = 0;
  }
  d.lifted = row;
  // Starting from the present lift avoids a jump when a row is dropped early: let go at 0.5, it
  // sinks from 0.5 and not from 1.
  const double from = d.lift;
  // The tween is a member of the struct its callback changes, so the callback holds a plain
  // pointer; a shared one would let the struct keep itself alive.
  ReorderDrag* dp = &d;
  d.tween.start(*row, kReorderLiftMs, Curve::easeInOut, [dp, row, from, to](double v) {
    // Rounding to eighths limits the looks a row can take to nine. A raise from 0 to 1 at v = 0.4
    // gives 3.2 eighths, rounded to 3, so lift is 0.375.
    dp->lift = std::round((from + (to - from) * v) * 8) / 8;
    ui::restyled(row, adminReorderRowLook(dp->lift));
  });
}

}  // namespace

AdminBrokersPage::AdminBrokersPage() = default;
AdminBrokersPage::~AdminBrokersPage() = default;

Gtk::Widget* AdminBrokersPage::buildPhone(ui::BuildContext& ctx) {
  // Kept for the work done outside a build, such as saving and deleting; those methods return
  // early while it is null.
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) {
    const auto& state = c.watch(adminBrokersProvider);
    const bool reorder = c.watch(reorder_);
    return listBody(c, state, reorder);
  });
  return ui::box(ui::column({customAppBar({.title = "Manage Brokers"}),
                             ui::expanded(admin_data::withAddButton(
                                 body, [this] { openForm(std::nullopt); }))}),
                 BoxStyle{.color = AppColors::background()});
}

// Returns false before the first build, when there is no container to ask. The Retry button of the
// failed state comes through here too.
bool AdminBrokersPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(adminBrokersProvider).retry();
  return true;
}

Gtk::Widget* AdminBrokersPage::listBody(ui::BuildContext& c,
                                        const AdminBrokersNotifier::State& state, bool reorder) {
  const auto* rows = state.value();
  // An error takes over the page only when there are no rows to show; with an earlier list at
  // hand, that list stays on screen.
  if (state.hasError() && rows == nullptr) {
    return admin_data::loadFailed(describeError(state.error()), state.isRetrying(),
                                  [this] { refresh(); });
  }
  if (rows == nullptr) return admin_data::centredSpinner();
  // The operator's arrangement survives the list's updates while reorder mode is on.
  if (!reorder) working_ = *rows;
  // In reorder mode an empty list still gets the header, because Cancel is in it and the operator
  // needs a way out of the mode.
  if (rows->empty() && !reorder) {
    return admin_data::emptyList("building-2", "No brokers added yet",
                                 "Tap + to add your first broker");
  }
  // The count follows the provider's rows in both modes, while the reorder list is drawn from
  // working_.
  ui::Children header = {ui::expanded(ui::text(std::to_string(rows->size()) + " Brokers",
                                               AppTextStyle::text16SemiBold().textPrimary()))};
  if (reorder) {
    // Cancel only clears the flag. The rebuild that follows copies the provider's rows over
    // working_, and that is what discards the dragged order.
    header.push_back(
        ui::tap(ui::padding(ui::text("Cancel", AppTextStyle::text14Medium().textSecondary()),
                            Insets::symmetric(10, 6)),
                [this] { reorder_.set(false); }, {.name = "admin-reorder-cancel"}));
    header.push_back(ui::tap(
        ui::box(ui::row({ui::icon("check", 16, Color::hex(0xFFFFFF)),
                         ui::text("Save Order", AppTextStyle::text13SemiBold().white())},
                        {.spacing = 6}),
                BoxStyle{.color = kGreen, .radius = 8, .padding = Insets::symmetric(12, 8)}),
        [this] { saveOrder(); }, {.name = "admin-save-order"}));
  } else {
    header.push_back(
        ui::tap(ui::box(ui::row({ui::icon("grip-vertical", 16, kGreen),
                                 ui::text("Reorder", AppTextStyle::text13SemiBold().color(kGreen))},
                                {.spacing = 6}),
                        BoxStyle{.color = kGreen.withOpacityFactor(0.1),
                                 .radius = 8,
                                 .padding = Insets::symmetric(12, 8)}),
                [this] { reorder_.set(true); }, {.name = "admin-reorder"}));
  }
  // Drag state is kept only in reorder mode; reorderList makes a new one each time it builds.
  if (!reorder) drag_.reset();
  Gtk::Widget* list = reorder ? reorderList() : normalList(c, *rows);
  // The 88 of padding equals the add button with its margins (56 + 2 x 16), so the last card can
  // be scrolled clear of the button lying over the list.
  return ui::column({ui::padding(ui::row(header, {.spacing = 8}), Insets::symmetric(16, 12)),
                     ui::expanded(ui::scroll(ui::padding(list, Insets::only(0, 16, 88, 16))))});
}

Gtk::Widget* AdminBrokersPage::normalList(ui::BuildContext& c,
                                          const std::vector<BrokerModel>& rows) {
  ui::Children cards;
  // The badge number comes from the place in the list, not from a field of the broker.
  for (std::size_t i = 0; i < rows.size(); ++i) cards.push_back(brokerCard(c, rows[i], i));
  return ui::column(cards, {.spacing = 10});
}

Gtk::Widget* AdminBrokersPage::brokerCard(ui::BuildContext& /*c*/, const BrokerModel& b,
                                          std::size_t position) {
  ui::Children lines = {ui::text(b.name, AppTextStyle::text15SemiBold().textPrimary(),
                                 {.maxLines = 1, .wrap = false})};
  if (!b.brokerCode.empty()) {
    lines.push_back(ui::row(
        {ui::box(ui::text("Code: " + b.brokerCode, AppTextStyle::text11Medium().color(kGreen)),
                 BoxStyle{.color = kGreen.withOpacityFactor(0.1),
                          .radius = 4,
                          .padding = Insets::symmetric(6, 2)}),
         ui::spacer()}));
  }
  lines.push_back(ui::text(b.email, AppTextStyle::text13Regular().textSecondary(),
                           {.maxLines = 1, .wrap = false}));
  lines.push_back(ui::text(b.phone, AppTextStyle::text13Regular().textSecondary()));
  // Used only in widget names; a broker without an id gets an empty ending.
  const std::string key = b.id.value_or("");
  ui::Children parts = {positionBadge(position), ui::expanded(ui::column(lines, {.spacing = 3}))};
  if (!b.website.empty()) {
    parts.push_back(iconButton("globe", AppColors::info(), "Open website",
                               "admin-broker-web-" + key,
                               [website = b.website] { openWebsite(website); }));
  }
  // The handlers hold a copy of the broker, because `b` refers to a row of the provider's state,
  // which may have been replaced by the time of the tap.
  parts.push_back(iconButton("pencil", AppColors::textSecondary(), "Edit",
                             "admin-broker-edit-" + key, [this, b] { openForm(b); }));
  parts.push_back(iconButton("trash-2", AppColors::loss(), "Delete", "admin-broker-delete-" + key,
                             [this, b] { confirmDelete(b); }));
  return ui::card(ui::row(parts, {.spacing = 12}),
                  {.radius = 12, .color = AppColors::card(), .padding = Insets::all(12)});
}

Gtk::Widget* AdminBrokersPage::iconButton(const std::string& icon, Color color,
                                          const std::string& tip, const std::string& name,
                                          std::function<void()> onTap) {
  return ui::tap(ui::padding(ui::icon(icon, 18, color), Insets::all(6)), std::move(onTap),
                 {.tooltip = tip, .name = name});
}

void AdminBrokersPage::openWebsite(const std::string& website) {
  // Only an address that opens as a web page leaves the app.
  if (auto link = brokerWebsiteLink(website))
    safeLaunchUrl(*link, {}, {}, std::nullopt, LaunchMode::externalApplication);
}

// Builds the rows from working_, so a rebuild during the mode shows the arrangement reached so
// far. The gesture's begin picks a row, its updates move that row and its end lets it go.
Gtk::Widget* AdminBrokersPage::reorderList() {
  auto drag = std::make_shared<ReorderDrag>();
  // The page owns the drag state after this method returns; the gesture's callbacks hold only a
  // plain pointer, since the gesture is itself a member of that state.
  drag_ = drag;
  drag->box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  for (std::size_t i = 0; i < working_.size(); ++i) {
    const BrokerModel& b = working_[i];
    Gtk::Label* badge = nullptr;
    ui::Children parts = {ui::icon("grip-vertical", 18, AppColors::textTertiary()),
                          positionBadge(i, &badge)};
    ui::Children lines = {ui::text(b.name, AppTextStyle::text14SemiBold().textPrimary(),
                                   {.maxLines = 1, .wrap = false})};
    if (b.id) {
      lines.push_back(ui::text("Code: " + *b.id, AppTextStyle::text12Regular().textSecondary()));
    }
    parts.push_back(ui::expanded(ui::column(lines, {.spacing = 2})));
    Gtk::Widget* row = ui::box(ui::row(parts, {.spacing = 12}), adminReorderRowLook(0));
    // The index stands in for a missing id, so that rows without one still get different names.
    row->set_name("admin-reorder-row-" + b.id.value_or(std::to_string(i)));
    drag->rows.push_back(row);
    drag->badges.push_back(badge);
    drag->box->pack_start(*row, Gtk::PACK_SHRINK);
  }
  drag->box->show();
  // A Gtk::Box has no window of its own to receive pointer events, so an event box around it takes
  // them for the whole list. Its coordinates are the ones rowAt works in.
  auto* area = Gtk::make_managed<Gtk::EventBox>();
  area->set_name("admin-reorder-list");
  area->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON_MOTION_MASK |
                   Gdk::POINTER_MOTION_MASK);
  area->add(*drag->box);
  area->show();
  drag->gesture = Gtk::GestureDrag::create(*area);
  drag->gesture->set_button(GDK_BUTTON_PRIMARY);
  ReorderDrag* d = drag.get();
  drag->gesture->signal_drag_begin().connect([d, area](double, double y) {
    d->startY = y;
    // A press below the last row picks the last row, as rowAt clamps; only an empty list leaves -1
    // here.
    d->current = rowAt(*d, *area, y);
    if (d->current >= 0) liftRow(*d, d->rows[d->current], 1);
  });
  drag->gesture->signal_drag_update().connect([this, d, area](double, double dy) {
    if (d->current < 0) return;
    // A press at y = 30 that has moved by 70 looks for the row at 100. Nothing changes until the
    // pointer reaches another row.
    const int target = rowAt(*d, *area, d->startY + dy);
    if (target < 0 || target == d->current) return;
    // The same move is applied to all three lists to keep their indexes aligned. Dragging A from 0
    // to 2 in A, B, C gives B, C, A.
    moveListItem(working_, static_cast<std::size_t>(d->current), static_cast<std::size_t>(target));
    moveListItem(d->rows, static_cast<std::size_t>(d->current), static_cast<std::size_t>(target));
    moveListItem(d->badges, static_cast<std::size_t>(d->current), static_cast<std::size_t>(target));
    // Comes after the moves above, so rows[target] is already the dragged row and the box puts it
    // at the same index.
    d->box->reorder_child(*d->rows[target], target);
    // Badges travel with their rows, so every one is rewritten by place: B, C, A read 1, 2, 3
    // again.
    for (std::size_t i = 0; i < d->badges.size(); ++i)
      d->badges[i]->set_text(std::to_string(i + 1));
    d->current = target;
  });
  drag->gesture->signal_drag_end().connect([d](double, double) {
    // The row is lowered before `current` is reset, as the index is needed to find it. A drop
    // saves nothing; the order waits in working_ for Save Order.
    if (d->current >= 0) liftRow(*d, d->rows[d->current], 0);
    d->current = -1;
  });
  return area;
}

int AdminBrokersPage::rowAt(const ReorderDrag& d, Gtk::Widget& area, double y) {
  if (d.rows.empty()) return -1;
  // Compares bottom edges only, so the gap above a row counts as that row. With rows 50 high and 8
  // apart, y = 54 is past the first (0 to 50) but above the second's end at 108, which gives 1.
  for (std::size_t i = 0; i < d.rows.size(); ++i) {
    int top = 0;
    int left = 0;
    // Asked afresh on each call, because the rows change places during a drag.
    d.rows[i]->translate_coordinates(area, 0, 0, left, top);
    if (y < top + d.rows[i]->get_allocated_height()) return static_cast<int>(i);
  }
  return static_cast<int>(d.rows.size()) - 1;
}

void AdminBrokersPage::saveOrder() {
  if (container_ == nullptr || savingOrder_) return;
  // Set before the request, so a second press returns at the check above until the answer clears
  // it.
  savingOrder_ = true;
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  auto alive = lifetime();
  container_->read(stockRepositoryProvider)
      ->reorderBrokers(working_, [this, alive, anchor](CloudStatus status) {
        // Has to come before any member is touched, since the answer may arrive after the page is
        // gone.
        if (!alive.alive()) return;
        savingOrder_ = false;
        // A failure leaves reorder mode on and working_ as it was, so the operator can press Save
        // Order again without dragging anew.
        if (!status.ok()) {
          SnackBarExtension::showErrorSnackBar(anchor,
                                               "Error saving order: " + status.error().message);
          return;
        }
        reorder_.set(false);
        SnackBarExtension::showSuccessSnackBar(anchor, "Order saved successfully");
      });
}

void AdminBrokersPage::confirmDelete(const BrokerModel& b) {
  ui::PageHost* h = host();
  // A broker without an id cannot be named to the repository, so it gets no dialog; nor does one
  // whose delete is still running.
  if (h == nullptr || !b.id || deleting_.count(*b.id) > 0) return;
  auto alive = lifetime();
  const std::string id = *b.id;
  AppDialogs::showDeleteConfirmation(
      h, "Are you sure you want to delete \"" + b.name + "\"?", "Delete Broker",
      [this, alive, id](bool yes) {
        // The check is repeated on confirmation because two dialogs for one broker may have been
        // opened; insert succeeds only for the first, and the second stops here.
        if (!yes || !alive.alive() || container_ == nullptr || !deleting_.insert(id).second) return;
        MessageAnchor anchor(static_cast<const ui::Page&>(*this));
        container_->read(stockRepositoryProvider)
            ->deleteBroker(id, [this, alive, anchor, id](CloudStatus status) {
              if (!alive.alive()) return;
              // Cleared on success and failure alike, so a failed delete can be tried again.
              deleting_.erase(id);
              if (!status.ok()) {
                SnackBarExtension::showErrorSnackBar(
                    anchor, "Error deleting broker: " + status.error().message);
                return;
              }
              SnackBarExtension::showSnackBar(anchor, "Broker deleted");
            });
      });
}

// An empty `edited` opens a blank form. Otherwise the controllers start with the broker's texts,
// and the list's record stays unchanged while the operator types.
void AdminBrokersPage::openForm(std::optional<BrokerModel> edited) {
  ui::PageHost* h = host();
  if (h == nullptr || container_ == nullptr) return;
  auto sheet = std::make_shared<BrokerSheet>();
  sheet->edited = edited;
  const BrokerModel start = edited.value_or(BrokerModel{});
  sheet->name = std::make_shared<TextController>(start.name);
  sheet->code = std::make_shared<TextController>(start.brokerCode);
  sheet->email = std::make_shared<TextController>(start.email);
  sheet->phone = std::make_shared<TextController>(start.phone);
  sheet->address = std::make_shared<TextController>(start.address);
  sheet->website = std::make_shared<TextController>(start.website);
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.maxHeightFactor = 1.0;
  options.color = AppColors::background();
  auto alive = lifetime();
  h->overlay().showSheet(
      [this, alive, sheet](ui::ModalRef ref) -> Gtk::Widget* {
        // formContent uses the page, so a builder that runs after the page is gone returns a bare
        // gap instead.
        if (!alive.alive()) return ui::gap(1);
        return formContent(ref, sheet);
      },
      options);
}

Gtk::Widget* AdminBrokersPage::formContent(ui::ModalRef ref,
                                           const std::shared_ptr<BrokerSheet>& sheet) {
  const bool edit = sheet->edited.has_value();
  // The sheet is built outside buildPhone, so it makes its own context from the stored container
  // and the page's host.
  ui::BuildContext ctx(container_, host(), this, nullptr);
  auto field = [](const std::string& label, const std::string& hint,
                  const std::shared_ptr<TextController>& controller, CustomFieldType type,
                  std::optional<double> lines = std::nullopt) {
    CustomFormFieldOptions o;
    o.label = label;
    o.hint = hint;
    o.controller = controller;
    o.type = type;
    o.lines = lines;
    // The widget name carries the label as written, star included: "admin-broker-field-Email *".
    o.name = "admin-broker-field-" + label;
    o.checkWhileTyping = false;
    return CustomFormField::create(o)->widget();
  };
  auto submit = [this, alive = lifetime(), sheet, ref] {
    if (alive.alive()) saveForm(sheet, ref);
  };
  ui::Children parts = {
      admin_data::sheetHeader(edit ? "Edit Broker" : "Add Broker", ref),
      field("Broker Name *", "", sheet->name, CustomFieldType::text),
      field("Broker Code/Number", "e.g., 1, 2, 3...", sheet->code, CustomFieldType::text),
      field("Email *", "", sheet->email, CustomFieldType::email),
      field("Phone *", "", sheet->phone, CustomFieldType::text),
      field("Address", "", sheet->address, CustomFieldType::multiline, 2),
      field("Website URL", "https://www.example-securities.com.np", sheet->website,
            CustomFieldType::text),
      admin_data::saveButton(ctx, edit ? "Update Broker" : "Add Broker", &sheet->saving, submit,
                             "admin-broker-save")};
  return ui::padding(ui::column(parts, {.spacing = 14}), Insets::only(12, 20, 28, 20));
}

void AdminBrokersPage::saveForm(const std::shared_ptr<BrokerSheet>& sheet, ui::ModalRef ref) {
  if (sheet->saving.value() || container_ == nullptr) return;
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  const BrokerFormTexts texts{sheet->name->text(),  sheet->code->text(),    sheet->email->text(),
                              sheet->phone->text(), sheet->address->text(), sheet->website->text()};
  // Both checks run before `saving` is set, so a refused form keeps a usable button. Missing
  // required fields are reported first, and one message is shown per press.
  if (!brokerRequiredFilled(texts)) {
    SnackBarExtension::showErrorSnackBar(anchor, "Please fill all required fields");
    return;
  }
  if (auto problem = brokerWebsiteProblem(texts.website)) {
    SnackBarExtension::showErrorSnackBar(anchor, *problem);
    return;
  }
  const bool edit = sheet->edited.has_value();
  // The record is built from the texts; an edit passes on the broker's id, while a new one has
  // none.
  const BrokerModel record = brokerFromForm(edit ? sheet->edited->id : std::nullopt, texts);
  sheet->saving.set(true);
  // Captures the sheet, its ref and the anchor but not the page, so it reads no page member when
  // the answer comes. On failure the sheet stays open with the typed texts.
  auto done = [sheet, ref, anchor, edit](CloudStatus status) {
    // A sheet closed meanwhile shows nothing.
    if (!ref.isOpen()) return;
    sheet->saving.set(false);
    if (!status.ok()) {
      SnackBarExtension::showErrorSnackBar(anchor, "Error: " + status.error().message);
      return;
    }
    ref.close();
    SnackBarExtension::showSuccessSnackBar(
        anchor, edit ? "Broker updated successfully" : "Broker added successfully");
  };
  auto repo = container_->read(stockRepositoryProvider);
  if (edit) {
    repo->updateBroker(record, done);
  } else {
    repo->addBroker(record, done);
  }
}

BoxStyle adminReorderRowLook(double lift) {
  BoxStyle look{.color = AppColors::card(),
                .radius = 10,
                .padding = Insets::symmetric(12, 10),
                .border = Border{1, AppColors::border()}};
  // At rest there is no shadow at all. Above 0 the colour's opacity and both lengths grow with the
  // lift: at 0.5 the lengths are 1.5 and 3.
  if (lift > 0) {
    look.shadows = {
        Shadow{Color::argb(0x38000000).withOpacityFactor(lift), 0, 3 * lift, 6 * lift, 0}};
  }
  return look;
}

}  // namespace veltaro
