#include "app/features/admin/pages/admin_pick_editor_pages.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/utils/sheet_extent.h"
#include "app/core/utils/uuid.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/admin/models/admin_editor_frame.h"
#include "app/features/market/pages/search_screen.h"
#include "app/features/premium_content/models/premium_fields.h"
#include "app/features/premium_content/notifiers/premium_content_notifier.h"

namespace veltaro {

namespace {

const Color kEditorGreen = Color::hex(0x009E72);
const Color kViolet = Color::hex(0x7C3AED);

std::string upperText(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// ----- what differs from kind to kind -----

enum class FieldKind { decimal, whole, text, lines, remarks, choice, flag };

template <typename T>
struct EditorField {
  std::string label;
  FieldKind kind = FieldKind::decimal;
  bool required = false;  // a number must be given
  int lines = 1;
  std::vector<std::string> options;  // a choice's texts
  std::string hint;                  // a choice's text before one is made
  std::string note;                  // a line under the field
  std::function<std::string(const T&)> load;
  std::function<void(T&, const std::string&)> store;
  std::string name;
};

template <typename T>
struct EditorRow {
  std::string heading;
  std::vector<EditorField<T>> fields;  // one, or two side by side
};

template <typename N, typename T>
struct EditorKind {
  const NotifierProvider<N>* provider = nullptr;
  std::string title;
  std::string emptyTitle;
  std::string emptyHint;
  std::string addTitle;
  std::string addDone = "Added";
  std::string editDone = "Updated";
  std::vector<EditorRow<T>> rows;
  // The card under its title line; the chips after the publication chip.
  std::function<Gtk::Widget*(const T&)> cardBody;
  std::function<Gtk::Widget*(const T&)> titleChip;
};

// Field makers over a record's members.
template <typename T>
EditorField<T> decimal(std::string label, double T::*member, bool required,
                       bool blankUnlessPositive = false) {
  EditorField<T> f;
  f.label = label;
  f.kind = FieldKind::decimal;
  f.required = required;
  f.load = [member, blankUnlessPositive](const T& r) {
    return numberEditText(r.*member, blankUnlessPositive);
  };
  f.store = [member](T& r, const std::string& text) {
    r.*member = readNumberField(text).value_or(0);
  };
  f.name = "admin-field-" + label;
  return f;
}

template <typename T>
EditorField<T> whole(std::string label, std::int64_t T::*member) {
  EditorField<T> f;
  f.label = label;
  f.kind = FieldKind::whole;
  f.load = [member](const T& r) { return wholeEditText(r.*member, true); };
  f.store = [member](T& r, const std::string& text) { r.*member = readWhole(text).value_or(0); };
  f.name = "admin-field-" + label;
  return f;
}

template <typename T>
EditorField<T> textField(std::string label, std::string T::*member, int lines = 1,
                         std::string note = "") {
  EditorField<T> f;
  f.label = label;
  f.kind = lines > 1 ? FieldKind::lines : FieldKind::text;
  f.lines = lines;
  f.note = std::move(note);
  f.load = [member](const T& r) { return r.*member; };
  f.store = [member](T& r, const std::string& text) { r.*member = text; };
  f.name = "admin-field-" + label;
  return f;
}

template <typename T>
EditorField<T> remarks() {
  EditorField<T> f;
  f.label = "Remarks (Optional)";
  f.kind = FieldKind::remarks;
  f.lines = 3;
  f.load = [](const T& r) { return r.remarks.value_or(""); };
  f.store = [](T& r, const std::string& text) { r.remarks = remarksFrom(text); };
  f.name = "admin-field-remarks";
  return f;
}

template <typename T>
EditorField<T> choice(std::string label, std::string hint, std::vector<std::string> options,
                      std::string T::*member) {
  EditorField<T> f;
  f.label = label;
  f.kind = FieldKind::choice;
  f.hint = std::move(hint);
  f.options = std::move(options);
  f.load = [member](const T& r) { return r.*member; };
  f.store = [member](T& r, const std::string& text) { r.*member = text; };
  f.name = "admin-field-" + label;
  return f;
}

template <typename T>
EditorField<T> flag(std::string label, bool T::*member) {
  EditorField<T> f;
  f.label = label;
  f.kind = FieldKind::flag;
  f.load = [member](const T& r) { return std::string(r.*member ? "1" : ""); };
  f.store = [member](T& r, const std::string& text) { r.*member = !text.empty(); };
  f.name = "admin-field-" + label;
  return f;
}

// ----- shared card parts -----

Gtk::Widget* publicationChip(bool published) {
  const Color c = published ? AppColors::gain() : AppColors::textTertiary();
  return ui::box(
      ui::text(published ? "Published" : "Draft", AppTextStyle::text10Medium().semiBold().color(c)),
      BoxStyle{
          .color = c.withOpacityFactor(0.15), .radius = 4, .padding = Insets::symmetric(6, 2)});
}

Gtk::Widget* tintChip(const std::string& label, Color c) {
  return ui::box(
      ui::text(label, AppTextStyle::text10Medium().semiBold().color(c)),
      BoxStyle{
          .color = c.withOpacityFactor(0.15), .radius = 4, .padding = Insets::symmetric(6, 2)});
}

struct Level {
  std::string label;
  std::string value;
  Color color;
};

Gtk::Widget* levelBox(const std::vector<Level>& levels) {
  ui::Children cols;
  for (const auto& l : levels) {
    cols.push_back(ui::expanded(ui::column(
        {ui::text(l.label, AppTextStyle::text10Regular().color(AppColors::textTertiary())),
         ui::text(l.value, AppTextStyle::text13SemiBold().color(l.color))},
        {.spacing = 2, .cross = ui::CrossAxis::center})));
  }
  return ui::box(
      ui::row(cols),
      BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)});
}

std::string rupees(double v) {
  return premium_fields::money(v);
}

// ----- the page -----

template <typename N, typename T>
struct SheetState {
  std::optional<T> edited;
  std::vector<std::shared_ptr<TextController>> texts;  // by field, in order
  std::vector<std::shared_ptr<ui::Observable<std::string>>> choices;
  ui::Observable<std::string> symbol;
  ui::Observable<std::string> name;
  ui::Observable<std::int64_t> dateMicros{0};
  ui::Observable<bool> publish{false};
  ui::Observable<bool> saving{false};
  AppForm form;
};

template <typename N, typename T>
class PickEditorPage : public ui::Page {
 public:
  explicit PickEditorPage(EditorKind<N, T> kind) : kind_(std::move(kind)) {}

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    container_ = &ctx.container();
    Gtk::Widget* body = ui::consumer(
        ctx, [this](ui::BuildContext& c) { return listBody(c.watch(*kind_.provider)); });
    auto* fab = ui::padding(
        ui::tap(ui::sized(ui::box(ui::center(ui::icon("plus", 26, Color::hex(0xFFFFFF))),
                                  BoxStyle{.color = kEditorGreen, .radius = 28}),
                          56, 56),
                [this] { openSheet(std::nullopt); }, {.tooltip = "Add", .name = "admin-add"}),
        Insets::all(16));
    return ui::box(
        ui::column({customAppBar({.title = kind_.title}),
                    ui::expanded(ui::stack({body, ui::align(fab, ui::Alignment::bottomRight)}))}),
        BoxStyle{.color = AppColors::background()});
  }

