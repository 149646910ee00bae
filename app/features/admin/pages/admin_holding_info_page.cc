#include "app/features/admin/pages/admin_holding_info_page.h"

#include <gtkmm/grid.h>

#include <algorithm>
#include <cctype>
#include <map>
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
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/admin/models/admin_market_data.h"
#include "app/features/admin/notifiers/admin_market_data_notifiers.h"
#include "app/features/admin/pages/admin_data_parts.h"
#include "app/features/brokers/repositories/holding_info_repository.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

using admin_data::kAmber;
using admin_data::kGreen;

std::string holdingLower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

namespace admin_holding {

struct HoldingRowView {
  std::string symbol;
  std::string name;
  StoredHolding holding;
  bool operator==(const HoldingRowView&) const = default;
};

// What the list shows: the stock list's state with the stored holdings laid over it.
struct HoldingListView {
  enum class Mode { loading, failed, rows };
  Mode mode = Mode::loading;
  std::string error;
  bool retrying = false;
  bool holdingsFailed = false;  // the retry is the stored holdings' one
  std::vector<HoldingRowView> rows;
  bool operator==(const HoldingListView&) const = default;
};

struct HoldingSheet {
  std::string symbol;
  bool hasInfo = false;
  std::shared_ptr<TextController> publicShares, publicPercent, promoterShares, promoterPercent;
  ui::Observable<std::optional<std::int64_t>> listed;
  ui::Observable<std::optional<std::int64_t>> unlocking;
  ui::Observable<bool> saving{false};
  bool linking = false;  // a linked percentage is being written
  AppForm form;
};

}  // namespace admin_holding

namespace {

using admin_holding::HoldingListView;
using admin_holding::HoldingRowView;
using admin_holding::HoldingSheet;

// The widgets of one list row, bound again as the list scrolls.
struct AdminHoldingRowParts {
  std::size_t index = 0;
  Gtk::Widget* surface = nullptr;
  Gtk::Widget* bar = nullptr;
  Gtk::Label* symbol = nullptr;
  Gtk::Label* name = nullptr;
  Gtk::Widget* held = nullptr;
  Gtk::Label* publicPercent = nullptr;
  Gtk::Label* promoterPercent = nullptr;
  Gtk::Widget* add = nullptr;
};

BoxStyle holdingRowLook(std::size_t index) {
  return BoxStyle{.color = index % 2 == 0 ? AppColors::card() : AppColors::container(),
                  .padding = Insets::symmetric(16, 10)};
}

}  // namespace

AdminHoldingInfoPage::AdminHoldingInfoPage() = default;
AdminHoldingInfoPage::~AdminHoldingInfoPage() = default;

Gtk::Widget* AdminHoldingInfoPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* search =
      customSearch({.hint = "Search stocks...",
                    .onChanged =
                        [this](const std::string& text) {
                          std::string q = text;
                          const auto first = q.find_first_not_of(" \t");
                          q = first == std::string::npos
                                  ? ""
                                  : q.substr(first, q.find_last_not_of(" \t") - first + 1);
                          query_.set(holdingLower(q));
                        },
                    .controller = searchText_});
  Gtk::Widget* list = ui::viewRegion(
      ctx, [this](ui::BuildContext& c) { return select(c); },
      [this](const HoldingListView& v) { return build(v); },
      // New matches (a key in the search) or holdings go to the rows of the list shown.
      [this](Gtk::Widget& shown, const HoldingListView& v) {
        auto* list = dynamic_cast<ui::VirtualList*>(&shown);
        if (list == nullptr || v.mode != HoldingListView::Mode::rows || v.rows.empty())
          return false;
        rows_ = v.rows;
        list->setCount(rows_.size());
        list->rebind();
        return true;
      });
  return ui::box(ui::column({customAppBar({.title = "Stock Holdings"}),
                             ui::padding(search, Insets::symmetric(16, 10)), ui::expanded(list)}),
                 BoxStyle{.color = AppColors::background()});
}

