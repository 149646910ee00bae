#include "app/features/admin/pages/admin_ipo_pipeline_page.h"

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
#include "app/features/depository/repositories/ipo_pipeline_repository.h"

namespace veltaro {

namespace {

using admin_data::kGreen;

Color ipoTypeColor(IpoPipelineType type) {
  switch (type) {
    case IpoPipelineType::ipo:
      return kGreen;
    case IpoPipelineType::ipoLocal:
      return AppColors::info();
    case IpoPipelineType::ipoForeignEmployee:
      return admin_data::kPurple;
    case IpoPipelineType::rightShare:
      return admin_data::kAmber;
    case IpoPipelineType::fpo:
      return AppColors::gain();
    case IpoPipelineType::mutualFund:
      return AppColors::loss();
    case IpoPipelineType::debentures:
      return AppColors::textSecondary();
  }
  return kGreen;
}

std::vector<std::string> ipoTypeLabels() {
  std::vector<std::string> labels;
  for (IpoPipelineType t : kIpoPipelineTypes) labels.push_back(ipoPipelineTypeLabel(t));
  return labels;
}

}  // namespace

namespace admin_ipo {

struct IpoSheet {
  std::optional<IpoPipelineModel> edited;
  std::shared_ptr<TextController> symbol, company, sector, units, amount, issuePrice, priceMax,
      issueManager;
  ui::Observable<std::optional<std::int64_t>> application, sebon, opening, closing;
  ui::Observable<int> type{0};
  ui::Observable<std::optional<std::string>> dateProblem;
  ui::Observable<bool> saving{false};
  AppForm form;
};

}  // namespace admin_ipo

namespace {

using admin_ipo::IpoSheet;

}  // namespace

AdminIpoPipelinePage::AdminIpoPipelinePage() = default;
AdminIpoPipelinePage::~AdminIpoPipelinePage() = default;

Gtk::Widget* AdminIpoPipelinePage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return listBody(c.watch(ipoPipelineProvider), c.watch(filter_));
  });
  Gtk::Widget* filter = admin_data::filterAction(host(), ipoTypeLabels(), lifetime(),
                                                 [this](int picked) { filter_.set(picked); });
  return ui::box(
      ui::column({customAppBar({.title = "IPO Pipeline", .actions = {filter}}),
                  ui::expanded(admin_data::withAddButton(body, [this] { openSheet(nullptr); }))}),
      BoxStyle{.color = AppColors::background()});
}

bool AdminIpoPipelinePage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(ipoPipelineProvider).refresh();
  return true;
}

Gtk::Widget* AdminIpoPipelinePage::listBody(const AppState<std::vector<IpoPipelineModel>>& state,
                                            int filter) {
  if (const ApiError* e = state.errorValue()) {
    return admin_data::loadFailed(e->message, false, [this] { refresh(); });
  }
  const auto* all = state.data();
  if (all == nullptr) return admin_data::centredSpinner();
  std::vector<const IpoPipelineModel*> shown;
  for (const auto& r : *all) {
    if (filter < 0 || r.type == kIpoPipelineTypes[filter]) shown.push_back(&r);
  }
  if (shown.empty()) {
    return admin_data::emptyList("inbox", "No Records", "Tap + to add your first entry");
  }
  std::vector<Gtk::Widget*> cards;
  for (const IpoPipelineModel* r : shown) cards.push_back(card(*r));
  return admin_data::recordList(cards, [this](std::function<void()> done) {
    if (!refresh()) return done();
    ui::whenSettled(*container_, ipoPipelineProvider, std::move(done));
  });
}

Gtk::Widget* AdminIpoPipelinePage::card(const IpoPipelineModel& r) {
  auto alive = lifetime();
  Gtk::Widget* menu = admin_data::cardMenu(
      host(), "admin-ipo-menu-" + r.id, alive, [this, r] { openSheet(&r); },
      [this, r] { confirmDelete(r); });
  return admin_data::recordCard(
      {.symbol = r.symbol,
       .badge = admin_data::typeBadge(ipoPipelineTypeLabel(r.type), ipoTypeColor(r.type)),
       .name = r.company,
       .menu = menu,
       .strip = {{"Sector", r.sector},
                 {"Units", r.unitsDisplay()},
                 {"Amount", "Rs " + r.amountDisplay()}},
       .lines = {
           "Application: " + r.applicationDateDisplay() + "    SEBON: " + r.dateOfSebonDisplay(),
           "Issue Manager: " + r.issueManager}});
}