  bool refresh() override {
    if (container_ == nullptr) return false;
    container_->notifier(*kind_.provider).refresh();
    return true;
  }

 private:
  Gtk::Widget* listBody(const AsyncValue<std::vector<T>>& state) {
    const auto* list = state.value();
    if (state.hasError() && list == nullptr) {
      ui::Children parts = {
          ui::icon("circle-alert", 48, AppColors::loss()),
          ui::text("Error: " + describeError(state.error()),
                   AppTextStyle::text14Regular().textPrimary(), {.align = ui::TextAlign::center})};
      if (state.isRetrying()) {
        parts.push_back(ui::spinner(24, kEditorGreen));
      } else {
        parts.push_back(
            customButton({.label = "Retry", .onPressed = [this] { refresh(); }, .name = "Retry"}));
      }
      return ui::center(ui::padding(
          ui::column(parts, {.spacing = 12, .cross = ui::CrossAxis::center}), Insets::all(24)));
    }
    if (list == nullptr) return ui::center(ui::spinner(32, kEditorGreen));
    if (list->empty()) {
      return ui::center(
          ui::column({ui::icon("inbox", 56, AppColors::textTertiary()),
                      ui::text(kind_.emptyTitle, AppTextStyle::text16SemiBold().textPrimary()),
                      ui::text(kind_.emptyHint, AppTextStyle::text13Regular().textSecondary())},
                     {.spacing = 10, .cross = ui::CrossAxis::center}));
    }
    ui::Children cards;
    for (const T& record : *list) cards.push_back(recordCard(record));
    return ui::refreshable(
        ui::scroll(ui::padding(ui::column(cards, {.spacing = 12}), Insets::only(16, 16, 88, 16))),
        [this](std::function<void()> done) {
          if (container_ == nullptr) return done ? done() : void();
          container_->notifier(*kind_.provider).refresh([done] {
            if (done) done();
          });
        });
  }

  Gtk::Widget* recordCard(const T& record) {
    auto menuAnchor = std::make_shared<Gtk::Widget*>(nullptr);
    Gtk::Button* menu = ui::tap(
        ui::padding(ui::icon("ellipsis-vertical", 18, AppColors::textSecondary()), Insets::all(4)),
        [this, record, menuAnchor] { openMenu(*menuAnchor, record); },
        {.tooltip = "Actions", .name = "admin-menu-" + record.id});
    *menuAnchor = menu;
    ui::Children title = {
        ui::text(record.stockSymbol, AppTextStyle::text16SemiBold().textPrimary()),
        publicationChip(record.isPublished)};
    if (kind_.titleChip) title.push_back(kind_.titleChip(record));
    title.push_back(ui::spacer());
    title.push_back(menu);
    ui::Children lines = {
        ui::row(title, {.spacing = 8}),
        ui::text(record.stockName, AppTextStyle::text13Regular().textSecondary(), {.maxLines = 1})};
    if constexpr (requires { record.date; }) {
      lines.push_back(ui::text(premium_fields::dateDisplay(record.date),
                               AppTextStyle::text12Regular().color(AppColors::textTertiary())));
    }
    lines.push_back(ui::gap(6));
    lines.push_back(kind_.cardBody(record));
    std::optional<Border> outline;
    if (record.isPublished) outline = Border{1, AppColors::gain().withOpacityFactor(0.5)};
    return ui::card(
        ui::column(lines, {.spacing = 4}),
        {.radius = 12, .color = AppColors::card(), .padding = Insets::all(14), .border = outline});
  }

