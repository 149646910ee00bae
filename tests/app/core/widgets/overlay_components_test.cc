#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtkmm/layout.h>

#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <functional>
#include <vector>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/visibility_watcher.h"
#include "app/core/utils/rest_hold.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "tests/support/ui/animated_look.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// A page whose content the test fills in; `anchor` is a widget inside it to show things from.
class HostPage : public ui::Page {
 public:
  explicit HostPage(std::function<Gtk::Widget*()> body = {}) : body_(std::move(body)) {}
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    anchor = ui::text("Portfolio", AppTextStyle::text16Bold().textPrimary());
    ui::Children kids = {anchor};
    if (body_) kids.push_back(body_());
    return ui::padding(ui::column(kids, {.spacing = 12}), Insets::all(16));
  }
  Gtk::Widget* anchor = nullptr;

 private:
  std::function<Gtk::Widget*()> body_;
};

struct Mounted {
  test::UiTester t;
  HostPage* page;
  explicit Mounted(std::function<Gtk::Widget*()> body = {}, int w = 480, int h = 800)
      : t({.width = w, .height = h}) {
    auto p = std::make_unique<HostPage>(std::move(body));
    page = p.get();
    t.mountPage(std::move(p));
  }
};

class SnackBarTest : public ::testing::Test {
 protected:
  void SetUp() override { AppSnackBar::theme = {8, SnackBarAnimation::fade, 300, 2000}; }
  void TearDown() override {
    AppSnackBar::clearQueue();
    AppSnackBar::theme = {};
  }
};

TEST_F(SnackBarTest, ANewMessageReplacesTheShownOneAtOnce) {
  Mounted m;
  SnackBarExtension::showSuccessSnackBar(MessageAnchor(m.page->anchor), "Saved");
  m.t.pump();
  EXPECT_EQ(AppSnackBar::currentMessage(), "Saved");
  EXPECT_TRUE(m.t.hasText("Saved"));
  m.t.screenshot("snack_bar_success");

  m.t.advance(1200ms);
  SnackBarExtension::showErrorSnackBar(MessageAnchor(m.page->anchor), "Could not save");
  m.t.pump();
  EXPECT_EQ(AppSnackBar::currentMessage(), "Could not save");
  EXPECT_FALSE(m.t.hasText("Saved"));
  EXPECT_EQ(AppSnackBar::queued(), 0u);
  // The second bar has its full display time from its own insertion.
  m.t.advance(1999ms);
  EXPECT_EQ(AppSnackBar::currentMessage(), "Could not save");
  m.t.advance(1ms);
  EXPECT_FALSE(AppSnackBar::currentMessage());
  EXPECT_TRUE(m.t.pumpUntil([&] { return !m.t.hasText("Could not save"); }));
}

TEST_F(SnackBarTest, CloseButtonQueueAndGoneContext) {
  Mounted m;
  SnackBarExtension::showSnackBar(MessageAnchor(m.page->anchor), "Hint");
  m.t.pump();
  ASSERT_TRUE(m.t.tap("snack-bar-close"));
  m.t.pump();
  EXPECT_FALSE(AppSnackBar::currentMessage());

  // Direct `show` queues behind the shown bar; the next one follows 150 ms after it goes.
  AppSnackBar::show(MessageAnchor(m.page->anchor), "First", SnackBarType::info);
  AppSnackBar::show(MessageAnchor(m.page->anchor), "Second", SnackBarType::warning);
  m.t.pump();
  EXPECT_EQ(AppSnackBar::currentMessage(), "First");
  EXPECT_EQ(AppSnackBar::queued(), 1u);
  ASSERT_TRUE(m.t.tap("snack-bar-close"));
  EXPECT_NE(AppSnackBar::currentMessage(), "First");
  m.t.advance(149ms);
  EXPECT_FALSE(AppSnackBar::currentMessage());
  m.t.advance(1ms);
  EXPECT_EQ(AppSnackBar::currentMessage(), "Second");

  // A context that is no longer shown changes nothing.
  auto* orphan = ui::text("gone");
  SnackBarExtension::showErrorSnackBar(MessageAnchor(orphan), "Nobody sees this");
  EXPECT_EQ(AppSnackBar::currentMessage(), "Second");
  delete orphan;
}

// An anchor is taken before a wait; what is shown after it checks the anchor, never a widget
// that may be freed by then: a freed widget or a disposed page drops the message.
TEST_F(SnackBarTest, AMessageAfterAWaitGoesOnlyWhereItsAnchorStillLives) {
  Mounted m;
  ui::PageHost& host = *m.t.host();
  auto* freed = new Gtk::Label("freed");
  const MessageAnchor toFreed(freed);
  delete freed;
  host.push(std::make_unique<HostPage>());
  m.t.pump();
  const MessageAnchor toLeftPage(*host.top());
  ASSERT_TRUE(host.pop());
  m.t.settle();

  const std::size_t dropped = AppSnackBar::dropped();
  SnackBarExtension::showErrorSnackBar(toFreed, "To a freed widget");
  SnackBarExtension::showErrorSnackBar(toLeftPage, "To a page that was left");
  m.t.pump();
  EXPECT_EQ(AppSnackBar::dropped(), dropped + 2);
  EXPECT_FALSE(AppSnackBar::currentMessage());

  // The page still shown, and its host, take messages.
  SnackBarExtension::showSuccessSnackBar(MessageAnchor(*host.top()), "To the page");
  m.t.pump();
  EXPECT_EQ(AppSnackBar::currentMessage(), "To the page");
  SnackBarExtension::showSuccessSnackBar(&host, "To the host");
  m.t.pump();
  EXPECT_EQ(AppSnackBar::currentMessage(), "To the host");
}

