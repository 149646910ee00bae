/*
 * Turns the backend's JSON into news items and works out what the screens derive from them: the
 * outlet and its label, which parts are present, and the time in words. One table, kSources,
 * serves both the lookup by outlet and the lookup by wire name. Reading is strict, so a value of
 * the wrong kind throws and no half-filled item is returned. Instants stay epoch microseconds
 * throughout; newsRelativeTime turns them into an age, and newsLocalTime into calendar fields for
 * the full date label.
 */
#include "app/features/news/models/news_model.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <stdexcept>

#include "app/core/utils/market_time.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

using nlohmann::json;

// The rows must stand in the order of the NewsSource enumerators, because newsSourceInfo uses the
// enumerator's value as the index. A new outlet needs its row at the same position as its
// enumerator, or the rows after it give the wrong label and colour.
const NewsSourceInfo kSources[] = {
    {NewsSource::nepse, "nepse", "NEPSE", Color::hex(0x2563EB)},
    {NewsSource::nepalipaisa, "nepalipaisa", "NepaliPaisa", Color::hex(0x0EA5E9)},
    {NewsSource::merolagani, "merolagani", "Merolagani", Color::hex(0xE11D48)},
    {NewsSource::sharesansar, "sharesansar", "ShareSansar", Color::hex(0xF59E0B)},
    {NewsSource::arthasansar, "arthasansar", "Arthasansar", Color::hex(0x7C3AED)},
    {NewsSource::kchakhabar, "kchakhabar", "KcHaKhabar", Color::hex(0x10B981)},
    {NewsSource::bajarkochirfar, "bajarkochirfar", "बजारको चिरफार", Color::hex(0xDB2777)},
    {NewsSource::unknown, "", "News", Color::hex(0x64748B)},
};

std::string typeError(const char* key, const char* wanted) {
  return std::string("type error: \"") + key + "\" must be " + wanted;
}

// A string or null (absent counts as null); anything else fails the read.
std::optional<std::string> optionalText(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(typeError(key, "a string or null"));
  return it->get<std::string>();
}

// Text made only of white space counts as missing, so a blank address gives neither an image nor a
// link.
bool notBlank(const std::optional<std::string>& text) {
  return text && !trimmed(*text).empty();
}

json orNull(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

// Rounds halves away from zero.
long long roundAway(double v) {
  return static_cast<long long>(std::llround(v));
}

}  // namespace

const NewsSourceInfo& newsSourceInfo(NewsSource source) {
  return kSources[static_cast<int>(source)];
}

NewsSource newsSourceFromRaw(const std::optional<std::string>& raw) {
  if (!raw || raw->empty()) return NewsSource::unknown;
  const std::string lower = asciiLower(*raw);
  for (const NewsSourceInfo& info : kSources) {
    if (info.value != NewsSource::unknown && lower == info.key) return info.value;
  }
  return NewsSource::unknown;
}