HoldingListView AdminHoldingInfoPage::select(ui::BuildContext& c) {
  HoldingListView v;
  const auto& stocks = c.watch(stockProvider);
  const auto& held = c.watch(storedHoldingsProvider);
  const std::string& query = c.watch(query_);
  if (const ApiError* e = stocks.errorValue()) {
    v.mode = HoldingListView::Mode::failed;
    v.error = e->message;
    return v;
  }
  if (held.hasError() && held.value() == nullptr) {
    // Without the stored holdings every row would offer "Add" over what is stored.
    v.mode = HoldingListView::Mode::failed;
    v.error = describeError(held.error());
    v.retrying = held.isRetrying();
    v.holdingsFailed = true;
    return v;
  }
  const StockListPtr* list = stocks.data();
  if (list == nullptr || *list == nullptr || held.value() == nullptr) return v;
  v.mode = HoldingListView::Mode::rows;
  const auto& byStock = *held.value();
  for (const StockModel& s : **list) {
    if (!query.empty() && holdingLower(s.symbol).find(query) == std::string::npos &&
        holdingLower(s.companyName).find(query) == std::string::npos &&
        holdingLower(s.securityName).find(query) == std::string::npos)
      continue;
    HoldingRowView row{s.symbol, s.securityName.empty() ? s.companyName : s.securityName, {}};
    if (auto it = byStock.find(s.symbol); it != byStock.end()) row.holding = it->second;
    v.rows.push_back(std::move(row));
  }
  return v;
}

Gtk::Widget* AdminHoldingInfoPage::build(const HoldingListView& v) {
  if (v.mode == HoldingListView::Mode::loading) return admin_data::centredSpinner();
  if (v.mode == HoldingListView::Mode::failed) {
    if (!v.holdingsFailed) {
      return ui::center(ui::text("Error: " + v.error, AppTextStyle::text14Regular().textPrimary(),
                                 {.align = ui::TextAlign::center}));
    }
    return admin_data::loadFailed(v.error, v.retrying, [this] {
      if (container_ != nullptr) container_->notifier(storedHoldingsProvider).retry();
    });
  }
  if (v.rows.empty()) {
    return ui::center(ui::text("No stocks found", AppTextStyle::text14Regular().textSecondary()));
  }
  rows_ = v.rows;
  auto parts = std::make_shared<std::map<Gtk::Widget*, std::shared_ptr<AdminHoldingRowParts>>>();
  auto* list = ui::virtualList(
      60,
      [this, parts]() -> Gtk::Widget* {
        auto p = std::make_shared<AdminHoldingRowParts>();
        p->symbol =
            ui::text("", AppTextStyle::text14Bold().textPrimary(), {.maxLines = 1, .wrap = false});
        p->name = ui::text("", AppTextStyle::text12Regular().textSecondary(),
                           {.maxLines = 1, .wrap = false});
        p->publicPercent = ui::text("", AppTextStyle::text12SemiBold().color(kGreen));
        p->promoterPercent = ui::text("", AppTextStyle::text12SemiBold().color(kAmber));
        p->held = ui::row({ui::column({p->publicPercent, p->promoterPercent},
                                      {.spacing = 2, .cross = ui::CrossAxis::end}),
                           ui::icon("pencil", 16, AppColors::textSecondary())},
                          {.spacing = 10});
        p->add = ui::row({ui::text("Add", AppTextStyle::text13Medium().color(kGreen)),
                          ui::icon("plus", 16, kGreen)},
                         {.spacing = 6});
        p->bar = ui::sized(ui::box(ui::gap(1), BoxStyle{.color = kGreen}), 3, -1);
        p->surface = ui::box(
            ui::row(
                {ui::expanded(ui::column({p->symbol, p->name}, {.spacing = 2})), p->held, p->add},
                {.spacing = 12}),
            holdingRowLook(0));
        Gtk::Widget* row = ui::tap(ui::row({p->bar, ui::expanded(p->surface)}),
                                   [this, p] { openSheet(p->index); });
        parts->emplace(row, p);
        return row;
      },
      [this, parts](Gtk::Widget& row, std::size_t index) {
        auto it = parts->find(&row);
        if (it == parts->end() || index >= rows_.size()) return;
        AdminHoldingRowParts& p = *it->second;
        const HoldingRowView& r = rows_[index];
        p.index = index;
        row.set_name("admin-holding-" + r.symbol);
        p.symbol->set_text(r.symbol);
        p.name->set_text(r.name);
        const bool has = r.holding.present();
        p.held->set_visible(has);
        p.add->set_visible(!has);
        p.bar->set_opacity(has ? 1.0 : 0.0);
        p.publicPercent->set_text("P: " + holdingPercentText(r.holding.publicPercent) + "%");
        p.promoterPercent->set_text("Pr: " + holdingPercentText(r.holding.promoterPercent) + "%");
        ui::restyled(p.surface, holdingRowLook(index));
      });
  list->setCount(rows_.size());
  return list;
}