// The window's colour at one point, as the last frame left it.
std::array<int, 3> windowPixel(Gtk::Window& window, int x, int y) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, window.get_allocated_width(),
                                             window.get_allocated_height());
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
  }
  surface->flush();
  const unsigned char* p = surface->get_data() + y * surface->get_stride() + 4 * x;
  return {p[2], p[1], p[0]};
}

TEST_F(SnackBarTest, ASlideMovesTheBarDownWithoutStretchingIt) {
  AppSnackBar::theme = {16, SnackBarAnimation::slide, 300, 20000};
  test::SlowAnimations slow;
  Mounted m;
  SnackBarExtension::showSuccessSnackBar(MessageAnchor(m.page->anchor), "Saved");
  ASSERT_TRUE(m.t.pumpUntil([&] { return m.t.find("AppSnackBar") != nullptr; }));
  Gtk::Widget* bar = m.t.find("AppSnackBar");
  std::vector<int> heights;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(m.t.window().gobj()));
  std::function<void()> sample = [&] { heights.push_back(bar->get_allocated_height()); };
  const gulong laid = g_signal_connect_after(
      clock, "after-paint",
      G_CALLBACK(+[](GdkFrameClock*, gpointer f) { (*static_cast<std::function<void()>*>(f))(); }),
      &sample);
  m.t.pumpUntil([&] { return heights.size() >= 2 && heights.back() > 1; });
  // Early in the slide the bar is still above its place: its middle shows the page.
  const int middle = 12 + heights.back() / 2;
  const std::array<int, 3> green{0x2E, 0x7D, 0x32};
  EXPECT_NE(windowPixel(m.t.window(), 240, middle), green);
  const gint64 start = g_get_monotonic_time();
  m.t.pumpUntil([&] { return g_get_monotonic_time() - start > 3000000; });
  g_signal_handler_disconnect(clock, laid);
  EXPECT_EQ(windowPixel(m.t.window(), 240, middle), green) << "the bar ends in its place";
  const int rest = bar->get_allocated_height();
  EXPECT_LT(rest, 120);
  for (int h : heights) {
    if (h > 1) {
      EXPECT_EQ(h, rest) << "the bar keeps its size while it moves";
    }
  }
}

// The page under a bar takes every click outside the bar: the window that catches the bar's
// input is the bar's size, also for a message that wraps onto lines of its own when squeezed.
TEST_F(SnackBarTest, OnlyTheBarItselfCatchesClicks) {
  for (SnackBarAnimation animation : {SnackBarAnimation::fade, SnackBarAnimation::slide}) {
    AppSnackBar::theme = {8, animation, 300, 20000};
    Mounted m({}, 480, 800);
    SnackBarExtension::showSuccessSnackBar(
        MessageAnchor(m.page->anchor),
        "Buy order placed for 100 units of PAMC. Settlement in T+2.");
    ASSERT_TRUE(m.t.pumpUntil([&] { return m.t.find("AppSnackBar") != nullptr; }));
    m.t.settle();
    Gtk::Widget* bar = m.t.find("AppSnackBar");
    // What the overlay holds: the bar, or the holder it slides in.
    Gtk::Widget* shown = animation == SnackBarAnimation::slide ? bar->get_parent() : bar;
    Glib::RefPtr<Gdk::Window> catcher = shown->get_window();
    ASSERT_TRUE(catcher);
    ASSERT_NE(catcher, m.t.host()->get_window()) << "the bar sits in a window of its own";
    EXPECT_EQ(catcher->get_height(), shown->get_allocated_height());
    EXPECT_EQ(catcher->get_width(), shown->get_allocated_width());
    AppSnackBar::clearQueue();
  }
}