std::string newsSourceLabelFor(NewsSource source, const std::optional<std::string>& raw) {
  if (source != NewsSource::unknown) return newsSourceInfo(source).label;
  if (!raw || raw->empty()) return "News";
  std::string label = asciiLower(*raw);
  // `raw` is not empty at this point, so the first character exists. Only an ASCII letter is
  // raised: "myNEWS" becomes "Mynews", while a name that starts with a digit or a multi-byte
  // character keeps its start.
  if (label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
  return label;
}

const std::vector<NewsSource>& newsFilterSources() {
  static const std::vector<NewsSource> kFilters = {
      NewsSource::nepse,      NewsSource::nepalipaisa, NewsSource::bajarkochirfar,
      NewsSource::merolagani, NewsSource::sharesansar, NewsSource::arthasansar};
  return kFilters;
}

// An item needs a string `id` and a readable `publishedAt`; the other fields may be absent or
// null. The reply's "body" becomes `description`, and `content` is left unset. A missing source
// becomes "NEPSE" and so maps to that outlet, whereas an empty string is kept and maps to unknown.
NewsModel NewsModel::fromJson(const json& j) {
  if (!j.is_object()) throw std::invalid_argument("type error: a news item must be an object");
  NewsModel n;
  auto id = j.find("id");
  if (id == j.end() || !id->is_string()) throw std::invalid_argument(typeError("id", "a string"));
  n.id = id->get<std::string>();
  n.title = optionalText(j, "title").value_or("");
  n.description = optionalText(j, "body").value_or("");
  auto published = j.find("publishedAt");
  if (published == j.end() || !published->is_string()) {
    throw std::invalid_argument(typeError("publishedAt", "a string"));
  }
  try {
    n.publishedAt = parseBackendDateTimeText(published->get<std::string>());
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("format error: \"publishedAt\" is not a date-time: " +
                                published->get<std::string>());
  }
  n.symbol = optionalText(j, "symbol");
  n.url = optionalText(j, "url");
  n.imageUrl = optionalText(j, "imageUrl");
  n.source = optionalText(j, "source").value_or("NEPSE");
  n.author = optionalText(j, "author");
  return n;
}

// The keys are not quite those fromJson reads: the text goes out as "description", not "body", and
// "content" is added. Absent values are written as null, so every key is present in the object.
json NewsModel::toJson() const {
  return {{"id", id},
          {"title", title},
          {"description", description},
          {"publishedAt", storedInstantText(publishedAt)},
          {"symbol", orNull(symbol)},
          {"url", orNull(url)},
          {"imageUrl", orNull(imageUrl)},
          {"source", orNull(source)},
          {"author", orNull(author)},
          {"content", orNull(content)}};
}

std::string NewsModel::toString() const {
  auto v = [](const std::optional<std::string>& t) { return t ? *t : std::string("null"); };
  std::ostringstream out;
  out << "NewsModel(id: " << id << ", title: " << title << ", description: " << description
      << ", publishedAt: " << publishedAt.toIso8601() << ", symbol: " << v(symbol)
      << ", url: " << v(url) << ", imageUrl: " << v(imageUrl) << ", source: " << v(source)
      << ", author: " << v(author) << ", content: " << v(content) << ")";
  return out.str();
}

bool NewsModel::hasImage() const {
  return notBlank(imageUrl);
}
bool NewsModel::hasBody() const {
  return !trimmed(description).empty();
}
bool NewsModel::hasLink() const {
  return notBlank(url);
}

// The tests run from the shortest span up, and each relies on the ones before it having failed.
// The counts are rounded, not cut: 100 minutes is 1.67 hours and gives "2h", 23.6 hours gives
// "24h", and 364 days is 12.13 months of 30 days and gives "12mo". An instant later than now gives
// "just now" whatever the distance.
std::string newsRelativeTime(std::int64_t thenMicros, std::int64_t nowMicros) {
  if (thenMicros > nowMicros) return "just now";
  const double seconds = static_cast<double>((nowMicros - thenMicros) / 1000) / 1000.0;
  const double minutes = seconds / 60;
  const double hours = minutes / 60;
  const double days = hours / 24;
  const double months = days / 30;
  const double years = days / 365;
  auto n = [](double v, const char* unit) { return std::to_string(roundAway(v)) + unit; };
  if (seconds < 45) return "now";
  if (seconds < 90) return "1m";
  if (minutes < 45) return n(minutes, "m");
  if (minutes < 90) return "~1h";
  if (hours < 24) return n(hours, "h");
  if (hours < 48) return "~1d";
  if (days < 30) return n(days, "d");
  if (days < 60) return "~1mo";
  if (days < 365) return n(months, "mo");
  if (years < 2) return "~1y";
  return n(years, "y");
}

std::string NewsModel::relativeTime(std::int64_t nowMicros) const {
  return newsRelativeTime(publishedAt.microsecondsSinceEpoch, nowMicros);
}

std::string NewsModel::relativeTime() const {
  return relativeTime(DateTime::now().microsecondsSinceEpoch);
}

std::string NewsModel::detailTimeLabel(std::int64_t nowMicros) const {
  if (hasApproximateTime()) return relativeTime(nowMicros);
  const std::tm tm = newsLocalTime(publishedAt.microsecondsSinceEpoch);
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buffer[64];
  // Hours 0 and 12 both show as 12: 00:05 becomes "12:05 AM", 12:05 "12:05 PM" and 13:05 "01:05
  // PM".
  const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  std::snprintf(buffer, sizeof buffer, "%s %02d, %04d \u2022 %02d:%02d %s", kMonths[tm.tm_mon],
                tm.tm_mday, tm.tm_year + 1900, hour12, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
  return buffer;
}

std::tm newsLocalTime(std::int64_t micros) {
  std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  // Integer division cuts towards zero, which before 1970 would land a second late. For -1,500,000
  // the quotient is -1 with a remainder, so it steps down to -2, the second that holds the
  // instant.
  if (micros < 0 && micros % 1000000 != 0) --seconds;
  return MarketTime::fields(seconds);
}

}  // namespace veltaro