void AdminHoldingInfoPage::openSheet(std::size_t index) {
  ui::PageHost* h = host();
  if (h == nullptr || container_ == nullptr || index >= rows_.size()) return;
  const HoldingRowView& row = rows_[index];
  auto sheet = std::make_shared<HoldingSheet>();
  sheet->symbol = row.symbol;
  sheet->hasInfo = row.holding.present();
  const HoldingFormTexts texts = holdingFormTexts(row.holding);
  sheet->publicShares = std::make_shared<TextController>(texts.publicShares);
  sheet->publicPercent = std::make_shared<TextController>(texts.publicPercent);
  sheet->promoterShares = std::make_shared<TextController>(texts.promoterShares);
  sheet->promoterPercent = std::make_shared<TextController>(texts.promoterPercent);
  sheet->listed.set(row.holding.listedDate.value_or(DateTime::now()).microsecondsSinceEpoch);
  if (row.holding.unlockingDate)
    sheet->unlocking.set(row.holding.unlockingDate->microsecondsSinceEpoch);
  link(sheet, sheet->publicPercent, sheet->promoterPercent);
  link(sheet, sheet->promoterPercent, sheet->publicPercent);
  admin_data::showEditorSheet(h, lifetime(), 0.85,
                              [this, sheet](ui::ModalRef ref) { return sheetContent(ref, sheet); });
}

void AdminHoldingInfoPage::link(const std::shared_ptr<HoldingSheet>& sheet,
                                const std::shared_ptr<TextController>& from,
                                const std::shared_ptr<TextController>& to) {
  std::weak_ptr<HoldingSheet> weak = sheet;
  std::weak_ptr<TextController> weakFrom = from;
  std::weak_ptr<TextController> weakTo = to;
  from->addListener([weak, weakFrom, weakTo] {
    auto s = weak.lock();
    auto f = weakFrom.lock();
    auto t = weakTo.lock();
    if (!s || !f || !t || s->linking) return;
    if (auto other = linkedPercentText(f->text())) {
      s->linking = true;
      t->setText(*other);
      s->linking = false;
    }
  });
}