TEST(AppDialogsTest, DeleteConfirmationAndErrorNotice) {
  Mounted m;
  std::optional<bool> answer;
  AppDialogs::showDeleteConfirmation(m.page->anchor, "Remove this holding?", "Delete holding",
                                     [&](bool yes) { answer = yes; });
  m.t.pump();
  EXPECT_TRUE(m.t.hasText("Remove this holding?"));
  m.t.screenshot("dialog_delete");
  // Both buttons are the shared button's 50 high, the outlined one too.
  for (const char* name : {"Delete", "Cancel"}) {
    Gtk::Widget* button = m.t.find(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->get_allocated_height(), 50) << name;
  }
  ASSERT_TRUE(m.t.tap("Delete"));
  m.t.pump();
  EXPECT_EQ(answer, true);

  answer.reset();
  auto ref = AppDialogs::showDeleteConfirmation(m.page->anchor, "Remove?", "Delete",
                                                [&](bool yes) { answer = yes; });
  m.t.pump();
  ref.close();  // what a tap outside does
  m.t.pump();
  EXPECT_EQ(answer, false);

  bool done = false;
  AppDialogs::showError(m.page->anchor, "Wrong password", "Error", [&] { done = true; });
  m.t.pump();
  // The error notice's one button too.
  Gtk::Widget* ok = m.t.find("OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->get_allocated_height(), 50);
  ASSERT_TRUE(m.t.tap("OK"));
  m.t.pump();
  EXPECT_TRUE(done);
  EXPECT_FALSE(m.t.host()->overlay().hasModal());
}

TEST(AppDialogsTest, ButtonsOnlyDoTheirAction) {
  Mounted m;
  int taps = 0;
  AppDialogs::show(
      m.page->anchor, "Keep going?", [&](ui::ModalRef) { ++taps; }, "Continue", "Heads up",
      DialogType::warning, "Later");
  m.t.pump();
  ASSERT_TRUE(m.t.tap("Continue"));
  m.t.pump();
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(m.t.host()->overlay().hasModal());  // the action did not close it
  EXPECT_FALSE(m.t.tap("Later"));                 // no action: drawn disabled, ignores taps
  m.t.host()->overlay().closeAll();
}

TEST(DatePickerSheetTest, QuickChoiceThenUseThisDate) {
  Mounted m({}, 480, 900);
  std::optional<std::optional<CalendarDay>> result;
  CalendarDay today = CalendarDay::today();
  showAppDatePicker(m.page->anchor, {1900, 1, 1}, {2100, 5, 5}, {2100, 1, 1},
                    [&](std::optional<CalendarDay> d) { result = d; });
  m.t.pump();
  EXPECT_TRUE(m.t.hasText(formatMonthYear({2100, 1, 1})));  // opened on the clamped last day
  EXPECT_FALSE(m.t.tap("Next month"));
  m.t.screenshot("date_picker");
  ASSERT_TRUE(m.t.tap("Yesterday"));
  m.t.pump();
  EXPECT_TRUE(m.t.hasText(formatMonthYear(today.plusDays(-1))));
  ASSERT_TRUE(m.t.tap("Use this date"));
  m.t.pump();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, today.plusDays(-1));

  result.reset();
  showAppDatePicker(m.page->anchor, {2020, 1, 1}, {2020, 1, 10}, {2020, 12, 31},
                    [&](std::optional<CalendarDay> d) { result = d; });
  m.t.pump();
  ASSERT_TRUE(m.t.tap("Cancel"));
  m.t.pump();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->has_value());
}

// In the desktop layout the day picker is a dialog inside the window, with no drag handle; the
// phone layout's is a bottom sheet with one.
TEST(DatePickerSheetTest, TheDesktopPickerIsADialogInsideTheWindow) {
  for (int width : {1000, 480}) {
    SCOPED_TRACE(width);
    const bool desk = width >= 960;
    Mounted m({}, width, 560);
    showAppDatePicker(m.page->anchor, {2020, 1, 1}, {2020, 6, 10}, {2020, 12, 31},
                      [](std::optional<CalendarDay>) {});
    m.t.pump();
    ASSERT_NE(m.t.find("AppDatePickerSheet"), nullptr);
    EXPECT_EQ(m.t.find("sheet-handle") != nullptr, !desk);
    Gtk::Widget* surface = m.t.host()->overlay().topModal().surface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->get_style_context()->has_class("vx-dialog"), desk);
    int x = 0, y = 0;
    ASSERT_TRUE(surface->translate_coordinates(m.t.window(), 0, 0, x, y));
    if (desk) {
      EXPECT_GE(y, 0);
      EXPECT_LE(y + surface->get_allocated_height(), 560);
      EXPECT_GE(x, 0);
      EXPECT_LE(x + surface->get_allocated_width(), width);
    }
    m.t.screenshot(desk ? "date_picker_desktop" : "date_picker_phone_560");
    m.t.host()->overlay().closeAll();
    m.t.pump();
  }
}

// On a large phone the picker's sizes follow the screen's scale; a pick moves the chip's and the
// day's looks over 160 ms instead of switching them.
TEST(DatePickerSheetTest, SizesFollowThePhoneScaleAndAPickMovesTheLooks) {
  Mounted m({}, 480, 1056);  // the phone design at 1.28
  ASSERT_NEAR(ScreenScale::factor(), 1.28, 0.005);
  test::ManualAnimations time(m.t);
  const CalendarDay today = CalendarDay::today();
  showAppDatePicker(m.page->anchor, today.plusDays(-400), today, today,
                    [](std::optional<CalendarDay>) {});
  m.t.pump();
  Gtk::Widget* use = m.t.find("Use this date");
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->get_allocated_height(), scaledPx(46));
  Gtk::Widget* next = m.t.find("Next month");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->get_allocated_height(), scaledPx(36));
  Gtk::Widget* handle = m.t.find("sheet-handle");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->get_allocated_width(), scaledPx(40));

  EXPECT_EQ(test::chosenShareOf(m.t, "Today"), 1.0);
  EXPECT_EQ(test::chosenShareOf(m.t, "Yesterday"), 0.0);
  ASSERT_TRUE(m.t.tap("Yesterday"));
  m.t.pump();
  time.advance(80);
  const double halfway = test::chosenShareOf(m.t, "Yesterday");
  EXPECT_GT(halfway, 0.0);
  EXPECT_LT(halfway, 1.0);
  EXPECT_GT(test::chosenShareOf(m.t, "Today"), 0.0);
  time.advance(120);
  EXPECT_EQ(test::chosenShareOf(m.t, "Yesterday"), 1.0);
  EXPECT_EQ(test::chosenShareOf(m.t, "Today"), 0.0);
  m.t.host()->overlay().closeAll();
  m.t.pump();
}