  void openMenu(Gtk::Widget* anchor, const T& record) {
    ui::PageHost* h = host();
    if (h == nullptr || anchor == nullptr) return;
    std::vector<ui::MenuItem> items = {
        {.label = "Edit", .icon = "pencil"},
        {.label = record.isPublished ? "Unpublish" : "Publish",
         .icon = record.isPublished ? "eye-off" : "eye"},
        {.label = "Delete", .icon = "trash-2", .color = AppColors::loss()}};
    auto alive = lifetime();
    h->overlay().showMenu(anchor, items, [this, alive, record](std::optional<std::size_t> chosen) {
      if (!alive.alive() || !chosen) return;
      if (*chosen == 0) {
        // After the menu is gone, so the sheet opens over the page.
        postToMainLoop(alive, [this, record] { openSheet(record); });
      } else if (*chosen == 1) {
        togglePublished(record);
      } else {
        postToMainLoop(alive, [this, record] { confirmDelete(record); });
      }
    });
  }

  void togglePublished(const T& record) {
    if (container_ == nullptr || !busy_.insert(record.id).second) return;
    const PublishChange change = publishToggle(record, DateTime::nowLocal());
    MessageAnchor anchor(static_cast<const ui::Page&>(*this));
    auto alive = lifetime();
    const std::string id = record.id;
    container_->notifier(*kind_.provider)
        .setPublished(id, change.isPublished, change.publishedAt,
                      [this, alive, anchor, id](CloudStatus status) {
                        if (!alive.alive()) return;
                        busy_.erase(id);
                        if (!status.ok()) {
                          SnackBarExtension::showErrorSnackBar(anchor,
                                                               "Error: " + status.error().message);
                        }
                      });
  }

  void confirmDelete(const T& record) {
    ui::PageHost* h = host();
    if (h == nullptr || busy_.count(record.id) > 0) return;
    auto alive = lifetime();
    const std::string id = record.id;
    AppDialogs::showDeleteConfirmation(
        h, "Delete " + record.stockSymbol + "?", "Delete Entry", [this, alive, id](bool yes) {
          if (!yes || !alive.alive() || container_ == nullptr || !busy_.insert(id).second) return;
          MessageAnchor anchor(static_cast<const ui::Page&>(*this));
          container_->notifier(*kind_.provider)
              .deleteItem(id, [this, alive, anchor, id](CloudStatus status) {
                if (!alive.alive()) return;
                busy_.erase(id);
                if (!status.ok()) {
                  SnackBarExtension::showErrorSnackBar(anchor, "Error: " + status.error().message);
                }
              });
        });
  }

  void openSheet(std::optional<T> edited) {
    ui::PageHost* h = host();
    if (h == nullptr || container_ == nullptr) return;
    auto state = std::make_shared<SheetState<N, T>>();
    state->edited = edited;
    T start = edited ? *edited : T{};
    if constexpr (requires { start.date; }) {
      if (!edited) start.date = DateTime::nowLocal();
      state->dateMicros.set(start.date.microsecondsSinceEpoch);
    }
    state->symbol.set(start.stockSymbol);
    state->name.set(start.stockName);
    state->publish.set(edited ? edited->isPublished : false);
    for (const auto& row : kind_.rows) {
      for (const auto& f : row.fields) {
        state->texts.push_back(std::make_shared<TextController>(edited ? f.load(start) : ""));
        state->choices.push_back(
            std::make_shared<ui::Observable<std::string>>(edited ? f.load(start) : ""));
      }
    }
    ui::SheetOptions options;
    options.scrollControlled = true;
    options.drag = SheetDrag{.initial = 0.9, .min = 0.5, .max = 0.95};
    options.color = AppColors::background();
    options.showDragHandle = true;
    auto alive = lifetime();
    h->overlay().showSheet(
        [this, alive, state](ui::ModalRef ref) -> Gtk::Widget* {
          if (!alive.alive()) return ui::gap(1);
          return sheetContent(ref, state);
        },
        options);
  }

