// The phone scanners' result section: each case's card with its texts, the reply's parts in
// order (the stale notice under the header or above it) and the one retry both the error card
// and the stale notice call.
#include "app/features/scanner_views/widgets/scanner_result_section.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The names of `parts`, a label by its text.
std::vector<std::string> namesOf(const ui::Children& parts) {
  std::vector<std::string> out;
  for (Gtk::Widget* w : parts) {
    auto* label = dynamic_cast<Gtk::Label*>(w);
    out.push_back(label ? std::string(label->get_text()) : std::string(w->get_name()));
  }
  return out;
}

TEST(ScannerResultSectionTest, EachCaseShowsItsCard) {
  test::UiTester t({.width = 420, .height = 700, .dark = false});
  int retries = 0;
  ScannerResultSection section{.error = "Markets are resting.", .onRetry = [&] { ++retries; }};
  EXPECT_TRUE(section.build().empty());
  EXPECT_EQ(section.widget(), nullptr);

  section.shows = ScanResultsCase::loading;
  t.mount(section.widget());
  EXPECT_TRUE(t.hasText("Scanning stocks..."));

  section.shows = ScanResultsCase::failed;
  t.mount(section.widget());
  EXPECT_TRUE(t.hasText("Scan did not finish"));
  EXPECT_TRUE(t.hasText("Markets are resting."));
  ASSERT_TRUE(t.tap("Try again"));
  EXPECT_EQ(retries, 1);

  section.shows = ScanResultsCase::idle;
  section.idle = [] { return ui::text("Scan"); };
  t.mount(section.widget());
  EXPECT_TRUE(t.hasText("Scan"));
}

TEST(ScannerResultSectionTest, TheReplyWithItsHeaderNoticeAndRows) {
  test::UiTester t({.width = 420, .height = 700, .dark = false});
  int retries = 0;
  ScannerResultSection section{.shows = ScanResultsCase::shown, .onRetry = [&] { ++retries; }};
  section.header = [](ui::Children& out) { out.push_back(ui::text("12 stocks")); };
  section.body = [](ui::Children& out) { out.push_back(ui::text("NABIL")); };
  t.mount(ui::column(section.build()));
  EXPECT_TRUE(t.hasText("12 stocks"));
  EXPECT_TRUE(t.hasText("NABIL"));
  EXPECT_EQ(t.find("StaleNotice"), nullptr);

  // A failed rescan: the rows stay under the notice; the notice's Retry is the section's.
  section.stale = true;
  section.staleSince = std::chrono::system_clock::now();
  ui::Children parts = section.build();
  t.mount(ui::column(parts));
  const std::vector<std::string> under = namesOf(parts);
  ASSERT_EQ(under.size(), 5u);
  EXPECT_EQ(under[0], "12 stocks");
  EXPECT_EQ(under[2], "StaleNotice");
  EXPECT_EQ(under[4], "NABIL");
  ASSERT_TRUE(t.tap("Retry"));
  EXPECT_EQ(retries, 1);

  section.noticeFirst = true;
  parts = section.build();
  t.mount(ui::column(parts));
  const std::vector<std::string> above = namesOf(parts);
  ASSERT_EQ(above.size(), 5u);
  EXPECT_EQ(above[0], "StaleNotice");
  EXPECT_EQ(above[2], "12 stocks");
  EXPECT_EQ(above[4], "NABIL");
}

}  // namespace
}  // namespace veltaro