TEST(DatePickerSheetTest, TimespanSheetMarksCurrentAndReturnsTapped) {
  Mounted m;
  std::optional<std::optional<AccDistTimeframe>> result;
  TimespanSelectionSheet::show(m.page->anchor, AccDistTimeframe::oneWeek,
                               [&](std::optional<AccDistTimeframe> t) { result = t; });
  m.t.pump();
  for (auto label : {"1 Day", "3 Days", "1 Week", "1 Month", "3 Months", "6 Months", "1 Year"}) {
    EXPECT_TRUE(m.t.hasText(label)) << label;
  }
  ASSERT_TRUE(m.t.tap("3 Months"));
  m.t.pump();
  EXPECT_EQ(*result, AccDistTimeframe::threeMonth);
}

TEST(FormFieldsTest, PasswordEmailValidationAndDatePicker) {
  std::shared_ptr<CustomFormField> password, email, qty, date;
  auto controller = std::make_shared<TextController>();
  Mounted m([&] {
    password = CustomFormField::create({.label = "Password",
                                        .type = CustomFieldType::password,
                                        .textInputAction = FieldInputAction::next,
                                        .name = "password"});
    email = CustomFormField::create({.label = "Email",
                                     .type = CustomFieldType::email,
                                     .textCapitalization = FieldCapitalization::words,
                                     .name = "email"});
    qty = CustomFormField::create(
        {.label = "Qty",
         .validators = {[](const std::string& t) -> std::optional<std::string> {
                          if (t.empty()) return "Required";
                          return std::nullopt;
                        },
                        [](const std::string& t) -> std::optional<std::string> {
                          if (t.find_first_not_of("0123456789") != std::string::npos) {
                            return "Numbers only";
                          }
                          return std::nullopt;
                        }},
         .type = CustomFieldType::number,
         .name = "qty"});
    date = CustomFormField::create(
        {.label = "Date", .controller = controller, .type = CustomFieldType::datePicker});
    return ui::column({password->widget(), email->widget(), qty->widget(), date->widget()});
  });
  EXPECT_FALSE(password->passwordVisible());
  ASSERT_TRUE(m.t.tap("password-toggle"));
  EXPECT_TRUE(password->passwordVisible());
  ASSERT_TRUE(m.t.tap("password-toggle"));
  EXPECT_FALSE(password->passwordVisible());
  // The "next" action: Enter in the password moves on to the e-mail field.
  auto* passwordEntry = dynamic_cast<Gtk::Entry*>(m.t.find("password"));
  auto* emailEntry = dynamic_cast<Gtk::Entry*>(m.t.find("email"));
  ASSERT_TRUE(passwordEntry && emailEntry);
  EXPECT_TRUE(passwordEntry->property_caps_lock_warning());
  EXPECT_EQ(emailEntry->get_input_hints(), Gtk::INPUT_HINT_UPPERCASE_WORDS);
  passwordEntry->grab_focus();
  passwordEntry->activate();
  m.t.pump();
  EXPECT_TRUE(emailEntry->is_focus());

  ASSERT_TRUE(m.t.enter("email", " a b@c.com "));
  EXPECT_EQ(email->text(), "ab@c.com");

  // No message before the first edit; then live validation, first failing validator wins.
  EXPECT_FALSE(qty->error());
  ASSERT_TRUE(m.t.enter("qty", "1x"));
  EXPECT_EQ(qty->error(), "Numbers only");
  AppForm form;
  form.add(qty);
  ASSERT_TRUE(m.t.enter("qty", "12"));
  EXPECT_TRUE(form.validate());

  date->tap();
  m.t.pump();
  EXPECT_TRUE(m.t.hasText("Select date"));
  ASSERT_TRUE(m.t.tap("Today"));
  ASSERT_TRUE(m.t.tap("Use this date"));
  m.t.pump();
  EXPECT_EQ(controller->text(), formatDdMmYyyy(CalendarDay::today()));
  EXPECT_FALSE(date->interacted());  // a picker's text is not a user edit
}

// The option marks are sized in design units: on a screen scaled by 1.3 the 18 px circle and
// the 4 px above and below it grow with it.
TEST(FormFieldsTest, OptionMarksScaleWithTheScreen) {
  test::UiTester t({.width = 400, .height = 300});
  ScreenScale::set(1.3);
  Gtk::Widget* group =
      customCheckboxGroup({.options = {"Buy", "Sell"}, .selected = "Buy", .spacing = 12});
  ScreenScale::set(1.0);
  t.mount(ui::align(group, ui::Alignment::topLeft));
  t.settle();
  Gtk::Widget* buy = t.find("Buy");
  ASSERT_NE(buy, nullptr);
  EXPECT_GE(buy->get_allocated_height(), 33);  // 23 + 2 x 5.2
  EXPECT_LE(buy->get_allocated_height(), 34);
}

// The colour an empty entry draws its hint in: its most opaque pixel, un-premultiplied.
Color drawnHintColour(Gtk::Entry& entry) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, entry.get_allocated_width(),
                                             entry.get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(GTK_WIDGET(entry.gobj()), cr->cobj());
  surface->flush();
  const unsigned char* data = surface->get_data();
  std::uint32_t best = 0;
  for (int y = 0; y < surface->get_height(); ++y) {
    for (int x = 0; x < surface->get_width(); ++x) {
      const auto px =
          *reinterpret_cast<const std::uint32_t*>(data + y * surface->get_stride() + x * 4);
      if ((px >> 24) > (best >> 24)) best = px;
    }
  }
  const double a = (best >> 24) / 255.0;
  auto channel = [&](int shift) {
    return a > 0 ? static_cast<int>(std::lround(((best >> shift) & 0xFF) / a)) : 0;
  };
  return Color::argb((static_cast<std::uint32_t>(best >> 24) << 24) |
                     (static_cast<std::uint32_t>(channel(16)) << 16) |
                     (static_cast<std::uint32_t>(channel(8)) << 8) |
                     static_cast<std::uint32_t>(channel(0)));
}

