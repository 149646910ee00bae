#include "app/features/admin/pages/admin_promoter_unlock_page.h"

#include <set>
#include <string>
#include <vector>

#include "app/core/errors/message_exception.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/admin/models/admin_market_data.h"
#include "app/features/admin/pages/admin_data_parts.h"
#include "app/features/brokers/notifiers/promoter_unlock_notifier.h"

namespace veltaro {

namespace {

using admin_data::kGreen;

constexpr PromoterUnlockType kLockInTypes[] = {PromoterUnlockType::promoter,
                                               PromoterUnlockType::mutualFund};
const std::vector<std::string> kLockInLabels = {"Promoter", "Mutual Fund"};

}  // namespace

namespace admin_lock_in {

struct LockInSheet {
  std::optional<PromoterUnlockModel> edited;
  ui::Observable<std::string> symbol;
  ui::Observable<std::string> name;
  std::shared_ptr<TextController> total, locked;
  ui::Observable<std::optional<std::int64_t>> allotment, lockInEnd;
  ui::Observable<int> type{0};
  ui::Observable<bool> saving{false};
  AppForm form;
};

}  // namespace admin_lock_in

namespace {

using admin_lock_in::LockInSheet;

std::int64_t lockInNowMicros() {
  return DateTime::now().microsecondsSinceEpoch;
}

}  // namespace

AdminPromoterUnlockPage::AdminPromoterUnlockPage() = default;
AdminPromoterUnlockPage::~AdminPromoterUnlockPage() = default;

Gtk::Widget* AdminPromoterUnlockPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return listBody(c.watch(promoterUnlockProvider), c.watch(filter_));
  });
  Gtk::Widget* filter = admin_data::filterAction(host(), kLockInLabels, lifetime(),
                                                 [this](int picked) { filter_.set(picked); });
  return ui::box(
      ui::column({customAppBar({.title = "Promoter Unlock", .actions = {filter}}),
                  ui::expanded(admin_data::withAddButton(body, [this] { openSheet(nullptr); }))}),
      BoxStyle{.color = AppColors::background()});
}

bool AdminPromoterUnlockPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(promoterUnlockProvider).refresh();
  return true;
}

Gtk::Widget* AdminPromoterUnlockPage::listBody(const PromoterUnlockNotifier::State& state,
                                               int filter) {
  const auto* all = state.value();
  if (state.hasError() && all == nullptr) {
    return admin_data::loadFailed(errorTextForm(state.error()), false, [this] { refresh(); });
  }
  if (all == nullptr) return admin_data::centredSpinner();
  std::vector<const PromoterUnlockModel*> shown;
  for (const auto& r : *all) {
    if (filter < 0 || r.type == kLockInTypes[filter]) shown.push_back(&r);
  }
  if (shown.empty()) {
    return admin_data::emptyList("inbox", "No Records", "Tap + to add your first entry");
  }
  const std::int64_t now = lockInNowMicros();
  std::vector<Gtk::Widget*> cards;
  for (const PromoterUnlockModel* r : shown) cards.push_back(card(*r, now));
  return admin_data::recordList(cards, [this](std::function<void()> done) {
    if (container_ == nullptr) return done ? done() : void();
    container_->notifier(promoterUnlockProvider).refresh([done] {
      if (done) done();
    });
  });
}

Gtk::Widget* AdminPromoterUnlockPage::card(const PromoterUnlockModel& r, std::int64_t now) {
  const LockInStatus status = lockInStatus(r, now);
  const Color statusColor = status.locked ? admin_data::kAmber : AppColors::gain();
  const bool fund = r.type == PromoterUnlockType::mutualFund;
  auto alive = lifetime();
  Gtk::Widget* menu = admin_data::cardMenu(
      host(), "admin-lockin-menu-" + r.id, alive, [this, r] { openSheet(&r); },
      [this, r] { confirmDelete(r); });
  return admin_data::recordCard(
      {.symbol = r.symbol,
       .badge = admin_data::typeBadge(fund ? "Mutual Fund" : "Promoter",
                                      fund ? admin_data::kPurple : kGreen),
       .name = r.name,
       .menu = menu,
       .strip = {{"Total", r.totalShareDisplay()},
                 {"Locked", r.lockedShareDisplay()},
                 {"Status", status.text, statusColor}},
       .lines = {"Allotment: " + r.allotmentDateDisplay() +
                 "    Lock-In End: " + r.lockInEndDateDisplay()},
       .border = statusColor.withOpacityFactor(0.5)});
}

void AdminPromoterUnlockPage::confirmDelete(const PromoterUnlockModel& r) {
  const std::string id = r.id;
  admin_data::confirmDelete(*this, &deleting_, id, "Delete " + r.symbol + " - " + r.name + "?",
                            [this, id](std::function<void(Outcome<void>)> done) {
                              if (container_ != nullptr)
                                container_->notifier(promoterUnlockProvider).remove(id, done);
                            });
}