  Gtk::Widget* sheetContent(ui::ModalRef ref, const std::shared_ptr<SheetState<N, T>>& state) {
    ui::PageHost* h = host();
    const bool edit = state->edited.has_value();
    ui::BuildContext ctx(container_, h, this, nullptr);
    ui::Children parts;
    parts.push_back(ui::row(
        {ui::expanded(ui::text(edit ? "Edit Entry" : kind_.addTitle,
                               AppTextStyle::text18SemiBold().textPrimary())),
         ui::tap(ui::padding(ui::icon("x", 20, AppColors::textSecondary()), Insets::all(6)),
                 [ref] { ref.close(); }, {.tooltip = "Close", .name = "admin-sheet-close"})}));
    parts.push_back(ui::divider());
    if constexpr (requires(T t) { t.date; }) parts.push_back(dateField(ctx, state));
    parts.push_back(stockField(ctx, state));
    state->form = AppForm();
    std::size_t index = 0;
    for (const auto& row : kind_.rows) {
      if (!row.heading.empty()) {
        parts.push_back(ui::text(row.heading, AppTextStyle::text14SemiBold().textPrimary()));
      }
      ui::Children cells;
      for (const auto& f : row.fields)
        cells.push_back(ui::expanded(fieldWidget(ctx, f, index++, state)));
      parts.push_back(cells.size() == 1 ? cells[0] : ui::row(cells, {.spacing = 12}));
    }
    parts.push_back(ui::consumer(ctx, [state](ui::BuildContext& c) {
      const bool on = c.watch(state->publish);
      auto* knob = ui::sized(
          ui::box(ui::gap(1), BoxStyle{.color = Color::hex(0xFFFFFF), .radius = 9}), 18, 18);
      auto* track =
          ui::box(ui::align(knob, on ? ui::Alignment::centerRight : ui::Alignment::centerLeft),
                  BoxStyle{.color = on ? kEditorGreen : AppColors::border(),
                           .radius = 12,
                           .padding = Insets::all(3)});
      track = ui::sized(track, 44, 24);
      return ui::tap(ui::row({ui::expanded(ui::text("Publish immediately",
                                                    AppTextStyle::text14Medium().textPrimary())),
                              track}),
                     [state, on] { state->publish.set(!on); }, {.name = "admin-publish"});
    }));
    auto submit = [this, alive = lifetime(), state, ref] {
      if (alive.alive()) save(state, ref);
    };
    parts.push_back(ui::consumer(ctx, [state, submit, edit](ui::BuildContext& c) {
      return customButton({.label = edit ? "Update" : "Add",
                           .onPressed = submit,
                           .height = 48,
                           .labelStyle = AppTextStyle().text16().semiBold().white(),
                           .loading = c.watch(state->saving),
                           .name = "admin-save"});
    }));
    return ui::padding(ui::column(parts, {.spacing = 14}), Insets::only(4, 20, 32, 20));
  }

  Gtk::Widget* dateField(ui::BuildContext& ctx, const std::shared_ptr<SheetState<N, T>>& state) {
    ui::PageHost* h = host();
    auto* box = ui::consumer(ctx, [h, state](ui::BuildContext& c) {
      const DateTime date = DateTime::fromMicros(c.watch(state->dateMicros));
      return ui::tap(
          ui::box(
              ui::row({ui::icon("calendar", 18, AppColors::textSecondary()),
                       ui::text(recordDateText(date), AppTextStyle::text14Regular().textPrimary())},
                      {.spacing = 10}),
              BoxStyle{.radius = 10,
                       .padding = Insets::all(12),
                       .border = Border{1, AppColors::border()}}),
          [h, state] {
            const DateTime current = DateTime::fromMicros(state->dateMicros.value());
            showAppDatePicker(
                h, CalendarDay{2020, 1, 1}, premium_fields::calendarDay(current),
                CalendarDay::today().plusDays(30), [state](std::optional<CalendarDay> day) {
                  if (!day) return;
                  const DateTime was = DateTime::fromMicros(state->dateMicros.value());
                  state->dateMicros.set(withCalendarDay(was, *day).microsecondsSinceEpoch);
                });
          },
          {.name = "admin-date"});
    });
    return ui::column({ui::text("Date", AppTextStyle::text13Medium().textSecondary()), box},
                      {.spacing = 6});
  }

  Gtk::Widget* stockField(ui::BuildContext& ctx, const std::shared_ptr<SheetState<N, T>>& state) {
    auto alive = lifetime();
    auto* box = ui::consumer(ctx, [this, alive, state](ui::BuildContext& c) {
      const std::string& symbol = c.watch(state->symbol);
      const std::string& name = c.watch(state->name);
      ui::Children inner;
      if (symbol.empty()) {
        inner = {ui::icon("search", 18, AppColors::textTertiary()),
                 ui::expanded(ui::text("Tap to select stock", AppTextStyle::text14Regular().color(
                                                                  AppColors::textTertiary())))};
      } else {
        inner = {
            ui::box(
                ui::text(symbol, AppTextStyle::text12SemiBold().white()),
                BoxStyle{.color = kEditorGreen, .radius = 4, .padding = Insets::symmetric(8, 3)}),
            ui::expanded(
                ui::text(name, AppTextStyle::text14Regular().textPrimary(), {.maxLines = 1}))};
      }
      inner.push_back(ui::icon("chevron-right", 18, AppColors::textTertiary()));
      return ui::tap(
          ui::box(ui::row(inner, {.spacing = 10}),
                  BoxStyle{.radius = 10,
                           .padding = Insets::all(12),
                           .border = Border{1, AppColors::border()}}),
          [this, alive, state] {
            if (!alive.alive() || host() == nullptr) return;
            ui::BuildContext pick(container_, host(), this, nullptr);
            SearchScreen::show(pick, [state](std::optional<StockModel> stock) {
              if (!stock) return;
              state->symbol.set(upperText(stock->symbol));
              state->name.set(stock->companyName.empty() ? stock->symbol : stock->companyName);
            });
          },
          {.name = "admin-stock"});
    });
    return ui::column({ui::text("Select Stock", AppTextStyle::text13Medium().textSecondary()), box},
                      {.spacing = 6});
  }