void AdminIpoPipelinePage::confirmDelete(const IpoPipelineModel& r) {
  const std::string id = r.id;
  admin_data::confirmDelete(*this, &deleting_, id, "Delete " + r.symbol + " - " + r.company + "?",
                            [this, id](std::function<void(Outcome<void>)> done) {
                              if (container_ != nullptr)
                                container_->notifier(ipoPipelineProvider).remove(id, done);
                            });
}

void AdminIpoPipelinePage::openSheet(const IpoPipelineModel* edited) {
  ui::PageHost* h = host();
  if (h == nullptr || container_ == nullptr) return;
  auto sheet = std::make_shared<IpoSheet>();
  if (edited != nullptr) sheet->edited = *edited;
  const IpoFormTexts texts = edited ? ipoFormTexts(*edited) : IpoFormTexts{};
  sheet->symbol = std::make_shared<TextController>(texts.symbol);
  sheet->company = std::make_shared<TextController>(texts.company);
  sheet->sector = std::make_shared<TextController>(texts.sector);
  sheet->units = std::make_shared<TextController>(texts.units);
  sheet->amount = std::make_shared<TextController>(texts.amount);
  sheet->issuePrice = std::make_shared<TextController>(texts.issuePrice);
  sheet->priceMax = std::make_shared<TextController>(texts.priceMax);
  sheet->issueManager = std::make_shared<TextController>(texts.issueManager);
  const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
  auto micros = [](const std::optional<DateTime>& d) -> std::optional<std::int64_t> {
    if (!d) return std::nullopt;
    return d->microsecondsSinceEpoch;
  };
  sheet->application.set(edited ? micros(edited->applicationDate).value_or(now) : now);
  sheet->sebon.set(edited ? micros(edited->dateOfSebon).value_or(now) : now);
  if (edited) {
    sheet->opening.set(micros(edited->openingDate));
    sheet->closing.set(micros(edited->closingDate));
    for (std::size_t i = 0; i < std::size(kIpoPipelineTypes); ++i)
      if (kIpoPipelineTypes[i] == edited->type) sheet->type.set(static_cast<int>(i));
  }
  admin_data::showEditorSheet(h, lifetime(), 0.9,
                              [this, sheet](ui::ModalRef ref) { return sheetContent(ref, sheet); });
}

