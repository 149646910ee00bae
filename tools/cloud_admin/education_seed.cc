/*
 * Turns a fixed table of articles into cloud writes and loads them into the "education" collection
 * when it is empty. The command gives runSeedCommand its texts and a callback; once the callback
 * receives a database file, it builds the writes from the current time and hands them to
 * seedWhenEmpty. Building is kept apart from loading, so the documents for a given instant can be
 * made without a database.
 */
#include "tools/cloud_admin/education_seed.h"

#include "app/core/platform/cloud/cloud_value.h"
#include "tools/cloud_admin/seed_command.h"

namespace veltaro {

namespace {

// One article as it stands in the table. The id becomes the last part of the document path, so it
// must be unique in the table; daysAgo is an age, turned into a date when the writes are built.
struct SampleArticle {
  const char* id;
  const char* title;
  const char* category;
  int order;
  bool published;
  int daysAgo;
  const char* content;
};

constexpr SampleArticle kArticles[] = {
    {"what-is-a-share", "What is a share?", "Basics", 1, true, 30,
     "A share is a small piece of ownership in a company. When you buy shares of a company listed "
     "on NEPSE you own part of its profits and its risks. Prices move with what buyers and "
     "sellers agree on each trading day, from 11 AM to 3 PM."},
    {"reading-the-index", "How the NEPSE index moves", "Basics", 2, true, 20,
     "The NEPSE index follows the market value of every listed company together. A rise means "
     "that, taken together, listed companies are worth more than the day before. Sector indices "
     "do the same for one group, such as banks or hydropower."},
    {"circuit-limits", "Daily circuit limits", "Risk", 1, true, 15,
     "A stock's price can move at most a set share of its previous close in one session. A stop "
     "loss placed further away than that limit cannot be reached in a single day, so a falling "
     "stock may take several sessions to get there."},
    {"stop-loss", "Why plan a stop loss", "Risk", 2, true, 10,
     "Decide before you buy where you will sell if the trade goes against you. Keeping the loss "
     "of one trade small leaves capital for the next one; compare that loss with the reward you "
     "expect before placing the order."},
    {"fees-and-tax", "Fees and capital-gains tax", "Trading", 1, true, 5,
     "Every trade pays brokerage by amount slab, the regulator's fee and the depository charge. "
     "A sale at a profit also pays capital-gains tax: 5 % for individuals holding more than a "
     "year, 7.5 % for shorter holdings and 10 % for institutions."},
    {"floor-sheet", "Reading a floor sheet", "Trading", 2, false, 1,
     "The floor sheet lists every trade of the day with its buyer and seller broker, quantity and "
     "rate. This article is still being written."},
};

}  // namespace

std::vector<DocumentWrite> sampleEducationArticles(std::int64_t nowMicros) {
  constexpr std::int64_t kDay = 86400LL * 1000000LL;
  std::vector<DocumentWrite> writes;
  for (const auto& a : kArticles) {
    // daysAgo is an int but kDay is 64-bit, so the product is computed in 64 bits: 30 days is
    // 2,592,000,000,000 microseconds, far past a 32-bit int. The one value serves as both
    // createdAt and updatedAt, so the two cannot differ.
    const CloudJson at = Timestamp{nowMicros - a.daysAgo * kDay}.toJson();
    writes.push_back({WriteKind::set,
                      std::string("education/") + a.id,
                      {{"title", a.title},
                       {"content", a.content},
                       {"category", a.category},
                       {"imageUrl", ""},
                       {"order", a.order},
                       {"isPublished", a.published},
                       {"createdAt", at},
                       {"updatedAt", at},
                       {"createdBy", "sample"}}});
  }
  return writes;
}

int runSeedEducationCommand(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err) {
  return runSeedCommand(
      args,
      {"seed-education", "sample articles into \"education\"",
       "education already holds articles; nothing loaded.", "sample articles into education"},
      [](const std::string& file) {
        // The clock is read when the callback runs, so the ages count from the load itself.
        return seedWhenEmpty(file, "education", sampleEducationArticles(Timestamp::now().micros));
      },
      out, err);
}

}  // namespace veltaro