Gtk::Widget* AdminHoldingInfoPage::sheetContent(ui::ModalRef ref,
                                                const std::shared_ptr<HoldingSheet>& sheet) {
  ui::BuildContext ctx(container_, host(), this, nullptr);
  sheet->form = AppForm();
  auto field = [sheet](const std::string& label, const std::shared_ptr<TextController>& text,
                       bool percent) {
    CustomFormFieldOptions o;
    o.label = label;
    o.controller = text;
    o.type = percent ? CustomFieldType::decimal : CustomFieldType::number;
    o.name = "admin-holding-field-" + label;
    if (percent) {
      o.validators = {[](const std::string& t) { return percentCheck(t); }};
    } else {
      o.validators = {[](const std::string& t) { return shareCountCheck(t); }};
    }
    o.checkWhileTyping = false;
    auto f = CustomFormField::create(o);
    sheet->form.add(f);
    return f->widget();
  };
  auto pair = [](Gtk::Widget* wide, Gtk::Widget* narrow) {
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_column_homogeneous(true);
    grid->set_column_spacing(12);
    grid->attach(*wide, 0, 0, 3, 1);
    grid->attach(*narrow, 3, 0, 2, 1);
    grid->show();
    return grid;
  };
  auto alive = lifetime();
  auto submit = [this, alive, sheet, ref] {
    if (alive.alive()) save(sheet, ref);
  };
  ui::Children parts = {admin_data::sheetHeader("Holding Information", ref, sheet->symbol),
                        ui::divider(),
                        admin_data::dateBox(ctx, {.label = "Listed Date",
                                                  .micros = &sheet->listed,
                                                  .first = CalendarDay{1990, 1, 1},
                                                  .last = CalendarDay{2050, 1, 1},
                                                  .name = "admin-holding-listed"}),
                        pair(field("Public Shares", sheet->publicShares, false),
                             field("Public %", sheet->publicPercent, true)),
                        pair(field("Promoter Shares", sheet->promoterShares, false),
                             field("Promoter %", sheet->promoterPercent, true)),
                        admin_data::dateBox(ctx, {.label = "Unlocking Date",
                                                  .note = "(Optional)",
                                                  .micros = &sheet->unlocking,
                                                  .first = CalendarDay{1990, 1, 1},
                                                  .last = CalendarDay{2050, 1, 1},
                                                  .optional = true,
                                                  .name = "admin-holding-unlocking"}),
                        admin_data::saveButton(ctx, sheet->hasInfo ? "Update" : "Save",
                                               &sheet->saving, submit, "admin-holding-save")};
  if (sheet->hasInfo) {
    parts.push_back(ui::tap(
        ui::padding(ui::center(ui::text("Clear Holding Info",
                                        AppTextStyle::text14SemiBold().color(AppColors::loss()))),
                    Insets::all(12)),
        [this, alive, sheet, ref] {
          if (alive.alive()) confirmClear(sheet, ref);
        },
        {.name = "admin-holding-clear"}));
  }
  return ui::padding(ui::column(parts, {.spacing = 14}), Insets::only(4, 20, 32, 20));
}

void AdminHoldingInfoPage::save(const std::shared_ptr<HoldingSheet>& sheet, ui::ModalRef ref) {
  if (sheet->saving.value() || container_ == nullptr) return;
  if (!sheet->form.validate()) return;
  const HoldingFormTexts texts{sheet->publicShares->text(), sheet->publicPercent->text(),
                               sheet->promoterShares->text(), sheet->promoterPercent->text()};
  std::optional<DateTime> unlocking;
  if (sheet->unlocking.value()) unlocking = DateTime::fromMicros(*sheet->unlocking.value());
  auto record = holdingRecord(
      sheet->symbol,
      DateTime::fromMicros(sheet->listed.value().value_or(DateTime::now().microsecondsSinceEpoch)),
      texts, unlocking);
  if (!record) return;  // the fields say why
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  sheet->saving.set(true);
  container_->notifier(holdingInfoProvider)
      .save(*record,
            admin_data::afterSave(sheet, &sheet->saving, ref, anchor, "Saved successfully"));
}

void AdminHoldingInfoPage::confirmClear(const std::shared_ptr<HoldingSheet>& sheet,
                                        ui::ModalRef ref) {
  ui::PageHost* h = host();
  if (h == nullptr || clearing_) return;
  auto alive = lifetime();
  AppDialogs::show(
      h, "Remove holding info for " + sheet->symbol + "?", [](ui::ModalRef d) { d.close(true); },
      "Clear", "Clear Holding Info", DialogType::error, "Cancel",
      [](ui::ModalRef d) { d.close(false); },
      [this, alive, sheet, ref](std::any answer) {
        const bool* yes = std::any_cast<bool>(&answer);
        if (yes == nullptr || !*yes || !alive.alive() || container_ == nullptr || clearing_) return;
        clearing_ = true;
        MessageAnchor anchor(static_cast<const ui::Page&>(*this));
        container_->notifier(holdingInfoProvider)
            .clearHoldingInfo(sheet->symbol, [this, alive, ref, anchor](Outcome<void> result) {
              if (alive.alive()) clearing_ = false;
              if (!ref.isOpen()) return;
              if (!result.ok()) {
                SnackBarExtension::showErrorSnackBar(anchor,
                                                     "Error: " + errorTextForm(result.error()));
                return;
              }
              ref.close();
              SnackBarExtension::showSnackBar(anchor, "Cleared");
            });
      });
}

}  // namespace veltaro