  Gtk::Widget* fieldWidget(ui::BuildContext& ctx, const EditorField<T>& f, std::size_t index,
                           const std::shared_ptr<SheetState<N, T>>& state) {
    if (f.kind == FieldKind::flag) {
      auto value = state->choices[index];
      return ui::consumer(ctx, [f, value](ui::BuildContext& c) {
        const bool on = !c.watch(*value).empty();
        return customCheckbox(f.label, on, [value, on] { value->set(on ? "" : "1"); });
      });
    }
    if (f.kind == FieldKind::choice) {
      auto value = state->choices[index];
      auto* drop = ui::consumer(ctx, [f, value](ui::BuildContext& c) {
        const std::string& chosen = c.watch(*value);
        ui::Children chips;
        for (const auto& option : f.options) {
          const bool on = option == chosen;
          chips.push_back(ui::tap(
              ui::box(ui::text(option, on ? AppTextStyle::text12SemiBold().color(kEditorGreen)
                                          : AppTextStyle::text12Regular().textSecondary()),
                      BoxStyle{.color = on ? kEditorGreen.withOpacityFactor(0.15)
                                           : AppColors::container(),
                               .radius = 8,
                               .padding = Insets::symmetric(10, 6),
                               .border = Border{1, on ? kEditorGreen : AppColors::border()}}),
              [value, option, on] { value->set(on ? "" : option); },
              {.name = "admin-choice-" + option}));
        }
        return ui::wrap(chips, {.spacing = 8, .runSpacing = 8});
      });
      return ui::column({ui::text(f.label, AppTextStyle::text13Medium().textSecondary()), drop},
                        {.spacing = 6});
    }
    CustomFormFieldOptions o;
    o.label = f.label;
    o.controller = state->texts[index];
    o.name = f.name;
    if (f.lines > 1) o.lines = f.lines;
    if (f.kind == FieldKind::decimal) {
      o.type = CustomFieldType::decimal;
      o.validators = {
          [required = f.required](const std::string& t) { return decimalCheck(t, required); }};
    } else if (f.kind == FieldKind::whole) {
      o.type = CustomFieldType::number;
      o.validators = {[](const std::string& t) { return wholeCheck(t, false); }};
    } else if (f.kind == FieldKind::lines) {
      o.type = CustomFieldType::multiline;
    }
    auto field = CustomFormField::create(o);
    state->form.add(field);
    if (f.note.empty()) return field->widget();
    return ui::column(
        {field->widget(),
         ui::text(f.note, AppTextStyle::text12Regular().color(AppColors::textTertiary()))},
        {.spacing = 4});
  }

  void save(const std::shared_ptr<SheetState<N, T>>& state, ui::ModalRef ref) {
    if (state->saving.value() || container_ == nullptr) return;
    MessageAnchor anchor(static_cast<const ui::Page&>(*this));
    if (state->symbol.value().empty()) {
      SnackBarExtension::showErrorSnackBar(anchor, "Please select a stock");
      return;
    }
    if (!state->form.validate()) return;
    const bool edit = state->edited.has_value();
    T record = edit ? *state->edited : T{};
    if constexpr (requires { record.date; }) {
      record.date = DateTime::fromMicros(state->dateMicros.value());
    }
    record.stockSymbol = upperText(state->symbol.value());
    record.stockName = state->name.value();
    std::size_t index = 0;
    for (const auto& row : kind_.rows) {
      for (const auto& f : row.fields) {
        const bool picked = f.kind == FieldKind::choice || f.kind == FieldKind::flag;
        const std::string value =
            picked ? state->choices[index]->value() : state->texts[index]->text();
        f.store(record, value);
        ++index;
      }
    }
    const DateTime now = DateTime::nowLocal();
    applySavePublication(record, edit ? &*state->edited : nullptr, state->publish.value(), now);
    record.id = edit ? state->edited->id : uuidV4();
    state->saving.set(true);
    auto done = [state, ref, anchor, edit, addDone = kind_.addDone,
                 editDone = kind_.editDone](CloudStatus status) {
      // A sheet closed meanwhile shows nothing.
      if (!ref.isOpen()) return;
      state->saving.set(false);
      if (!status.ok()) {
        SnackBarExtension::showErrorSnackBar(anchor, "Error: " + status.error().message);
        return;
      }
      ref.close();
      SnackBarExtension::showSuccessSnackBar(anchor, edit ? editDone : addDone);
    };
    auto& notifier = container_->notifier(*kind_.provider);
    if (edit) {
      notifier.updateItem(record, done);
    } else {
      notifier.create(record, done);
    }
  }

  EditorKind<N, T> kind_;
  ProviderContainer* container_ = nullptr;
  std::set<std::string> busy_;  // records whose toggle or delete runs
};

template <typename N, typename T>
EditorKind<N, T> pickKind(const NotifierProvider<N>& provider, std::string title,
                          std::string emptyTitle, std::string addTitle) {
  EditorKind<N, T> k;
  k.provider = &provider;
  k.title = std::move(title);
  k.emptyTitle = std::move(emptyTitle);
  k.emptyHint = "Tap + to add your first entry";
  k.addTitle = std::move(addTitle);
  return k;
}

template <typename N, typename T>
std::unique_ptr<ui::Page> makePage(EditorKind<N, T> kind) {
  return std::make_unique<PickEditorPage<N, T>>(std::move(kind));
}

