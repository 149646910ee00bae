#pragma once

// The frame every research editor is written on: the kind's list (drafts included) as cards
// with a Published/Draft chip and a menu (Edit, Publish or Unpublish, Delete), a round add
// button, and the add/edit bottom sheet ending with "Publish immediately" and the save button.
// A kind names its texts, its form rows and its card; kinds that depart from the pattern (no
// stock, week fields, a list inside the record) add parts of their own to the sheet and hooks
// to the save.
//
// Number fields are checked when the save is pressed: a text that is not a number is refused
// ("Invalid"), never stored as 0. So are the store's bounds of a research record
// (`research_bounds.h`): a text too long or a number out of range shows the store's message
// under its field, and a refusal no field of the form writes stops the save with the message. An
// edit starts from the stored record, so fields the form does not show are written back as stored.
// The card's Publish/Unpublish writes only the publication fields; a failed toggle or delete says
// so, and a second press while one runs does nothing. A failed read shows the error with Retry,
// never the empty view.

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/platform/cloud/research_bounds.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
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
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/premium_content/notifiers/premium_content_notifier.h"
#include "app/features/research/models/premium_fields.h"

namespace veltaro::admin_editor {

inline const Color kEditorGreen = Color::hex(0x009E72);

inline std::string upperText(std::string s) {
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
  std::string hint;                  // a text field's hint
  std::string note;                  // a line under the field
  bool enterAddsLine = true;         // false: a wrapped note typed as one paragraph
  // The field's own check, in place of the number checks.
  std::function<std::optional<std::string>(const std::string&)> check;
  std::function<std::string(const T&)> load;
  std::function<void(T&, const std::string&)> store;
  std::string name;
};

template <typename T>
struct EditorRow {
  std::string heading;
  std::vector<EditorField<T>> fields;  // one, or two side by side
};

// The stock chosen in a sheet, as the picker shows it.
struct StockChoice {
  ui::Observable<std::string> symbol;
  ui::Observable<std::string> name;
};

// What a sheet holds while it is open; closing it drops all of it.
template <typename T>
struct SheetState {
  std::optional<T> edited;
  // The record as the sheet's own parts change it (week dates, a list of stocks); the text
  // fields are laid over it at the save.
  ui::Observable<T> working;
  std::vector<std::shared_ptr<TextController>> texts;  // by field, in order
  std::vector<std::shared_ptr<ui::Observable<std::string>>> choices;
  std::shared_ptr<StockChoice> stock = std::make_shared<StockChoice>();
  ui::Observable<std::int64_t> dateMicros{0};
  ui::Observable<bool> publish{false};
  ui::Observable<bool> saving{false};
  AppForm form;
  // By field, what the store would refuse in it at the last save press.
  std::vector<std::optional<std::string>> refused;
};

template <typename T>
using SheetPart = std::function<Gtk::Widget*(ui::BuildContext&, ui::Page&,
                                             const std::shared_ptr<SheetState<T>>&)>;

template <typename N, typename T>
struct EditorKind {
  const NotifierProvider<N>* provider = nullptr;
  std::string title;
  std::string emptyTitle;
  std::string emptyHint;
  std::string addTitle;
  std::string editTitle = "Edit Entry";
  std::string addLabel = "Add";
  std::string editLabel = "Update";
  std::string addDone = "Added";
  std::string editDone = "Updated";
  std::string deleteTitle = "Delete Entry";
  std::function<std::string(const T&)> deleteMessage;
  std::vector<EditorRow<T>> rows;
  // The record's stock (kinds with a stock picker); without it the sheet has no picker and the
  // save no stock check.
  std::string T::*symbolField = nullptr;
  std::string T::*nameField = nullptr;
  // A new record's start values.
  std::function<void(T&, DateTime now)> startNew;
  // Parts of the sheet before the kind's rows (after the stock picker) and after them.
  SheetPart<T> sheetHead;
  SheetPart<T> sheetTail;
  // The save's first check, before the fields': a message stops the save.
  std::function<std::optional<std::string>(const T& working)> precheck;
  // Last touches on the record being written.
  std::function<void(T&, DateTime now)> finish;
  // The card: its lines above the body (default: the stock's title line with the chip), the
  // chips after the publication chip, and the body.
  std::function<Gtk::Widget*(const T&, Gtk::Widget* menu)> cardHead;
  std::function<Gtk::Widget*(const T&)> titleChip;
  std::function<Gtk::Widget*(const T&)> cardBody;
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

// A text that must not be empty (blanks alone pass), with its message.
template <typename T>
EditorField<T> requiredText(std::string label, std::string T::*member, std::string message,
                            int lines = 1) {
  EditorField<T> f = textField<T>(std::move(label), member, lines);
  f.check = [message = std::move(message)](const std::string& text) {
    return text.empty() ? std::optional<std::string>(message) : std::nullopt;
  };
  return f;
}

// An optional text: none when the field is empty, else the text as typed.
template <typename T>
EditorField<T> optionalText(std::string label, std::optional<std::string> T::*member,
                            int lines = 1) {
  EditorField<T> f;
  f.label = label;
  f.kind = lines > 1 ? FieldKind::lines : FieldKind::text;
  f.lines = lines;
  f.load = [member](const T& r) { return (r.*member).value_or(""); };
  f.store = [member](T& r, const std::string& text) { r.*member = remarksFrom(text); };
  f.name = "admin-field-" + label;
  return f;
}

template <typename T>
EditorField<T> remarks(bool enterAddsLine = true) {
  EditorField<T> f = optionalText<T>("Remarks (Optional)", &T::remarks, 3);
  f.kind = FieldKind::remarks;
  f.name = "admin-field-remarks";
  f.enterAddsLine = enterAddsLine;
  return f;
}

// A wrapped note of a few lines whose Enter starts no new line.
template <typename T>
EditorField<T> paragraph(EditorField<T> f) {
  f.enterAddsLine = false;
  return f;
}

template <typename T>
EditorField<T> choice(std::string label, std::vector<std::string> options, std::string T::*member) {
  EditorField<T> f;
  f.label = label;
  f.kind = FieldKind::choice;
  f.options = std::move(options);
  f.load = [member](const T& r) { return r.*member; };
  f.store = [member](T& r, const std::string& text) { r.*member = text; };
  f.name = "admin-field-" + label;
  return f;
}

// A choice under a heading of its own name, which stands for its label; nothing chosen shows
// `hint`.
template <typename T>
EditorRow<T> headedChoice(std::string heading, std::vector<std::string> options,
                          std::string T::*member, std::string hint) {
  EditorField<T> f = choice<T>(heading, std::move(options), member);
  f.label.clear();
  f.hint = std::move(hint);
  return {std::move(heading), {std::move(f)}};
}

// A choice among an enumeration's values, shown by their labels; nothing chosen stores the
// value `fromLabel` gives an empty text.
template <typename T, typename E>
EditorField<T> enumChoice(std::string label, std::vector<E> values, E T::*member,
                          const char* (*labelOf)(E)) {
  EditorField<T> f;
  f.label = label;
  f.kind = FieldKind::choice;
  for (E v : values) f.options.push_back(labelOf(v));
  f.load = [member, labelOf](const T& r) { return std::string(labelOf(r.*member)); };
  f.store = [member, labelOf, values, fallback = T{}.*member](T& r, const std::string& text) {
    r.*member = fallback;
    for (E v : values)
      if (text == labelOf(v)) r.*member = v;
  };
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

// ----- shared parts -----

inline Gtk::Widget* tintChip(const std::string& label, Color c) {
  return ui::box(
      ui::text(label, AppTextStyle::text10Medium().semiBold().color(c)),
      BoxStyle{
          .color = c.withOpacityFactor(0.15), .radius = 4, .padding = Insets::symmetric(6, 2)});
}

inline Gtk::Widget* publicationChip(bool published) {
  return tintChip(published ? "Published" : "Draft",
                  published ? AppColors::gain() : AppColors::textTertiary());
}

// A section heading of a form.
inline Gtk::Widget* formHeading(const std::string& text) {
  return ui::text(text, AppTextStyle::text14SemiBold().textPrimary());
}

// The stock picker: "Select Stock" over a box that opens the stock search; the chosen stock's
// symbol (upper-cased) and company name (its symbol when it has none) go to `choice`. The search
// opens as a sheet over the editor's sheet, not as the picker page: sheets lie in the overlay
// layer above the page stack, so a pushed page would open underneath the sheet it serves.
Gtk::Widget* stockPickerField(ui::BuildContext& ctx, ui::Page& page, ProviderContainer* container,
                              std::shared_ptr<StockChoice> choice, bool withLabel = true);

// A bordered date box with a calendar icon that opens the date picker from `first` to `last`;
// the picked day goes to `picked`.
Gtk::Widget* dateBox(ui::BuildContext& ctx, Gtk::Widget* content, CalendarDay first,
                     CalendarDay initial, CalendarDay last,
                     std::function<void(const CalendarDay&)> picked, const std::string& name);

// The "Week Period" heading over the two week fields of the sheet's working record
// (`weekStartDate`, `weekEndDate`): each picks its own day between 1 January 2020 and
// 1 January 2030, keeping its time of day, and never moves the other.
template <typename T>
Gtk::Widget* weekPeriodFields(ui::BuildContext& ctx, const std::shared_ptr<SheetState<T>>& state) {
  auto field = [&ctx, &state](const char* label, DateTime T::*member, const char* name) {
    return ui::expanded(ui::consumer(ctx, [state, label, member, name](ui::BuildContext& c) {
      const DateTime date = c.watch(state->working).*member;
      auto* content = ui::row(
          {ui::icon("calendar", 18, AppColors::textSecondary()),
           ui::column({ui::text(label, AppTextStyle::text11Medium().textSecondary()),
                       ui::text(weekFieldText(date), AppTextStyle::text14Medium().textPrimary())},
                      {.spacing = 2})},
          {.spacing = 10});
      return dateBox(
          c, content, CalendarDay{2020, 1, 1}, premium_fields::calendarDay(date),
          CalendarDay{2030, 1, 1},
          [state, member](const CalendarDay& day) {
            state->working.update([&](T& r) { r.*member = withCalendarDay(r.*member, day); });
          },
          name);
    }));
  };
  return ui::column({formHeading("Week Period"),
                     ui::row({field("Start Date", &T::weekStartDate, "admin-week-start"),
                              field("End Date", &T::weekEndDate, "admin-week-end")},
                             {.spacing = 12})},
                    {.spacing = 14});
}

// A new week's record: from now to six days later.
template <typename T>
void startWeek(T& record, DateTime now) {
  record.weekStartDate = now;
  record.weekEndDate =
      DateTime::fromMicros(now.microsecondsSinceEpoch + 518400LL * 1000000LL, now.isUtc);
}

// ----- the page -----

template <typename N, typename T>
class EditorPage : public ui::Page {
 public:
  explicit EditorPage(EditorKind<N, T> kind) : kind_(std::move(kind)) {}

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
      ui::Children parts = {
          ui::icon("inbox", 56, AppColors::textTertiary()),
          ui::text(kind_.emptyTitle, AppTextStyle::text16SemiBold().textPrimary())};
      if (!kind_.emptyHint.empty()) {
        parts.push_back(ui::text(kind_.emptyHint, AppTextStyle::text13Regular().textSecondary()));
      }
      return ui::center(ui::column(parts, {.spacing = 10, .cross = ui::CrossAxis::center}));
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
    ui::Children lines;
    if (kind_.cardHead) {
      lines.push_back(kind_.cardHead(record, menu));
    } else {
      ui::Children title = {
          ui::text(record.*kind_.symbolField, AppTextStyle::text16SemiBold().textPrimary()),
          publicationChip(record.isPublished)};
      if (kind_.titleChip) title.push_back(kind_.titleChip(record));
      title.push_back(ui::spacer());
      title.push_back(menu);
      lines.push_back(ui::row(title, {.spacing = 8}));
      lines.push_back(ui::text(record.*kind_.nameField,
                               AppTextStyle::text13Regular().textSecondary(), {.maxLines = 1}));
      if constexpr (requires { record.date; }) {
        lines.push_back(ui::text(premium_fields::dateDisplay(record.date),
                                 AppTextStyle::text12Regular().color(AppColors::textTertiary())));
      }
      lines.push_back(ui::gap(6));
    }
    if (kind_.cardBody) lines.push_back(kind_.cardBody(record));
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
    const PublishChange change = publishToggle(record, DateTime::now());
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
    const std::string message = kind_.deleteMessage ? kind_.deleteMessage(record)
                                                    : "Delete " + record.*kind_.symbolField + "?";
    AppDialogs::showDeleteConfirmation(h, message, kind_.deleteTitle, [this, alive, id](bool yes) {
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
    auto state = std::make_shared<SheetState<T>>();
    state->edited = edited;
    T start = edited ? *edited : T{};
    if (!edited && kind_.startNew) kind_.startNew(start, DateTime::now());
    if constexpr (requires { start.date; }) {
      if (!edited) start.date = DateTime::now();
      state->dateMicros.set(start.date.microsecondsSinceEpoch);
    }
    state->working.set(start);
    if (kind_.symbolField != nullptr) {
      state->stock->symbol.set(start.*kind_.symbolField);
      state->stock->name.set(start.*kind_.nameField);
    }
    state->publish.set(edited ? edited->isPublished : false);
    for (const auto& row : kind_.rows) {
      for (const auto& f : row.fields) {
        const std::string loaded = edited ? f.load(start) : "";
        state->texts.push_back(std::make_shared<TextController>(loaded));
        state->choices.push_back(std::make_shared<ui::Observable<std::string>>(
            edited || f.kind != FieldKind::choice ? loaded : f.load(start)));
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

  Gtk::Widget* sheetContent(ui::ModalRef ref, const std::shared_ptr<SheetState<T>>& state) {
    ui::PageHost* h = host();
    const bool edit = state->edited.has_value();
    ui::BuildContext ctx(container_, h, this, nullptr);
    ui::Children parts;
    parts.push_back(ui::row(
        {ui::expanded(ui::text(edit ? kind_.editTitle : kind_.addTitle,
                               AppTextStyle::text18SemiBold().textPrimary())),
         ui::tap(ui::padding(ui::icon("x", 20, AppColors::textSecondary()), Insets::all(6)),
                 [ref] { ref.close(); }, {.tooltip = "Close", .name = "admin-sheet-close"})}));
    parts.push_back(ui::divider());
    if constexpr (requires(T t) { t.date; }) parts.push_back(recordDateField(ctx, state));
    if (kind_.symbolField != nullptr) {
      parts.push_back(stockPickerField(ctx, *this, container_, state->stock));
    }
    state->form = AppForm();
    if (kind_.sheetHead) parts.push_back(kind_.sheetHead(ctx, *this, state));
    std::size_t index = 0;
    for (const auto& row : kind_.rows) {
      if (!row.heading.empty()) parts.push_back(formHeading(row.heading));
      ui::Children cells;
      for (const auto& f : row.fields)
        cells.push_back(ui::expanded(fieldWidget(ctx, f, index++, state)));
      parts.push_back(cells.size() == 1 ? cells[0] : ui::row(cells, {.spacing = 12}));
    }
    if (kind_.sheetTail) parts.push_back(kind_.sheetTail(ctx, *this, state));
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
    const std::string label = edit ? kind_.editLabel : kind_.addLabel;
    parts.push_back(ui::consumer(ctx, [state, submit, label](ui::BuildContext& c) {
      return customButton({.label = label,
                           .onPressed = submit,
                           .height = 48,
                           .labelStyle = AppTextStyle().text16().semiBold().white(),
                           .loading = c.watch(state->saving),
                           .name = "admin-save"});
    }));
    return ui::padding(ui::column(parts, {.spacing = 14}), Insets::only(4, 20, 32, 20));
  }

  Gtk::Widget* recordDateField(ui::BuildContext& ctx, const std::shared_ptr<SheetState<T>>& state) {
    auto* box = ui::consumer(ctx, [state](ui::BuildContext& c) {
      const DateTime date = DateTime::fromMicros(c.watch(state->dateMicros));
      return dateBox(
          c,
          ui::row({ui::icon("calendar", 18, AppColors::textSecondary()),
                   ui::text(recordDateText(date), AppTextStyle::text14Regular().textPrimary())},
                  {.spacing = 10}),
          CalendarDay{2020, 1, 1}, premium_fields::calendarDay(date),
          CalendarDay::today().plusDays(30),
          [state](const CalendarDay& day) {
            const DateTime was = DateTime::fromMicros(state->dateMicros.value());
            state->dateMicros.set(withCalendarDay(was, day).microsecondsSinceEpoch);
          },
          "admin-date");
    });
    return ui::column({ui::text("Date", AppTextStyle::text13Medium().textSecondary()), box},
                      {.spacing = 6});
  }

  Gtk::Widget* fieldWidget(ui::BuildContext& ctx, const EditorField<T>& f, std::size_t index,
                           const std::shared_ptr<SheetState<T>>& state) {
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
        // A stored text that is none of the options shows the hint and stays as stored.
        const bool offered =
            std::find(f.options.begin(), f.options.end(), chosen) != f.options.end();
        CustomFormDropdownOptions o;
        o.value = offered ? chosen : std::string();
        o.options = f.options;
        o.onChanged = [value](const std::string& v) { value->set(v); };
        if (!f.hint.empty()) o.hint = f.hint;
        o.name = f.name;
        return customDropdownButton(std::move(o));
      });
      if (f.label.empty()) return drop;
      return ui::column({ui::text(f.label, AppTextStyle::text13Medium().textSecondary()), drop},
                        {.spacing = 6});
    }
    CustomFormFieldOptions o;
    o.label = f.label;
    o.hint = f.hint;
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
    } else if (f.kind == FieldKind::lines || f.kind == FieldKind::remarks) {
      o.type = CustomFieldType::multiline;
      o.enterAddsLine = f.enterAddsLine;
    }
    if (f.check) o.validators = {f.check};
    // After the field's own checks: what the store refuses in it (too long, out of range).
    o.validators.push_back([state, index](const std::string&) -> std::optional<std::string> {
      return index < state->refused.size() ? state->refused[index] : std::nullopt;
    });
    o.checkWhileTyping = false;
    auto field = CustomFormField::create(o);
    state->form.add(field);
    if (f.note.empty()) return field->widget();
    return ui::column(
        {field->widget(),
         ui::text(f.note, AppTextStyle::text12Regular().color(AppColors::textTertiary()))},
        {.spacing = 4});
  }

  void save(const std::shared_ptr<SheetState<T>>& state, ui::ModalRef ref) {
    if (state->saving.value() || container_ == nullptr) return;
    MessageAnchor anchor(static_cast<const ui::Page&>(*this));
    if (kind_.symbolField != nullptr && state->stock->symbol.value().empty()) {
      SnackBarExtension::showErrorSnackBar(anchor, "Please select a stock");
      return;
    }
    if (kind_.precheck) {
      if (auto message = kind_.precheck(state->working.value())) {
        SnackBarExtension::showErrorSnackBar(anchor, *message);
        return;
      }
    }
    const bool edit = state->edited.has_value();
    T record = state->working.value();
    if constexpr (requires { record.date; }) {
      record.date = DateTime::fromMicros(state->dateMicros.value());
    }
    if (kind_.symbolField != nullptr) {
      record.*kind_.symbolField = upperText(state->stock->symbol.value());
      record.*kind_.nameField = state->stock->name.value();
    }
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
    const DateTime now = DateTime::now();
    applySavePublication(record, edit ? &*state->edited : nullptr, state->publish.value(), now);
    record.id = edit ? state->edited->id : uuidV4();
    if (kind_.finish) kind_.finish(record, now);
    const std::vector<ResearchRefusal> unplaced = placeRefusals(record, state);
    if (!state->form.validate()) return;
    if (!unplaced.empty()) {
      SnackBarExtension::showErrorSnackBar(anchor, "Error: " + unplaced.front().reason());
      return;
    }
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

  // What the store would refuse in `record`, each refusal put under the first form field that
  // writes its key (the field whose emptying changes that key); the refusals no field writes
  // come back, for the save to show.
  std::vector<ResearchRefusal> placeRefusals(const T& record,
                                             const std::shared_ptr<SheetState<T>>& state) {
    state->refused.assign(state->texts.size(), std::nullopt);
    const CloudJson stored = record.toFirestore();
    std::optional<CloudJson> before;
    if (state->edited) before = state->edited->toFirestore();
    std::vector<ResearchRefusal> unplaced;
    for (const ResearchRefusal& r : researchRefusals(stored, before ? &*before : nullptr)) {
      const std::string key = r.key();
      const CloudJson value = stored.contains(key) ? stored[key] : CloudJson();
      bool placed = false;
      std::size_t index = 0;
      for (const auto& row : kind_.rows) {
        for (const auto& f : row.fields) {
          const std::size_t i = index++;
          if (placed || f.kind == FieldKind::choice || f.kind == FieldKind::flag) continue;
          T probe = record;
          f.store(probe, "");
          const CloudJson without = probe.toFirestore();
          if ((without.contains(key) ? without[key] : CloudJson()) == value) continue;
          if (!state->refused[i]) state->refused[i] = r.message;
          placed = true;
        }
      }
      if (!placed) unplaced.push_back(r);
    }
    return unplaced;
  }

  EditorKind<N, T> kind_;
  ProviderContainer* container_ = nullptr;
  std::set<std::string> busy_;  // records whose toggle or delete runs
};

template <typename N, typename T>
EditorKind<N, T> kindOf(const NotifierProvider<N>& provider, std::string title,
                        std::string emptyTitle, std::string addTitle) {
  EditorKind<N, T> k;
  k.provider = &provider;
  k.title = std::move(title);
  k.emptyTitle = std::move(emptyTitle);
  k.emptyHint = "Tap + to add your first entry";
  k.addTitle = std::move(addTitle);
  return k;
}

// The texts of a kind whose records one word names ("Summary"): "Edit Summary", "Add Summary",
// "Update Summary", "Summary added successfully", "Summary updated successfully" and
// "Delete Summary".
template <typename N, typename T>
void nameRecords(EditorKind<N, T>& k, const std::string& noun) {
  k.editTitle = "Edit " + noun;
  k.addLabel = "Add " + noun;
  k.editLabel = "Update " + noun;
  k.addDone = noun + " added successfully";
  k.editDone = noun + " updated successfully";
  k.deleteTitle = "Delete " + noun;
}

template <typename N, typename T>
std::unique_ptr<ui::Page> makeEditorPage(EditorKind<N, T> kind) {
  return std::make_unique<EditorPage<N, T>>(std::move(kind));
}

}  // namespace veltaro::admin_editor
