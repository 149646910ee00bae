#include "app/features/portfolio/services/portfolio_style_store.h"

#include <stdexcept>

#include "app/core/platform/box_store.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"

namespace veltaro {

namespace {

std::function<std::shared_ptr<Box>()>& boxSource() {
  static std::function<std::shared_ptr<Box>()> source;
  return source;
}

std::optional<std::string> readText(const Box& box, const std::string& key) {
  const auto value = box.get(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Puts one value and reports failures as the warning `failMessage` followed by the error.
void putLogged(const std::shared_ptr<Box>& box, const std::string& key, nlohmann::json value,
               const std::string& failMessage, std::function<void(Outcome<void>)> done) {
  if (!box) {
    if (done) {
      done(Outcome<void>::failure(std::make_exception_ptr(
          std::runtime_error(std::string(BoxCacheService::kMetadataBox) + " is not open"))));
    }
    return;
  }
  try {
    box->put(key, std::move(value), [failMessage, done](Outcome<void> r) {
      if (!r.ok()) AppLogger::w(failMessage + describeError(r.error()));
      if (done) done(std::move(r));
    });
  } catch (...) {
    const auto error = std::current_exception();
    AppLogger::w(failMessage + describeError(error));
    if (done) done(Outcome<void>::failure(error));
  }
}

}  // namespace

void PortfolioStyleStore::setBoxForTesting(std::function<std::shared_ptr<Box>()> source) {
  boxSource() = std::move(source);
}

std::shared_ptr<Box> PortfolioStyleStore::box() {
  try {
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

void PortfolioStyleStore::write(PortfolioStyle style, std::function<void(Outcome<void>)> done) {
  putLogged(box(), kStyleKey, PortfolioStyleInfo::storageWord(style),
            "PortfolioStyleStore.write failed: ", std::move(done));
}

bool PortfolioStyleStore::checkInDone() {
  auto b = box();
  if (!b) return true;
  const auto value = b->get(kCheckInDoneKey);
  return value && value->is_boolean() && value->get<bool>();
}

void PortfolioStyleStore::markCheckInDone(std::function<void()> done) {
  auto b = box();
  if (!b) {
    if (done) done();
    return;
  }
  putLogged(b, kCheckInDoneKey, true,
            "PortfolioStyleStore.markCheckInDone failed: ", [done](Outcome<void>) {
              if (done) done();
            });
}

std::optional<std::string> PortfolioStyleStore::checkInClock() {
  auto b = box();
  if (!b) return std::nullopt;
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
  auto b = box();
  if (!b) {
    if (done) done();
    return;
  }
  putLogged(b, kCheckInClockKey, isoLocalTime,
            "PortfolioStyleStore.startCheckInClock failed: ", [done](Outcome<void>) {
              if (done) done();
            });
}

}  // namespace veltaro