Gtk::Widget* AdminIpoPipelinePage::sheetContent(ui::ModalRef ref,
                                                const std::shared_ptr<IpoSheet>& sheet) {
  ui::BuildContext ctx(container_, host(), this, nullptr);
  const bool edit = sheet->edited.has_value();
  sheet->form = AppForm();
  auto field = [sheet](const std::string& label, const std::shared_ptr<TextController>& text,
                       CustomFieldType type, FieldValidator check) {
    CustomFormFieldOptions o;
    o.label = label;
    o.controller = text;
    o.type = type;
    o.name = "admin-ipo-field-" + label;
    if (check) o.validators = {std::move(check)};
    o.checkWhileTyping = false;
    auto f = CustomFormField::create(o);
    sheet->form.add(f);
    return f->widget();
  };
  auto required = [](const std::string& t) -> std::optional<std::string> {
    if (t.empty()) return std::string("Required");
    return std::nullopt;
  };
  auto clearProblem = [sheet] { sheet->dateProblem.set(std::nullopt); };
  auto alive = lifetime();
  auto submit = [this, alive, sheet, ref] {
    if (alive.alive()) save(sheet, ref);
  };
  ui::Children parts = {
      admin_data::sheetHeader(edit ? "Edit Entry" : "Add IPO Pipeline Entry", ref),
      ui::divider(),
      ui::text("Type", AppTextStyle::text13Medium().textSecondary()),
      admin_data::choiceChips(ctx, ipoTypeLabels(), &sheet->type, false, "admin-ipo-type"),
      field("Symbol", sheet->symbol, CustomFieldType::text, required),
      field("Company", sheet->company, CustomFieldType::text, required),
      field("Sector", sheet->sector, CustomFieldType::text, required),
      field("Units", sheet->units, CustomFieldType::number,
            [](const std::string& t) { return shareCountCheck(t); }),
      field("Amount (Rs)", sheet->amount, CustomFieldType::decimal,
            [](const std::string& t) { return ipoAmountCheck(t, true); }),
      field("Issue Price (Rs, optional)", sheet->issuePrice, CustomFieldType::decimal,
            [](const std::string& t) { return ipoAmountCheck(t, false); }),
      field("Price Max (Rs, optional)", sheet->priceMax, CustomFieldType::decimal,
            [](const std::string& t) { return ipoAmountCheck(t, false); }),
      field("Issue Manager", sheet->issueManager, CustomFieldType::text, required),
      admin_data::dateBox(ctx, {.label = "Application Date",
                                .micros = &sheet->application,
                                .first = CalendarDay{2015, 1, 1},
                                .last = CalendarDay{2035, 1, 1},
                                .name = "admin-ipo-application"}),
      admin_data::dateBox(ctx, {.label = "Date of SEBON",
                                .micros = &sheet->sebon,
                                .first = CalendarDay{2015, 1, 1},
                                .last = CalendarDay{2035, 1, 1},
                                .name = "admin-ipo-sebon"}),
      admin_data::dateBox(ctx, {.label = "Opening Date (optional)",
                                .micros = &sheet->opening,
                                .first = CalendarDay{2015, 1, 1},
                                .last = CalendarDay{2035, 1, 1},
                                .optional = true,
                                .onChange = clearProblem,
                                .name = "admin-ipo-opening"}),
      admin_data::dateBox(ctx, {.label = "Closing Date (optional)",
                                .micros = &sheet->closing,
                                .first = CalendarDay{2015, 1, 1},
                                .last = CalendarDay{2035, 1, 1},
                                .optional = true,
                                .onChange = clearProblem,
                                .name = "admin-ipo-closing"}),
      ui::consumer(ctx,
                   [sheet](ui::BuildContext& c) -> Gtk::Widget* {
                     const auto& problem = c.watch(sheet->dateProblem);
                     if (!problem) return ui::gap(0);
                     return ui::text(*problem,
                                     AppTextStyle::text13Regular().color(AppColors::loss()));
                   }),
      admin_data::saveButton(ctx, edit ? "Update" : "Add", &sheet->saving, submit,
                             "admin-ipo-save")};
  return ui::padding(ui::column(parts, {.spacing = 14}), Insets::only(4, 20, 32, 20));
}

void AdminIpoPipelinePage::save(const std::shared_ptr<IpoSheet>& sheet, ui::ModalRef ref) {
  if (sheet->saving.value() || container_ == nullptr) return;
  if (!sheet->form.validate()) return;
  auto day = [](const ui::Observable<std::optional<std::int64_t>>& o) -> std::optional<DateTime> {
    if (!o.value()) return std::nullopt;
    return DateTime::fromMicros(*o.value());
  };
  const DateTime now = DateTime::now();
  const IpoFormDates dates{day(sheet->application).value_or(now), day(sheet->sebon).value_or(now),
                           day(sheet->opening), day(sheet->closing)};
  if (auto problem = ipoDateProblem(dates)) {
    sheet->dateProblem.set(problem);
    return;
  }
  const IpoFormTexts texts{sheet->symbol->text(),   sheet->company->text(),
                           sheet->sector->text(),   sheet->units->text(),
                           sheet->amount->text(),   sheet->issuePrice->text(),
                           sheet->priceMax->text(), sheet->issueManager->text()};
  const bool edit = sheet->edited.has_value();
  const IpoPipelineModel record = ipoRecordFromForm(edit ? &*sheet->edited : nullptr, texts, dates,
                                                    kIpoPipelineTypes[sheet->type.value()], now);
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  sheet->saving.set(true);
  auto done = admin_data::afterSave(sheet, &sheet->saving, ref, anchor,
                                    edit ? "Updated successfully" : "Added successfully");
  auto& notifier = container_->notifier(ipoPipelineProvider);
  if (edit) {
    notifier.updateItem(record, done);
  } else {
    notifier.create(record, [done](Outcome<IpoPipelineModel> r) {
      done(r.ok() ? Outcome<void>::success() : Outcome<void>::failure(r.error()));
    });
  }
}

}  // namespace veltaro