// Each field draws its hint in its own colour: a form field's in the secondary text colour, a
// plain text field's in a soft grey at 70 % over its fill, the search field's in the tertiary
// colour (the toolkit drew every hint in its own mid grey).
TEST(FormFieldsTest, EachFieldDrawsItsHintInItsColour) {
  test::UiTester t({.width = 400, .height = 300});
  auto form = CustomFormField::create({.label = "Symbol", .hint = "NABIL", .name = "form"});
  t.mount(ui::align(ui::column({form->widget(), appTextField({.hint = "WWWWWWWW", .name = "plain"}),
                                customSearch({.hint = "WWWWWWWW"})}),
                    ui::Alignment::topLeft));
  t.settle();
  std::vector<Gtk::Entry*> entries;
  for (Gtk::Widget* w :
       t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::Entry*>(w) != nullptr; }))
    entries.push_back(static_cast<Gtk::Entry*>(w));
  ASSERT_EQ(entries.size(), 3u);
  const Color expected[] = {AppColors::textSecondary(),
                            AppColors::card().mix(Color::hex(0x9CA3AF), 0.7),
                            AppColors::textTertiary()};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    const Color drawn = drawnHintColour(*entries[i]);
    EXPECT_NEAR(drawn.red(), expected[i].red(), 14);
    EXPECT_NEAR(drawn.green(), expected[i].green(), 14);
    EXPECT_NEAR(drawn.blue(), expected[i].blue(), 14);
  }
}

TEST(TablesTest, HeaderTapsSortAndClearRestoresOrder) {
  SortableUniversalTable* table = nullptr;
  std::vector<std::pair<std::optional<int>, TableSortOrder>> reports;
  Mounted m([&] {
    table = SortableUniversalTable::create(
        {.headers = {"Symbol", "Turnover"},
         .rows = {{"beta", "95 L"}, {"Alpha", "1.2 Arab"}, {"gamma", "3 Cr"}, {"delta"}},
         .sortableColumns = {{0, SortType::string}, {1, SortType::numeric}},
         .shrinkWrap = true,
         .onSortChanged = [&](std::optional<int> c, TableSortOrder o) {
           reports.push_back({c, o});
         }});
    return table->widget();
  });
  EXPECT_FALSE(m.t.hasText("Clear Sort"));
  EXPECT_TRUE(m.t.hasText("-"));  // the short row's missing cell
  ASSERT_TRUE(m.t.tap("header:Turnover"));
  m.t.pump();
  auto rows = table->displayedRows();
  EXPECT_EQ(rows[0][0], "Alpha");  // 1.2 Arab is the largest
  EXPECT_EQ(rows[3][0], "delta");
  EXPECT_TRUE(m.t.hasText("Clear Sort"));
  ASSERT_TRUE(m.t.tap("header:Symbol"));
  m.t.pump();
  EXPECT_EQ(table->displayedRows()[0][0], "Alpha");
  EXPECT_EQ(table->displayedRows()[1][0], "beta");
  ASSERT_TRUE(m.t.tap("Clear Sort"));
  m.t.pump();
  EXPECT_EQ(table->displayedRows()[0][0], "beta");
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0],
            (std::pair<std::optional<int>, TableSortOrder>{1, TableSortOrder::descending}));
  EXPECT_EQ(reports[2],
            (std::pair<std::optional<int>, TableSortOrder>{std::nullopt, TableSortOrder::none}));
  // New rows keep the sort state.
  ASSERT_TRUE(m.t.tap("header:Turnover"));
  table->setRows({{"x", "1K"}, {"y", "2K"}});
  EXPECT_EQ(table->displayedRows()[0][0], "y");
}

// The tables' design sizes follow the phone scale: the clear icon 12, the sort arrow 10 and the
// index table's gap under its header 6 at scale 1, a quarter larger at 1.25.
TEST(TablesTest, TheSortMarksAndTheIndexTableGapFollowThePhoneScale) {
  struct Case {
    int height;
    double scale;
    int clear, arrow, gap;
  };
  for (const Case& c : {Case{800, 1.0, 12, 10, 6}, Case{1015, 1.25, 15, 13, 8}}) {
    SCOPED_TRACE(c.scale);
    Mounted m(
        [] {
          return ui::column(
              {SortableUniversalTable::create({.headers = {"Symbol", "LTP"},
                                               .rows = {{"NABIL", "500"}},
                                               .sortableColumns = {{1, SortType::numeric}},
                                               .shrinkWrap = true,
                                               .initialSortColumn = 1})
                   ->widget(),
               marketDataTable({.headers = {"Index", "Value"},
                                .rows = {{"NEPSE", "2,100"}},
                                .onRowTap = [](std::size_t) {}})});
        },
        480, c.height);
    ASSERT_NEAR(ScreenScale::factor(), c.scale, 0.005);
    m.t.settle();
    Gtk::Widget* clear = m.t.find("clear-sort-icon");
    Gtk::Widget* arrow = m.t.find("sort-arrow");
    Gtk::Widget* gap = m.t.find("market-table-gap");
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(clear->get_allocated_width(), c.clear);
    EXPECT_EQ(arrow->get_allocated_width(), c.arrow);
    EXPECT_EQ(gap->get_allocated_height(), c.gap);
  }
}

