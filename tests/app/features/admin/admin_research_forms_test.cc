// The research editors' decisions beyond the frame's: targets typed as one text, the weeks'
// texts, the publication of the kinds without a publication time, and the recalculation's
// reply and outcome texts.
#include <gtest/gtest.h>

#include "app/features/admin/models/acc_dist_recalculation.h"
#include "app/features/admin/models/admin_editor_frame.h"
#include "app/features/research/models/weekly_summary_model.h"
#include "app/features/research/models/weekly_watchlist_model.h"

namespace veltaro {
namespace {

// Pads month and day to two digits for the date text: day(2025, 1, 5) parses
// "2025-01-05T10:00:00".
DateTime day(int y, int m, int d) {
  return parseDateTimeText(std::to_string(y) + "-" + (m < 10 ? "0" : "") + std::to_string(m) + "-" +
                           (d < 10 ? "0" : "") + std::to_string(d) + "T10:00:00");
}

TEST(AdminResearchForms, TargetsAreCutAtCommasAndEditAsTyped) {
  struct Case {
    const char* typed;
    std::vector<double> targets;
    const char* edit;
  };
  // Entries that do not read as a number are dropped and the rest kept, so " 1e3, 7 " gives only 7
  // and a trailing comma adds nothing. Zero and negative targets stay.
  const Case cases[] = {
      {"380, 400.5,420,", {380, 400.5, 420}, "380, 400.5, 420"},
      {"12,5", {12, 5}, "12, 5"},  // a comma is never a decimal mark
      {"abc", {}, ""},
      {",,", {}, ""},
      {" 1e3, 7 ", {7}, "7"},
      {"-2, 0", {-2, 0}, "-2, 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readTargets(c.typed), c.targets) << c.typed;
    // The edit text is built from the numbers, not from what was typed, so spacing is evened out.
    // Whole targets show without ".0", unlike numberEditText.
    EXPECT_EQ(targetsEditText(readTargets(c.typed)), c.edit) << c.typed;
    // Opening and saving an untouched field must give the same targets, including none at all.
    EXPECT_EQ(readTargets(targetsEditText(c.targets)), c.targets) << c.typed;
  }
}

TEST(AdminResearchForms, FieldMessagesAndWeekTexts) {
  // The caller supplies the wording for a blank and for an unreadable field. Without a text for
  // blank, as in the last of these checks, an empty field is accepted.
  EXPECT_EQ(numberCheck("", "Closing index is required", "Enter a valid number"),
            "Closing index is required");
  // A figure grouped as the app writes it reads as that figure; a misplaced comma does not.
  EXPECT_EQ(numberCheck("2,345.5", "Closing index is required", "Enter a valid number"),
            std::nullopt);
  EXPECT_EQ(numberCheck("12,5", "Closing index is required", "Enter a valid number"),
            "Enter a valid number");
  EXPECT_EQ(numberCheck(" 2345.5 ", "Closing index is required", "Enter a valid number"),
            std::nullopt);
  EXPECT_EQ(numberCheck("", std::nullopt, "Invalid"), std::nullopt);

  // The single date pads its day to two digits, while the week ranges below do not.
  EXPECT_EQ(weekFieldText(day(2025, 1, 5)), "Jan 05, 2025");
  EXPECT_EQ(weekFieldText(day(2025, 12, 31)), "Dec 31, 2025");

  // The watchlists name their weeks as the summaries do.
  struct Case {
    DateTime start, end;
    const char* text;
  };
  // Within one month the name appears once. Across a new year only the end's year is shown, so 29
  // December 2024 appears without its own. Reversed dates are neither swapped nor refused.
  const Case weeks[] = {
      {day(2025, 1, 5), day(2025, 1, 11), "Jan 5 - 11, 2025"},
      {day(2024, 12, 29), day(2025, 1, 4), "Dec 29 - Jan 4, 2025"},
      {day(2025, 1, 11), day(2025, 1, 5), "Jan 11 - 5, 2025"},  // as entered
  };
  for (const auto& w : weeks) {
    WeeklyWatchlistModel list;
    list.weekStartDate = w.start;
    list.weekEndDate = w.end;
    WeeklySummaryModel summary;
    summary.weekStartDate = w.start;
    summary.weekEndDate = w.end;
    EXPECT_EQ(list.weekRangeDisplay(), w.text);
    EXPECT_EQ(summary.weekRangeDisplay(), w.text);
  }
}

TEST(AdminResearchForms, KindsWithoutAPublicationTimeChangeOnlyTheFlag) {
  WeeklySummaryModel stored;
  stored.isPublished = true;
  stored.createdAt = day(2025, 1, 1);
  stored.createdBy = "analyst-1";
  const DateTime now = day(2025, 2, 1);
  // Starts as a copy of the stored summary, as an edit does, so the save has to change the flag
  // and updatedAt and leave the creation fields alone.
  WeeklySummaryModel edited = stored;
  applySavePublication(edited, &stored, false, now);
  EXPECT_FALSE(edited.isPublished);
  EXPECT_EQ(edited.createdAt, stored.createdAt);
  EXPECT_EQ(edited.createdBy, "analyst-1");
  EXPECT_EQ(edited.updatedAt, std::optional<DateTime>(now));
  // The time passed in is not used for this kind: the change carries no publication time whether
  // it publishes or withdraws.
  EXPECT_EQ(publishToggle(stored, now), (PublishChange{false, std::nullopt}));
  stored.isPublished = false;
  EXPECT_EQ(publishToggle(stored, now), (PublishChange{true, std::nullopt}));
}

TEST(AdminAccDistRecalculation, RepliesReadByNameAndTheirOutcomes) {
  EXPECT_EQ(accDistRecalcRequest(AccDistTimeframe::oneWeek),
            (CloudJson{{"timeframe", "1_week"}, {"force", true}}));
  EXPECT_STREQ(accDistRecalcDescription(AccDistTimeframe::oneYear), "Last 365 market days");
  // The expected outcome holds a success flag, the text for a single run and the same message led
  // by its timeframe.
  struct Case {
    const char* what;
    CloudResult<CloudJson> result;
    AccDistRunOutcome outcome;
  };
  // Three endings are kept apart. A success without a count reports 0 entries. A map that lacks
  // "success" or has it false is a failed run, with "Unknown result" when no message came. A reply
  // of the wrong shape, even just a count sent as text, becomes an internal error, worded like an
  // error from the backend.
  const Case cases[] = {
      {"success with a count",
       CloudJson{{"success", true}, {"entries_count", 812}},
       {true, "Success: 812 entries processed", "1 Week: 812 entries processed"}},
      {"success without a count",
       CloudJson{{"success", true}},
       {true, "Success: 0 entries processed", "1 Week: 0 entries processed"}},
      {"nothing said",
       CloudJson::object(),
       {false, "Failed: Unknown result", "1 Week: Unknown result"}},
      {"refused",
       CloudJson{{"success", false}, {"message", "No floor sheet today"}},
       {false, "Failed: No floor sheet today", "1 Week: No floor sheet today"}},
      {"not a map",
       CloudJson::array(),
       {false, "Error: [internal] The reply is not the recalculation's",
        "1 Week: Error - [internal] The reply is not the recalculation's"}},
      {"a count of text",
       CloudJson{{"success", true}, {"entries_count", "12"}},
       {false, "Error: [internal] The reply is not the recalculation's",
        "1 Week: Error - [internal] The reply is not the recalculation's"}},
      {"refused by the backend",
       CloudError{"permission-denied", "Only an administrator"},
       {false, "Error: [permission-denied] Only an administrator",
        "1 Week: Error - [permission-denied] Only an administrator"}},
  };
  for (const auto& c : cases) {
    // The timeframe is passed in separately because the replies do not name it; the "1 Week" in
    // the texts comes from this argument.
    EXPECT_EQ(accDistRunOutcome(AccDistTimeframe::oneWeek, c.result), c.outcome) << c.what;
  }
}

}  // namespace
}  // namespace veltaro