const std::vector<std::string> kSupportTypes = {"Previous Consolidation Zone", "Swing Low Support",
                                                "Trendline Support", "Fibonacci Level Support",
                                                "Volume Demand Zone"};
const std::vector<std::string> kTrendDirections = {"Uptrend", "Sideways", "Downtrend"};

}  // namespace

std::unique_ptr<ui::Page> makeAdminStocksNearSupportPage() {
  using T = StocksNearSupportModel;
  auto k = pickKind<AdminStocksNearSupportNotifier, T>(
      adminStocksNearSupportProvider, "Stocks Near Support", "No Stocks Near Support",
      "Add Stock Near Support");
  k.addDone = "Added successfully";
  k.editDone = "Updated successfully";
  k.rows = {
      {"Support & Resistance Levels",
       {decimal<T>("Imm. Support", &T::immediateSupport, true),
        decimal<T>("Imm. Resistance", &T::immediateResistance, true)}},
      {"",
       {decimal<T>("Major Support", &T::majorSupport, true),
        decimal<T>("Major Resistance", &T::majorResistance, true)}},
      {"",
       {decimal<T>("Next Support", &T::nextSupport, true, true),
        decimal<T>("Next Resistance", &T::nextResistance, true, true)}},
      {"Entry Price (Alert Time LTP)", {decimal<T>("Entry Price", &T::entryPrice, false, true)}},
      {"", {choice<T>("Support Type", "Select support type", kSupportTypes, &T::supportType)}},
      {"",
       {choice<T>("Trend Direction", "Select trend direction", kTrendDirections,
                  &T::trendDirection)}},
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts = {
        levelBox({{"Imm. Support", r.immediateSupportDisplay(), AppColors::gain()},
                  {"Imm. Resist.", r.immediateResistanceDisplay(), AppColors::loss()}}),
        levelBox(
            {{"Major Support", r.majorSupportDisplay(), AppColors::gain().withOpacityFactor(0.7)},
             {"Major Resist.", r.majorResistanceDisplay(),
              AppColors::loss().withOpacityFactor(0.7)}})};
    if (r.nextSupport > 0 || r.nextResistance > 0) {
      parts.push_back(levelBox(
          {{"Next Support", r.nextSupportDisplay(), AppColors::gain().withOpacityFactor(0.5)},
           {"Next Resist.", r.nextResistanceDisplay(), AppColors::loss().withOpacityFactor(0.5)}}));
    }
    ui::Children chips;
    if (!r.supportType.empty())
      chips.push_back(tintChip(r.supportType, AppColors::textSecondary()));
    if (!r.trendDirection.empty()) {
      const Color c = r.trendDirection == "Uptrend"     ? AppColors::gain()
                      : r.trendDirection == "Downtrend" ? AppColors::loss()
                                                        : AppColors::textSecondary();
      chips.push_back(tintChip(r.trendDirection, c));
    }
    if (!chips.empty()) parts.push_back(ui::wrap(chips, {.spacing = 6, .runSpacing = 6}));
    return ui::column(parts, {.spacing = 8});
  };
  return makePage(std::move(k));
}

std::unique_ptr<ui::Page> makeAdminBreakableResistancePage() {
  using T = BreakableResistanceModel;
  auto k = pickKind<AdminBreakableResistanceNotifier, T>(
      adminBreakableResistanceProvider, "Breakable Resistance", "No Breakable Resistance Stocks",
      "Add Breakable Resistance");
  auto closing = decimal<T>("Closing Resistance", &T::closingResistance, false, true);
  // The breakable level follows the closing resistance; an empty field keeps the stored one.
  closing.store = [](T& r, const std::string& text) {
    const auto v = readNumberField(text);
    r.closingResistance = v.value_or(0);
    if (v) r.breakableResistanceLevel = *v;
  };
  k.rows = {
      {"Resistance Levels",
       {closing, decimal<T>("Next Resistance", &T::nextResistance, false, true)}},
      {"Support Levels",
       {decimal<T>("Closing Support", &T::closingSupport, false, true),
        decimal<T>("Next Support", &T::nextSupport, false, true)}},
      {"Entry Price (Alert Time LTP)", {decimal<T>("Entry Price", &T::entryPrice, false, true)}},
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    return ui::column(
        {levelBox({{"Closing Resist.", rupees(r.closingResistance), AppColors::loss()},
                   {"Next Resist.", rupees(r.nextResistance),
                    AppColors::loss().withOpacityFactor(0.7)}}),
         levelBox(
             {{"Closing Support", r.closingSupportDisplay(), AppColors::gain()},
              {"Next Support", r.nextSupportDisplay(), AppColors::gain().withOpacityFactor(0.7)}})},
        {.spacing = 8});
  };
  return makePage(std::move(k));
}