// A table's rows follow a new width while the main loop stays busy (on a slow machine pushes and
// frames come one after another, and the loop is never idle): no row is left at the width it
// had beside the room the table has now.
TEST(TablesTest, RowsFollowANewWidthWhileTheLoopIsBusy) {
  std::vector<TableRow> rows;
  for (int i = 0; i < 12; ++i) rows.push_back({"S" + std::to_string(100 + i), "1,234.50", "12.5%"});
  Mounted m([&] {
    return SortableUniversalTable::create({.headers = {"Symbol", "LTP", "Change"}, .rows = rows})
        ->widget();
  });
  m.t.settle();
  // The table's row area, found anew at each look.
  auto rowsFill = [&m] {
    Gtk::Layout* layout = nullptr;
    for (Gtk::Widget* w : m.t.findAll([](Gtk::Widget* w) {
           return dynamic_cast<Gtk::Layout*>(w) != nullptr && w->get_mapped();
         })) {
      layout = static_cast<Gtk::Layout*>(w);
    }
    if (layout == nullptr) return false;
    const int width = layout->get_allocated_width();
    int shown = 0;
    for (Gtk::Widget* row : layout->get_children()) {
      if (!row->get_mapped()) continue;
      ++shown;
      if (row->get_allocated_width() + 1 < width) return false;
    }
    return shown > 0;
  };
  ASSERT_TRUE(rowsFill());
  // Work that is always ready, above the idle priority.
  const guint busy = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE - 50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr,
      nullptr);
  m.t.resize(900, 800);
  EXPECT_TRUE(m.t.pumpUntil(rowsFill, 3000));
  g_source_remove(busy);
}

// New rows of a live table reach the rows built: the header, the scroll offset and each row's
// widgets stay, changed cells show the new text in place, and a tap reports the row shown at
// that place now. Fewer rows shorten the table.
TEST(TablesTest, NewRowsChangeTheShownRowsInPlace) {
  auto rowsOf = [](int lift, int count) {
    std::vector<TableRow> rows;
    for (int i = 0; i < count; ++i) {
      rows.push_back({"S" + std::to_string(100 + i), std::to_string(1000 - i + lift)});
    }
    return rows;
  };
  SortableUniversalTable* table = nullptr;
  std::vector<std::string> tapped;
  Mounted m([&] {
    table = SortableUniversalTable::create(
        {.headers = {"Symbol", "Price"},
         .rows = rowsOf(0, 60),
         .sortableColumns = {{0, SortType::string}, {1, SortType::numeric}},
         .onRowTap = [&](std::size_t, const TableRow& row) { tapped.push_back(row[0]); },
         .initialSortColumn = 1});
    return table->widget();
  });
  auto* scroller = static_cast<Gtk::ScrolledWindow*>(m.t.findAll([&](Gtk::Widget* w) {
                                                          return dynamic_cast<Gtk::ScrolledWindow*>(
                                                                     w) != nullptr &&
                                                                 w->is_ancestor(*table->widget());
                                                        })
                                                         .front());
  m.t.pump();
  scroller->get_vadjustment()->set_value(440);  // row 10 at the top
  m.t.pump();
  Gtk::Widget* header = m.t.find("header:Price");
  Gtk::Label* kept = m.t.findText("S112");
  Gtk::Label* price = m.t.findText("988");
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(price, nullptr);

  table->setRows(rowsOf(5, 60));
  m.t.pump();
  EXPECT_EQ(m.t.find("header:Price"), header);
  EXPECT_EQ(scroller->get_vadjustment()->get_value(), 440);
  EXPECT_EQ(m.t.findText("S112"), kept);  // the same row at the same place
  EXPECT_EQ(m.t.findText("993"), price);

  // Another stock now heads the price order: every row shows the stock of its place.
  auto reordered = rowsOf(5, 60);
  reordered[59][1] = "5000";
  table->setRows(reordered);
  m.t.pump();
  EXPECT_EQ(m.t.findText("S111"), kept);
  ASSERT_TRUE(m.t.tap("S111"));
  EXPECT_EQ(tapped, (std::vector<std::string>{"S111"}));

  table->setRows(rowsOf(0, 3));
  m.t.pump();
  EXPECT_FALSE(m.t.hasText("S111"));
  EXPECT_EQ(table->displayedRows().size(), 3u);
  EXPECT_EQ(scroller->get_vadjustment()->get_value(), 0);
}

// A three-column table (serial number, symbol, price) sorted by price, and crossings of the
// pointer over the area that follows it.
struct HeldPriceTable {
  static std::vector<TableRow> rowsOf(std::vector<std::pair<std::string, int>> prices) {
    std::vector<TableRow> rows;
    for (std::size_t i = 0; i < prices.size(); ++i)
      rows.push_back({std::to_string(i + 1), prices[i].first, std::to_string(prices[i].second)});
    return rows;
  }
  static std::vector<std::string> symbols(const std::vector<TableRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r[1] + "=" + r[2]);
    return out;
  }

  explicit HeldPriceTable(bool shrinkWrap)
      : m([this, shrinkWrap] {
          table = SortableUniversalTable::create(
              {.headers = {"SN", "Symbol", "Price"},
               .rows = rowsOf({{"AAA", 30}, {"BBB", 20}, {"CCC", 10}}),
               .sortableColumns = {{1, SortType::string}, {2, SortType::numeric}},
               .shrinkWrap = shrinkWrap,
               .onRowTap = [this](std::size_t, const TableRow& row) { tapped.push_back(row[1]); },
               .initialSortColumn = 2});
          return table->widget();
        }) {
    m.t.pump();
    // The widget that follows the pointer: the event box nearest the table's root around the
    // rows.
    for (Gtk::Widget* w = m.t.findText("BBB"); w != nullptr && w != table->widget();
         w = w->get_parent()) {
      if (dynamic_cast<Gtk::EventBox*>(w) != nullptr) follow = w;
    }
  }
  void cross(GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    e->crossing.window = static_cast<GdkWindow*>(g_object_ref(follow->get_window()->gobj()));
    e->crossing.detail = GDK_NOTIFY_NONLINEAR;
    gtk_widget_event(follow->gobj(), e);
    gdk_event_free(e);
  }
  std::vector<std::string> shown() const { return symbols(table->displayedRows()); }

  SortableUniversalTable* table = nullptr;
  std::vector<std::string> tapped;
  Mounted m;
  Gtk::Widget* follow = nullptr;
};