void AdminPromoterUnlockPage::openSheet(const PromoterUnlockModel* edited) {
  ui::PageHost* h = host();
  if (h == nullptr || container_ == nullptr) return;
  auto sheet = std::make_shared<LockInSheet>();
  if (edited != nullptr) sheet->edited = *edited;
  const LockInForm form = lockInFormOf(edited, DateTime::now());
  sheet->symbol.set(form.symbol);
  sheet->name.set(form.name);
  sheet->total = std::make_shared<TextController>(form.totalShares);
  sheet->locked = std::make_shared<TextController>(form.lockedShares);
  sheet->allotment.set(form.allotmentDate.microsecondsSinceEpoch);
  sheet->lockInEnd.set(form.lockInEndDate.microsecondsSinceEpoch);
  sheet->type.set(form.type == PromoterUnlockType::mutualFund ? 1 : 0);
  admin_data::showEditorSheet(h, lifetime(), 0.9,
                              [this, sheet](ui::ModalRef ref) { return sheetContent(ref, sheet); });
}

Gtk::Widget* AdminPromoterUnlockPage::sheetContent(ui::ModalRef ref,
                                                   const std::shared_ptr<LockInSheet>& sheet) {
  ui::BuildContext ctx(container_, host(), this, nullptr);
  const bool edit = sheet->edited.has_value();
  sheet->form = AppForm();
  auto field = [sheet](const std::string& label, const std::shared_ptr<TextController>& text) {
    CustomFormFieldOptions o;
    o.label = label;
    o.controller = text;
    o.type = CustomFieldType::number;
    o.name = "admin-lockin-field-" + label;
    o.validators = {[](const std::string& t) { return shareCountCheck(t); }};
    o.checkWhileTyping = false;
    auto f = CustomFormField::create(o);
    sheet->form.add(f);
    return f->widget();
  };
  auto alive = lifetime();
  auto submit = [this, alive, sheet, ref] {
    if (alive.alive()) save(sheet, ref);
  };
  ui::Children parts = {
      admin_data::sheetHeader(edit ? "Edit Entry" : "Add Promoter Unlock", ref),
      ui::divider(),
      admin_data::stockPickerBox(ctx, sheet, &sheet->symbol, &sheet->name, "admin-lockin-stock"),
      ui::text("Type", AppTextStyle::text13Medium().textSecondary()),
      admin_data::choiceChips(ctx, kLockInLabels, &sheet->type, true, "admin-lockin-type"),
      field("Total Shares", sheet->total),
      field("Locked Shares", sheet->locked),
      admin_data::dateBox(ctx, {.label = "Allotment Date",
                                .micros = &sheet->allotment,
                                .first = CalendarDay{2015, 1, 1},
                                .last = CalendarDay{2035, 1, 1},
                                .name = "admin-lockin-allotment"}),
      admin_data::dateBox(ctx, {.label = "Lock-In End Date",
                                .micros = &sheet->lockInEnd,
                                .first = CalendarDay{2015, 1, 1},
                                .last = CalendarDay{2035, 1, 1},
                                .name = "admin-lockin-end"}),
      admin_data::saveButton(ctx, edit ? "Update" : "Add", &sheet->saving, submit,
                             "admin-lockin-save")};
  return ui::padding(ui::column(parts, {.spacing = 14}), Insets::only(4, 20, 32, 20));
}

void AdminPromoterUnlockPage::save(const std::shared_ptr<LockInSheet>& sheet, ui::ModalRef ref) {
  if (sheet->saving.value() || container_ == nullptr) return;
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  if (sheet->symbol.value().empty()) {
    SnackBarExtension::showErrorSnackBar(anchor, "Please select a stock");
    return;
  }
  if (!sheet->form.validate()) return;
  const DateTime now = DateTime::now();
  LockInForm form;
  form.symbol = sheet->symbol.value();
  form.name = sheet->name.value();
  form.totalShares = sheet->total->text();
  form.lockedShares = sheet->locked->text();
  form.allotmentDate =
      DateTime::fromMicros(sheet->allotment.value().value_or(now.microsecondsSinceEpoch));
  form.lockInEndDate =
      DateTime::fromMicros(sheet->lockInEnd.value().value_or(now.microsecondsSinceEpoch));
  form.type = kLockInTypes[sheet->type.value()];
  const bool edit = sheet->edited.has_value();
  PromoterUnlockModel record = lockInRecordFromForm(edit ? &*sheet->edited : nullptr, form, now);
  sheet->saving.set(true);
  auto done = admin_data::afterSave(sheet, &sheet->saving, ref, anchor,
                                    edit ? "Updated successfully" : "Added successfully");
  auto& notifier = container_->notifier(promoterUnlockProvider);
  if (edit) {
    notifier.updateItem(std::move(record), done);
  } else {
    notifier.create(std::move(record), done);
  }
}

}  // namespace veltaro
