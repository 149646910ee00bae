/*
 * Keeps three values in one box: the style's word, the check-in's start time and its done mark.
 * Each operation asks box() afresh, so a box that becomes available later is picked up by the next
 * call. Reads treat a value of the wrong type as missing, and writes go through putLogged, which
 * reports failures to the log and not to the caller.
 */
#include "app/features/portfolio/services/portfolio_style_store.h"

#include "app/core/platform/box_store.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"

namespace veltaro {

namespace {

// An empty function, the initial state, means the app's own metadata box is used.
std::function<std::shared_ptr<Box>()>& boxSource() {
  static std::function<std::shared_ptr<Box>()> source;
  return source;
}

std::optional<std::string> readText(const Box& box, const std::string& key) {
  const auto value = box.get(key);
  // The type is tested first because get<std::string>() throws on a JSON value that is not a
  // string.
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Puts one value into the box, when there is one; a failure is logged as the warning
// `failMessage` followed by the error. `done` runs in every case.
void putLogged(const std::shared_ptr<Box>& box, const std::string& key, nlohmann::json value,
               const std::string& failMessage, std::function<void()> done) {
  // Here `done` runs before the call returns, so callers must be ready for it at once.
  if (!box) {
    if (done) done();
    return;
  }
  try {
    // The callback takes copies of `done` and the message, which leaves both usable in the handler
    // below when put() itself throws.
    box->put(key, std::move(value), [failMessage, done](Outcome<void> r) {
      if (!r.ok()) AppLogger::w(failMessage + describeError(r.error()));
      if (done) done();
    });
  } catch (...) {
    AppLogger::w(failMessage + describeError(std::current_exception()));
    if (done) done();
  }
}

}  // namespace

void PortfolioStyleStore::setBoxForTesting(std::function<std::shared_ptr<Box>()> source) {
  boxSource() = std::move(source);
}

std::shared_ptr<Box> PortfolioStyleStore::box() {
  try {
    // The first call fetches the source and the second runs it. A source that returns null stands
    // for no open box and does not fall back to the app's.
    return boxSource() ? boxSource()() : BoxCacheService::metadataBox();
  } catch (...) {
    AppLogger::w(std::string("PortfolioStyleStore: ") + BoxCacheService::kMetadataBox +
                 " unavailable: " + describeError(std::current_exception()));
    return nullptr;
  }
}

PortfolioStyle PortfolioStyleStore::read() {
  auto b = box();
  return PortfolioStyleInfo::fromStorage(b ? readText(*b, kStyleKey) : std::nullopt);
}

void PortfolioStyleStore::write(PortfolioStyle style, std::function<void()> done) {
  putLogged(box(), kStyleKey, PortfolioStyleInfo::storageWord(style),
            "PortfolioStyleStore.write failed: ", std::move(done));
}

bool PortfolioStyleStore::checkInDone() {
  auto b = box();
  // Without a box a done mark could not be kept, so the check-in counts as done and is not
  // offered.
  if (!b) return true;
  const auto value = b->get(kCheckInDoneKey);
  // Only a stored boolean true counts: a missing value or one of another type means not done.
  return value && value->is_boolean() && value->get<bool>();
}

void PortfolioStyleStore::markCheckInDone(std::function<void()> done) {
  putLogged(box(), kCheckInDoneKey, true,
            "PortfolioStyleStore.markCheckInDone failed: ", std::move(done));
}

std::optional<std::string> PortfolioStyleStore::checkInClock() {
  auto b = box();
  if (!b) return std::nullopt;
  // The size test comes first and keeps the indexes up to 13 in range. Only the separators are
  // checked, so "2024-99-99T99:99" passes and the caller must still expect parsing to fail.
  auto text = readText(*b, kCheckInClockKey);
  // An ISO-8601 local date-time begins "YYYY-MM-DDTHH:MM".
  if (!text || text->size() < 16 || (*text)[4] != '-' || (*text)[7] != '-' ||
      ((*text)[10] != 'T' && (*text)[10] != ' ') || (*text)[13] != ':') {
    return std::nullopt;
  }
  return text;
}

void PortfolioStyleStore::startCheckInClock(const std::string& isoLocalTime,
                                            std::function<void()> done) {
  // Stored as given, without a check: a text of another shape is written but reads back as none
  // from checkInClock.
  putLogged(box(), kCheckInClockKey, isoLocalTime,
            "PortfolioStyleStore.startCheckInClock failed: ", std::move(done));
}

}  // namespace veltaro