// New rows that would reorder the table keep the order shown while the pointer rests on the
// rows (their values change in place), a moment after it leaves they take the push's order;
// a header tap shows its order at once. A serial number is no row's identity.
TEST(TablesTest, TheRowsHoldStillUnderARestingPointer) {
  using Shown = std::vector<std::string>;
  auto rowsOf = HeldPriceTable::rowsOf;
  for (const bool shrinkWrap : {false, true}) {
    SCOPED_TRACE(shrinkWrap ? "shrink-wrapped" : "scrolling");
    HeldPriceTable h(shrinkWrap);
    ASSERT_NE(h.follow, nullptr);
    SortableUniversalTable* table = h.table;

    h.cross(GDK_ENTER_NOTIFY);
    // CCC now heads the price order and BBB's serial number is another's.
    table->setRows(rowsOf({{"CCC", 40}, {"AAA", 30}, {"BBB", 25}}));
    h.m.t.pump();
    EXPECT_EQ(h.shown(), (Shown{"AAA=30", "BBB=25", "CCC=40"}));
    EXPECT_TRUE(h.m.t.hasText("25"));
    ASSERT_TRUE(h.m.t.tap("BBB"));
    EXPECT_EQ(h.tapped, (std::vector<std::string>{"BBB"}));

    h.cross(GDK_LEAVE_NOTIFY);
    h.m.t.advance(RestHold::kAfterLeave - std::chrono::milliseconds(1));
    EXPECT_EQ(h.shown(), (Shown{"AAA=30", "BBB=25", "CCC=40"}));
    h.m.t.advance(std::chrono::milliseconds(1));
    h.m.t.pump();
    EXPECT_EQ(h.shown(), (Shown{"CCC=40", "AAA=30", "BBB=25"}));

    h.cross(GDK_ENTER_NOTIFY);
    table->tapHeader(1);  // by symbol, asked for under the pointer: at once
    h.m.t.pump();
    EXPECT_EQ(h.shown(), (Shown{"AAA=30", "BBB=25", "CCC=40"}));
    table->tapHeader(1);
    h.m.t.pump();
    EXPECT_EQ(h.shown(), (Shown{"CCC=40", "BBB=25", "AAA=30"}));
  }
}

TEST(TablesTest, ARowThatLeftStaysUnderARestingPointerUntilItMoves) {
  using Shown = std::vector<std::string>;
  auto rowsOf = HeldPriceTable::rowsOf;
  for (const bool shrinkWrap : {false, true}) {
    SCOPED_TRACE(shrinkWrap ? "shrink-wrapped" : "scrolling");
    HeldPriceTable h(shrinkWrap);
    ASSERT_NE(h.follow, nullptr);

    h.cross(GDK_ENTER_NOTIFY);
    // BBB leaves and DDD comes in; a second push keeps BBB all the same.
    h.table->setRows(rowsOf({{"AAA", 31}, {"DDD", 25}, {"CCC", 12}}));
    h.m.t.pump();
    h.table->setRows(rowsOf({{"AAA", 32}, {"DDD", 26}, {"CCC", 13}}));
    h.m.t.pump();
    EXPECT_EQ(h.shown(), (Shown{"AAA=32", "BBB=20", "CCC=13", "DDD=26"}));
    ASSERT_TRUE(h.m.t.tap("BBB"));
    EXPECT_EQ(h.tapped, (std::vector<std::string>{"BBB"}));

    h.cross(GDK_LEAVE_NOTIFY);
    h.m.t.advance(RestHold::kAfterLeave);
    h.m.t.pump();
    EXPECT_EQ(h.shown(), (Shown{"AAA=32", "DDD=26", "CCC=13"}));
    EXPECT_FALSE(h.m.t.hasText("BBB"));
  }
}