std::unique_ptr<ui::Page> makeAdminStrongConsolidationPage() {
  using T = StrongConsolidationModel;
  auto k = pickKind<AdminStrongConsolidationNotifier, T>(
      adminStrongConsolidationProvider, "Strong Consolidation", "No Strong Consolidation Stocks",
      "Add Strong Consolidation");
  k.rows = {
      {"Consolidation Range",
       {decimal<T>("Lower", &T::consolidationRangeLower, false),
        decimal<T>("Upper", &T::consolidationRangeUpper, false)}},
      {"Support & Resistance",
       {decimal<T>("Next Support", &T::nextSupport, false),
        decimal<T>("Next Resistance", &T::nextResistance, false)}},
      {"Consolidation Duration", {whole<T>("Days Consolidating", &T::consolidationDays)}},
      {"",
       {whole<T>("Upper Touches", &T::upperRangeTouches),
        whole<T>("Lower Touches", &T::lowerRangeTouches)}},
      {"Entry Price (Alert Time LTP)", {decimal<T>("Entry Price", &T::entryPrice, false, true)}},
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts = {
        ui::box(ui::row({ui::text("Range: ", AppTextStyle::text13Regular().textSecondary()),
                         ui::text(r.consolidationRangeDisplay(),
                                  AppTextStyle::text13Bold().color(kEditorGreen))}),
                BoxStyle{.color = kEditorGreen.withOpacityFactor(0.1),
                         .radius = 8,
                         .padding = Insets::all(10)}),
        levelBox({{"Next Support", rupees(r.nextSupport), AppColors::gain()},
                  {"Next Resist.", rupees(r.nextResistance), AppColors::loss()}})};
    if (r.consolidationDays > 0) {
      parts.push_back(
          levelBox({{"Days", std::to_string(r.consolidationDays), AppColors::textPrimary()},
                    {"Upper Touches", std::to_string(r.upperRangeTouches), AppColors::loss()},
                    {"Lower Touches", std::to_string(r.lowerRangeTouches), AppColors::gain()}}));
    }
    return ui::column(parts, {.spacing = 8});
  };
  return makePage(std::move(k));
}

std::unique_ptr<ui::Page> makeAdminWeeklyTradeSetupPage() {
  using T = WeeklyTradeSetupModel;
  auto k = pickKind<AdminWeeklyTradeSetupNotifier, T>(
      adminWeeklyTradeSetupProvider, "Weekly Trade Setups", "No Weekly Trade Setups",
      "Add Weekly Trade Setup");
  EditorField<T> type;
  type.label = "Trade Type";
  type.kind = FieldKind::choice;
  type.options = {"Swing", "Positional"};
  type.load = [](const T& r) {
    return std::string(r.tradeType == TradeType::positional ? "Positional" : "Swing");
  };
  type.store = [](T& r, const std::string& text) {
    r.tradeType = text == "Positional" ? TradeType::positional : TradeType::swing;
  };
  type.name = "admin-field-trade-type";
  k.rows = {
      {"", {type}},
      {"Minor Levels",
       {decimal<T>("Minor Support", &T::minorSupport, false),
        decimal<T>("Minor Resistance", &T::minorResistance, false)}},
      {"Major Levels",
       {decimal<T>("Major Support", &T::majorSupport, false),
        decimal<T>("Major Resistance", &T::majorResistance, false)}},
      {"", {textField<T>("Risk:Reward Ratio (e.g., 1:2)", &T::riskRewardRatio)}},
      {"", {textField<T>("Key Observations", &T::keyObservations, 3)}},
      {"", {remarks<T>()}},
  };
  k.titleChip = [](const T& r) {
    return r.tradeType == TradeType::positional ? tintChip("Positional", kViolet)
                                                : tintChip("Swing", kEditorGreen);
  };
  k.cardBody = [](const T& r) {
    ui::Children parts = {
        ui::box(
            ui::column(
                {ui::row({ui::expanded(levelBox(
                     {{"Minor Support", r.minorSupportDisplay(), AppColors::gain()},
                      {"Minor Resist.", r.minorResistanceDisplay(), AppColors::loss()}}))}),
                 ui::row({ui::expanded(levelBox({{"Major Support", r.majorSupportDisplay(),
                                                  AppColors::gain().withOpacityFactor(0.7)},
                                                 {"Major Resist.", r.majorResistanceDisplay(),
                                                  AppColors::loss().withOpacityFactor(0.7)}}))})},
                {.spacing = 6}),
            BoxStyle{}),
        ui::row({tintChip("R:R " + r.riskRewardRatio, AppColors::info()), ui::spacer()})};
    if (!r.keyObservations.empty()) {
      parts.push_back(ui::text("Key Observations: " + r.keyObservations,
                               AppTextStyle::text12Regular().textSecondary(), {.maxLines = 2}));
    }
    return ui::column(parts, {.spacing = 8});
  };
  return makePage(std::move(k));
}

