#include "app/features/portfolio/widgets/add_transaction_sheet.h"

#include <gtkmm/box.h>

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/sheet_body.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/utils/add_transaction_form.h"
#include "app/features/portfolio/utils/portfolio_home_card_view.h"

namespace veltaro {

namespace {

struct SheetState {
  SheetState(ui::BuildContext context, std::string portfolioId, std::optional<StockModel> stock,
             std::optional<StockTransaction> existing)
      : ctx(context),
        form(std::move(portfolioId), std::move(stock), std::move(existing), DateTime::now()) {}
  ui::BuildContext ctx;
  AddTransactionForm form;
  std::unique_ptr<AppForm> fields;
  bool saving = false;
  ui::ModalRef modal;
  SheetBody body;
};

void rebuild(const std::shared_ptr<SheetState>& state) {
  state->body.rebuild();
}

// Runs `fn` on the sheet's state while it is open and not saving, then rebuilds it.
std::function<void()> act(const std::shared_ptr<SheetState>& state,
                          std::function<void(SheetState&)> fn) {
  std::weak_ptr<SheetState> weak = state;
  return [weak, fn] {
    auto s = weak.lock();
    if (!s || s->saving) return;
    fn(*s);
    rebuild(s);
  };
}

Gtk::Widget* label(const std::string& text) {
  return ui::padding(ui::text(text, AppTextStyle::text13Medium().textSecondary()),
                     Insets::only(0, 0, 8, 0));
}

Gtk::Widget* typeSegments(const std::shared_ptr<SheetState>& state) {
  struct Segment {
    TransactionType type;
    const char* icon;
  };
  const Segment segments[] = {{TransactionType::buy, "circle-plus"},
                              {TransactionType::sell, "circle-minus"},
                              {TransactionType::dividend, "banknote"},
                              {TransactionType::bonus, "gift"}};
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->set_homogeneous(true);
  for (const Segment& s : segments) {
    const bool selected = state->form.type() == s.type;
    const Color ink = selected ? Color::hex(0xFFFFFF) : AppColors::textSecondary();
    const std::string word = transactionTypeLabel(s.type);
    Gtk::Widget* content = ui::row({ui::icon(s.icon, 14, ink), ui::gap(4),
                                    ui::text(word, AppTextStyle::text12SemiBold().color(ink))},
                                   {.main = ui::MainAxis::center});
    row->pack_start(
        *ui::tap(content, act(state, [type = s.type](SheetState& st) { st.form.setType(type); }),
                 {.style = InteractiveStyle{.box = BoxStyle{.color = selected ? kBrandGreen
                                                                              : AppColors::card(),
                                                            .radius = 8,
                                                            .padding = Insets::symmetric(4, 9)}},
                  .name = "type-" + word}),
        true, true);
  }
  row->show();
  return ui::box(
      row, BoxStyle{.color = AppColors::container(), .radius = 10, .padding = Insets::all(3)});
}

Gtk::Widget* stockBox(const std::shared_ptr<SheetState>& state) {
  const AddTransactionForm& form = state->form;
  const auto& stock = form.effectiveStock();
  ui::Children lines;
  if (!stock && !form.editing()) {
    lines.push_back(ui::text("Tap to select a stock",
                             AppTextStyle::text14Regular().color(AppColors::textTertiary())));
  } else if (!stock) {
    lines.push_back(ui::text(form.symbol(), AppTextStyle::text15Bold().textPrimary()));
  } else {
    lines.push_back(ui::text(stock->symbol, AppTextStyle::text15Bold().textPrimary()));
    if (!stock->securityName.empty()) {
      lines.push_back(ui::text(stock->securityName, AppTextStyle::text12Regular().textSecondary(),
                               {.maxLines = 1}));
    }
    if (!stock->sectorName.empty()) {
      lines.push_back(ui::text(stock->sectorName,
                               AppTextStyle::text11Regular().color(AppColors::textTertiary())));
    }
    if (stock->ltp > 0) {
      lines.push_back(ui::text("LTP: Rs " + classicMoney(stock->ltp),
                               AppTextStyle::text12Medium().textPrimary()));
    }
    if (stock->change != 0) {
      const bool up = stock->change > 0;
      const Color c = up ? AppColors::gain() : AppColors::loss();
      const std::string text = (up ? "+" : "") + plainFixed(stock->change, 2) + " (" +
                               plainFixed(stock->changePercent, 2) + "%)";
      lines.push_back(ui::row({ui::icon(up ? "arrow-up" : "arrow-down", 12, c), ui::gap(2),
                               ui::text(text, AppTextStyle::text12Medium().color(c))}));
    }
  }
  ui::Children row = {ui::expanded(ui::column(std::move(lines), {.spacing = 2}))};
  if (!form.editing()) row.push_back(ui::icon("chevron-down", 18, AppColors::textSecondary()));
  Gtk::Widget* box =
      ui::box(ui::row(std::move(row)), BoxStyle{.color = AppColors::surface(),
                                                .radius = 10,
                                                .padding = Insets::symmetric(12, 12),
                                                .border = Border{1, AppColors::border()}});
  if (form.editing()) return box;
  std::weak_ptr<SheetState> weak = state;
  return ui::tap(box,
                 [weak] {
                   auto s = weak.lock();
                   if (!s || s->saving) return;
                   showStockSearchSheet(s->ctx, [weak](std::optional<StockModel> picked) {
                     auto st = weak.lock();
                     if (!st || !picked) return;
                     st->form.pickStock(std::move(*picked));
                     rebuild(st);
                   });
                 },
                 {.name = "select-stock"});
}

Gtk::Widget* field(const std::shared_ptr<SheetState>& state, CustomFormFieldOptions options) {
  auto f = CustomFormField::create(std::move(options));
  state->fields->add(f);
  return ui::padding(f->widget(), Insets::only(0, 0, 14, 0));
}

Gtk::Widget* rupee() {
  return ui::text("Rs ", AppTextStyle::text14Medium().textSecondary());
}

// The weighted average cost of the holding being sold, as the custom cost's hint.
std::string waccHint(SheetState& state) {
  const std::string symbol = state.form.symbol();
  const PortfolioItems* holdings = state.ctx.read(portfolioProvider).data();
  if (!symbol.empty() && holdings) {
    for (const PortfolioItem& h : *holdings) {
      if (h.symbol == symbol) {
        return plainFixed(h.wacc, 2);
      }
    }
  }
  return "e.g. 725.69";
}

void save(const std::shared_ptr<SheetState>& state);

Gtk::Widget* content(const std::shared_ptr<SheetState>& state) {
  AddTransactionForm& form = state->form;
  state->fields = std::make_unique<AppForm>();
  std::weak_ptr<SheetState> weak = state;
  ui::Children col;

  col.push_back(
      ui::row({ui::expanded(ui::text(form.editing() ? "Edit Transaction" : "Add Transaction",
                                     AppTextStyle::text18SemiBold().textPrimary())),
               ui::tap(ui::icon("x", 20, AppColors::textSecondary()),
                       [weak] {
                         if (auto s = weak.lock()) s->modal.close();
                       },
                       {.tooltip = "Close", .name = "close-sheet"})}));
  col.push_back(ui::gap(10));
  col.push_back(ui::divider());
  col.push_back(ui::gap(14));

  ui::Children body;
  body.push_back(label("Transaction Type"));
  body.push_back(typeSegments(state));
  body.push_back(ui::gap(16));
  if (form.showsSource()) {
    std::vector<std::string> sources;
    for (auto s :
         {TransactionSource::secondaryBuy, TransactionSource::ipo, TransactionSource::fpo,
          TransactionSource::rights, TransactionSource::bonus, TransactionSource::auction}) {
      sources.push_back(transactionSourceLabel(s));
    }
    body.push_back(ui::named(
        customFormDropdown({.label = "Transaction Source",
                            .value = transactionSourceLabel(form.source()),
                            .options = sources,
                            .onChanged =
                                [weak, sources](const std::string& chosen) {
                                  auto s = weak.lock();
                                  if (!s || s->saving) return;
                                  for (std::size_t i = 0; i < sources.size(); ++i) {
                                    if (sources[i] == chosen) {
                                      s->form.setSource(static_cast<TransactionSource>(i));
                                    }
                                  }
                                  rebuild(s);
                                }}),
        "transaction-source"));
    body.push_back(ui::gap(16));
  }
  body.push_back(label(form.editing() ? "Stock" : "Select Stock"));
  body.push_back(stockBox(state));
  body.push_back(ui::gap(16));

  const AddTransactionForm* f = &form;
  body.push_back(
      field(state, {.label = form.amountLabel(),
                    .hint = form.amountHint(),
                    .controller = form.units,
                    .validators = {[f](const std::string& t) { return f->checkAmount(t); }},
                    .type = CustomFieldType::decimal,
                    .name = "units"}));
  if (form.showsPrice()) {
    body.push_back(
        field(state, {.label = form.priceLabel(),
                      .hint = "e.g. 1000",
                      .controller = form.price,
                      .validators = {[f](const std::string& t) { return f->checkPrice(t); }},
                      .type = CustomFieldType::number,
                      .prefixIcon = rupee(),
                      .name = "price"}));
  }
  if (form.showsSaleFields()) {
    body.push_back(field(state, {.label = "Custom WACC (optional)",
                                 .hint = waccHint(*state),
                                 .controller = form.customWacc,
                                 .type = CustomFieldType::decimal,
                                 .prefixIcon = rupee(),
                                 .name = "custom-wacc"}));
    body.push_back(label("CGT Percent"));
    auto choice = [&](const char* text, double rate) {
      return ui::named(
          customCheckbox(text, form.cgtRate() == rate,
                         act(state, [rate](SheetState& s) { s.form.setCgtRate(rate); })),
          std::string("cgt-") + text);
    };
    body.push_back(ui::row({choice("7.5%", 0.075), ui::gap(24), choice("5%", 0.05)}));
    body.push_back(ui::gap(16));
  }
  body.push_back(field(
      state, {.label = "Transaction Date",
              .hint = "Select date",
              .controller = form.dateText,
              .readOnly = true,
              .onTap =
                  [weak] {
                    auto s = weak.lock();
                    if (!s || s->saving || s->body.holder() == nullptr) return;
                    const CalendarDay initial = CalendarDay::ofMoment(
                        static_cast<std::time_t>(s->form.date().microsecondsSinceEpoch / 1000000));
                    showAppDatePicker(s->body.holder(), CalendarDay{2010, 1, 1}, initial,
                                      CalendarDay::today(), [weak](std::optional<CalendarDay> day) {
                                        auto st = weak.lock();
                                        if (st && day) st->form.setDay(*day);
                                      });
                  },
              .suffixIcon = "calendar",
              .name = "date"}));
  if (form.showsCommission()) {
    body.push_back(field(state, {.label = "Commission",
                                 .hint = "0",
                                 .controller = form.commission,
                                 .readOnly = true,
                                 .prefixIcon = rupee(),
                                 .name = "commission"}));
  } else if (form.isIpoBuy()) {
    body.push_back(ui::padding(
        ui::box(ui::row({ui::icon("info", 16, kBrandGreen), ui::gap(8),
                         ui::expanded(ui::text("IPO purchases have no broker, SEBON, or DP fees.",
                                               AppTextStyle::text12Medium().textPrimary(),
                                               {.wrap = true}))}),
                BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                         .radius = 10,
                         .padding = Insets::all(12)}),
        Insets::only(0, 0, 14, 0)));
  }
  body.push_back(field(state, {.label = "Trade Note (Optional)",
                               .hint = "Why are you making this transaction?",
                               .lines = 2,
                               .controller = form.reason,
                               .type = CustomFieldType::multiline,
                               .name = "reason"}));
  body.push_back(ui::gap(6));
  body.push_back(customButton(
      {.label = form.editing() ? "Update Transaction" : "Add Transaction",
       .onPressed = state->saving ? std::function<void()>()
                                  : [weak] {
                                      if (auto s = weak.lock()) save(s);
                                    },
       .height = 48,
       .width = kFullWidth,
       .color = kBrandGreen,
       .loading = state->saving,
       .name = "submit-transaction"}));
  col.push_back(ui::column(std::move(body)));
  return ui::padding(ui::column(std::move(col)), Insets::only(4, 20, 24, 20));
}

void save(const std::shared_ptr<SheetState>& state) {
  if (state->saving) return;
  const bool valid = state->fields->validate();
  auto submitted = state->form.submit();
  if (!valid) return;
  if (auto* message = std::get_if<std::string>(&submitted)) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(state->body.holder()), *message);
    return;
  }
  const StockTransaction transaction = std::get<StockTransaction>(submitted);
  const bool editing = state->form.editing();
  state->saving = true;
  rebuild(state);
  std::weak_ptr<SheetState> weak = state;
  auto token = state->body.token();
  auto finish = [weak, token, editing](const std::exception_ptr& error) {
    auto s = weak.lock();
    if (!s || !token.alive()) return;
    s->saving = false;
    if (!error) {
      Gtk::Widget* page = s->ctx.host();
      s->modal.close();
      SnackBarExtension::showSuccessSnackBar(
          MessageAnchor(page),
          editing ? "Transaction updated successfully" : "Transaction added successfully");
      return;
    }
    SnackBarExtension::showErrorSnackBar(
        MessageAnchor(s->body.holder()),
        std::string(editing ? "Error updating transaction: " : "Error adding transaction: ") +
            describeError(error));
    rebuild(s);
  };
  auto& notifier = state->ctx.container().notifier(transactionsProvider(transaction.symbol));
  if (editing) {
    notifier.updateTransaction(transaction,
                               [finish](Outcome<void> r) { finish(r.ok() ? nullptr : r.error()); });
  } else {
    notifier.addTransaction(transaction, [finish](Outcome<StockTransaction> r) {
      finish(r.ok() ? nullptr : r.error());
    });
  }
}

}  // namespace

void AddTransactionBottomSheet::showAsBottomSheet(ui::BuildContext& ctx,
                                                  const std::string& portfolioId,
                                                  std::optional<StockTransaction> existing,
                                                  std::optional<StockModel> selectedStock,
                                                  std::function<void()> closed) {
  auto state =
      std::make_shared<SheetState>(ctx, portfolioId, std::move(selectedStock), std::move(existing));
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.maxHeightFactor = 0.85;
  options.color = AppColors::surface();
  options.radius = Corners::top(20);
  options.onClosed = [state, closed](std::any) {
    state->body.closed();
    if (closed) closed();
  };
  std::weak_ptr<SheetState> weak = state;
  state->modal = ctx.overlay().showSheet(
      [state, weak](ui::ModalRef) {
        return state->body.create([weak]() -> Gtk::Widget* {
          auto s = weak.lock();
          return s ? content(s) : ui::gap(0);
        });
      },
      options);
}

}  // namespace veltaro