TEST(BrandedShareTest, OneShareAtATimeAndFilesAreRemoved) {
  int presented = 0;
  std::string presentedFile;
  std::function<void()> finish;
  BrandedShareScope::setPresenterForTesting([&](Gtk::Widget*, const std::string& file,
                                                const std::string&, const std::string&,
                                                std::function<void()> finished) {
    ++presented;
    presentedFile = file;
    finish = finished;
  });
  BrandedShareScope* scope = nullptr;
  Mounted m([&] {
    scope = BrandedShareScope::create(
        {.withFrame = true,
         .child = ui::column({ui::text("Top movers"), brandedShareButton()}),
         .shareChild = [] { return ui::text("Card", AppTextStyle::text16Bold().textPrimary()); },
         .title = "Today's top movers up",
         .captureWidth = 360});
    return scope->widget();
  });
  ASSERT_TRUE(m.t.tap("Share"));
  scope->share();  // a second tap while busy is ignored
  ASSERT_TRUE(m.t.pumpUntil([&] { return presented > 0; }, 5000));
  m.t.pump();
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(scope->lastSubject(), "Veltaro \xE2\x80\x94 Veltaro");
  struct stat st {};
  ASSERT_EQ(::stat(presentedFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto img = Gdk::Pixbuf::create_from_file(presentedFile);
  EXPECT_EQ(img->get_width(), 360 * m.t.window().get_scale_factor());
  EXPECT_TRUE(scope->busy().value());
  finish();
  EXPECT_FALSE(scope->busy().value());
  EXPECT_NE(::access(presentedFile.c_str(), F_OK), 0);  // removed once used
  BrandedShareScope::setPresenterForTesting({});
}

// A scope in a scroller 300 high, `above` pixels under its top and `height` high, scrolled by
// `scroll`: once the place has settled it is the active scope only while at least half of it,
// or of the view for a scope taller than the view, is in sight.
TEST(BrandedShareTest, TheActiveScopeIsTheOneAtLeastHalfInView) {
  struct Case {
    const char* name;
    int above, height, scroll;
    bool active;
  };
  for (const Case& c :
       {Case{"in view", 0, 100, 0, true}, Case{"half out", 250, 100, 0, true},
        Case{"mostly out", 260, 100, 0, false}, Case{"scrolled away", 0, 100, 500, false},
        Case{"taller than the view", 0, 900, 200, true},
        Case{"taller, a third of the view", 0, 900, 800, false}}) {
    SCOPED_TRACE(c.name);
    test::UiTester t({.width = 300, .height = 300});
    BrandedShareScope* scope = BrandedShareScope::create(
        {.withFrame = false, .child = ui::sized(ui::text("Card"), -1, c.height)});
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->add(*ui::column({ui::gap(c.above), scope->widget(), ui::gap(2000)}));
    scroller->show_all();
    t.mount(scroller);
    EXPECT_TRUE(scope->active());  // a new scope is the active one
    scroller->get_vadjustment()->set_value(c.scroll);
    t.pump();
    t.advance(ui::kVisibilitySettle);
    EXPECT_EQ(scope->active(), c.active);
  }
}

// A card 200 high that renders its shared image ahead of time.
BrandedShareScope* renderingAheadScope() {
  return BrandedShareScope::create(
      {.withFrame = false,
       .child = ui::sized(ui::text("Card"), -1, 200),
       .prewarmEnabled = true,
       .shareChild = [] { return ui::text("Card", AppTextStyle::text16Bold().textPrimary()); },
       .captureWidth = 200});
}

// Scrolled below half, a scope forgets the image it rendered ahead of time and is no longer the
// active one; scrolled back, it renders again.
TEST(BrandedShareTest, AScopeScrolledOutOfViewForgetsItsImage) {
  test::UiTester t({.width = 300, .height = 300});
  BrandedShareScope* scope = renderingAheadScope();
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*ui::column({scope->widget(), ui::gap(2000)}));
  scroller->show_all();
  t.mount(scroller);
  auto renderedAhead = [&] {
    t.advance(ui::kVisibilitySettle + std::chrono::milliseconds(250));
    return t.pumpUntil([&] { return scope->cachedFile().has_value(); }, 10000);
  };
  ASSERT_TRUE(renderedAhead());
  const std::string first = *scope->cachedFile();

  // Another scope made later takes the active part; this one keeps its image while in view.
  auto* other = BrandedShareScope::create({.child = ui::text("Other")});
  EXPECT_TRUE(other->active());
  EXPECT_FALSE(scope->active());
  ui::discardNow(other->widget());

  scroller->get_vadjustment()->set_value(150);
  t.pump();
  t.advance(ui::kVisibilitySettle);
  EXPECT_FALSE(scope->cachedFile().has_value());
  EXPECT_FALSE(scope->active());

  scroller->get_vadjustment()->set_value(0);
  t.pump();
  ASSERT_TRUE(renderedAhead());
  EXPECT_TRUE(scope->active());
  EXPECT_NE(*scope->cachedFile(), first);
  EXPECT_EQ(scope->captures(), 2);
}

// Taken out of sight just before its image was due (a window closing takes what the content
// reads with it), a scope renders nothing ahead of time; shown again, it does.
TEST(BrandedShareTest, AScopeHiddenBeforeItsImageIsDueRendersNothing) {
  test::UiTester t({.width = 300, .height = 300});
  BrandedShareScope* scope = renderingAheadScope();
  auto* holder = ui::column({scope->widget()});
  holder->show_all();
  t.mount(holder);
  t.advance(ui::kVisibilitySettle + std::chrono::milliseconds(220));
  scope->widget()->hide();
  t.advance(std::chrono::milliseconds(40));
  t.pump();
  EXPECT_EQ(scope->captures(), 0);

  scope->widget()->show();
  t.pump();
  t.advance(ui::kVisibilitySettle);
  t.pump();
  t.advance(std::chrono::milliseconds(250));
  EXPECT_TRUE(t.pumpUntil([&] { return scope->cachedFile().has_value(); }, 10000));
}

TEST(BrandedShareTest, ButtonOutsideAScopeTakesNoSpace) {
  Gtk::Widget* button = nullptr;
  Mounted m([&] {
    button = brandedShareButton();
    return button;
  });
  EXPECT_FALSE(m.t.tap("Share"));
  EXPECT_LE(button->get_allocated_height(), 1);
}

}  // namespace
}  // namespace veltaro