std::unique_ptr<ui::Page> makeAdminBreakoutStockPage() {
  using T = BreakoutStockModel;
  auto k = pickKind<AdminBreakoutStockNotifier, T>(adminBreakoutStockProvider, "Breakout Stocks",
                                                   "No Breakout Stocks", "Add Breakout Stock");
  k.rows = {
      {"Breakout Level",
       {decimal<T>("Breakout Level (Resistance Broken)", &T::breakoutLevel, false)}},
      {"", {decimal<T>("Day Low", &T::dayLow, false), decimal<T>("Day High", &T::dayHigh, false)}},
      {"Support & Resistance",
       {decimal<T>("Next Resistance", &T::nextResistance, false),
        decimal<T>("Closing Support", &T::closingSupport, false)}},
      {"Major Levels",
       {decimal<T>("Major Resistance", &T::majorResistance, false),
        decimal<T>("Major Support", &T::majorSupport, false)}},
      {"Entry Price (Alert Time LTP)", {decimal<T>("Entry Price", &T::entryPrice, false)}},
      {"",
       {choice<T>(
           "Breakout Type", "Select breakout type",
           {"Fresh Breakout", "Retest Done", "Pullback in Progress", "Extended After Breakout"},
           &T::breakoutType)}},
      {"Breakout Strength", {flag<T>("Volume Confirmation", &T::volumeConfirmation)}},
      {"", {flag<T>("Candle Closing Confirmation", &T::candleClosingConfirmation)}},
      {"", {flag<T>("EMA Confirmation", &T::emaConfirmation)}},
      {"", {flag<T>("Pullback/Retracement Confirmation", &T::pullbackConfirmation)}},
      {"", {flag<T>("Trend Confirmation", &T::trendConfirmation)}},
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts;
    if (r.breakoutLevel > 0) {
      ui::Children line = {
          ui::text("Breakout: ", AppTextStyle::text13Regular().textSecondary()),
          ui::text(r.breakoutLevelDisplay(), AppTextStyle::text13Bold().color(kEditorGreen)),
          ui::spacer()};
      if (!r.breakoutType.empty()) line.push_back(tintChip(r.breakoutType, AppColors::info()));
      parts.push_back(ui::box(ui::row(line), BoxStyle{.color = kEditorGreen.withOpacityFactor(0.1),
                                                      .radius = 8,
                                                      .padding = Insets::all(10)}));
    }
    parts.push_back(levelBox({{"Next Resist.", r.nextResistanceDisplay(), AppColors::loss()},
                              {"Closing Supp.", r.closingSupportDisplay(), AppColors::gain()}}));
    parts.push_back(ui::text("Strength: " + std::to_string(r.strength()) + "/5",
                             AppTextStyle::text12Regular().textSecondary()));
    return ui::column(parts, {.spacing = 8});
  };
  return makePage(std::move(k));
}

std::unique_ptr<ui::Page> makeAdminSipStocksPage() {
  using T = SipStockModel;
  auto k = pickKind<AdminSipStockNotifier, T>(adminSipStockProvider, "SIP Stocks", "No SIP Stocks",
                                              "Add SIP Stock");
  EditorField<T> reasons;
  reasons.label = "Reasons (one per line)";
  reasons.kind = FieldKind::lines;
  reasons.lines = 5;
  reasons.note = "Enter each reason on a new line";
  reasons.load = [](const T& r) { return joinList(r.reasons, '\n'); };
  reasons.store = [](T& r, const std::string& text) { r.reasons = splitList(text, '\n'); };
  reasons.name = "admin-field-reasons";
  k.rows = {
      {"", {decimal<T>("Suggested SIP Amount (Rs.)", &T::suggestedSipAmount, false)}},
      {"", {decimal<T>("Target Price (Rs.)", &T::targetPrice, false)}},
      {"", {textField<T>("Target Duration (e.g., 3 years)", &T::targetDuration)}},
      {"", {reasons}},
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts = {levelBox({{"SIP Amount", r.suggestedSipAmountDisplay(), kEditorGreen},
                                    {"Target", r.targetPriceDisplay(), AppColors::gain()},
                                    {"Duration", r.targetDuration, AppColors::info()}})};
    if (!r.reasons.empty()) {
      parts.push_back(ui::text("Reasons:", AppTextStyle::text12SemiBold().textPrimary()));
      for (std::size_t i = 0; i < r.reasons.size() && i < 3; ++i) {
        parts.push_back(ui::text("- " + r.reasons[i], AppTextStyle::text12Regular().textSecondary(),
                                 {.maxLines = 1}));
      }
      if (r.reasons.size() > 3) {
        parts.push_back(ui::text("  +" + std::to_string(r.reasons.size() - 3) + " more...",
                                 AppTextStyle::text12Regular().color(AppColors::textTertiary())));
      }
    }
    return ui::column(parts, {.spacing = 6});
  };
  return makePage(std::move(k));
}

std::unique_ptr<ui::Page> makeAdminInvestmentStocksPage() {
  using T = InvestmentStockModel;
  auto k =
      pickKind<AdminInvestmentStockNotifier, T>(adminInvestmentStockProvider, "Investment Stocks",
                                                "No Investment Stocks", "Add Investment Stock");
  k.rows = {
      {"Fundamental Metrics",
       {decimal<T>("EPS", &T::eps, false), decimal<T>("P/E Ratio", &T::pe, false)}},
      {"", {decimal<T>("Dividend Yield (%)", &T::divYield, false)}},
      {"", {textField<T>("Reason for Recommendation", &T::reason, 4)}},
      {"", {remarks<T>()}},
  };
  k.cardBody = [](const T& r) {
    ui::Children parts = {levelBox({{"EPS", r.epsDisplay(), kEditorGreen},
                                    {"P/E", r.peDisplay(), AppColors::info()},
                                    {"Div Yield", r.divYieldDisplay(), AppColors::gain()}})};
    if (!r.reason.empty()) {
      parts.push_back(ui::text("Reason:", AppTextStyle::text12SemiBold().textPrimary()));
      parts.push_back(
          ui::text(r.reason, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 3}));
    }
    return ui::column(parts, {.spacing = 6});
  };
  return makePage(std::move(k));
}

}  // namespace veltaro
