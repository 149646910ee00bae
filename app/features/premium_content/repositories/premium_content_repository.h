#pragma once

// The store of the curated research: the documents of premium_content/<kind>/items. A list read
// is newest first by the kind's order field, at most the kind's limit, and only the published
// items when `publishedOnly` is set. A read the store cannot make logs the kind's error text
// ("Error fetching <kind>: ") with the error and answers that error; a document that does not
// read as a record is logged the same way and left out, so the others still show. A read by id
// answers none for a missing document. Writes answer the store's error unchanged; an update
// stores the server's time in "updatedAt". Every callback runs on the main loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/provider.h"
#include "app/features/research/models/breakable_resistance_model.h"
#include "app/features/research/models/breakout_alert_model.h"
#include "app/features/research/models/breakout_stock_model.h"
#include "app/features/research/models/investment_stock_model.h"
#include "app/features/research/models/nepse_news_model.h"
#include "app/features/research/models/premium_fields.h"
#include "app/features/research/models/sip_stock_model.h"
#include "app/features/research/models/stocks_near_support_model.h"
#include "app/features/research/models/strong_consolidation_model.h"
#include "app/features/research/models/weekly_summary_model.h"
#include "app/features/research/models/weekly_trade_setup_model.h"
#include "app/features/research/models/weekly_watchlist_model.h"

namespace veltaro {

inline constexpr const char* kPremiumContentCollection = "premium_content";
inline constexpr int kPremiumPickListLimit = 20;

// What the store knows of one research kind.
template <typename T>
struct PremiumKind;

#define VELTARO_PREMIUM_KIND(Record, segmentText, orderText, limitCount, listError, idError, \
                             undatedKept)                                                    \
  template <>                                                                                \
  struct PremiumKind<Record> {                                                               \
    static constexpr const char* segment = segmentText;                                      \
    static constexpr const char* orderField = orderText;                                     \
    static constexpr int limit = limitCount;                                                 \
    static constexpr const char* listErrorText = listError;                                  \
    static constexpr const char* byIdErrorText = idError;                                    \
    /* Records without the order field are listed after the dated ones (admin reads). */     \
    static constexpr bool keepsUndated = undatedKept;                                        \
  };

VELTARO_PREMIUM_KIND(WeeklySummaryModel, "weekly_summary", "weekEndDate", 10,
                     "Error fetching weekly summaries: ", "Error fetching weekly summary by id: ",
                     false)
VELTARO_PREMIUM_KIND(NepseNewsModel, "nepse_news", "publishedDate", 20,
                     "Error fetching nepse news: ", "Error fetching nepse news by id: ", false)
VELTARO_PREMIUM_KIND(WeeklyWatchlistModel, "weekly_watchlist", "weekEndDate", 10,
                     "Error fetching weekly watchlists: ", "", true)
VELTARO_PREMIUM_KIND(BreakoutAlertModel, "breakout_alerts", "publishedAt", 20,
                     "Error fetching breakout alerts: ", "Error fetching breakout alert by id: ",
                     true)
VELTARO_PREMIUM_KIND(StocksNearSupportModel, "stocks_near_support", "date", 20,
                     "Error fetching stocks near support: ", "", false)
VELTARO_PREMIUM_KIND(BreakableResistanceModel, "breakable_resistance", "date", 20,
                     "Error fetching breakable resistance: ", "", false)
VELTARO_PREMIUM_KIND(StrongConsolidationModel, "strong_consolidation", "date", 20,
                     "Error fetching strong consolidation: ", "", false)
VELTARO_PREMIUM_KIND(BreakoutStockModel, "breakout_stock", "date", 20,
                     "Error fetching breakout stocks: ", "", false)
VELTARO_PREMIUM_KIND(WeeklyTradeSetupModel, "weekly_trade_setup", "date", 20,
                     "Error fetching weekly trade setups: ", "", false)
VELTARO_PREMIUM_KIND(SipStockModel, "sip_stocks", "createdAt", 20,
                     "Error fetching SIP stocks: ", "", false)
VELTARO_PREMIUM_KIND(InvestmentStockModel, "investment_stocks", "createdAt", 20,
                     "Error fetching investment stocks: ", "", false)
#undef VELTARO_PREMIUM_KIND

class PremiumContentRepository {
 public:
  template <typename T>
  using ListDone = std::function<void(CloudResult<std::vector<T>>)>;
  template <typename T>
  using ItemDone = std::function<void(CloudResult<std::optional<T>>)>;

  explicit PremiumContentRepository(std::shared_ptr<CloudDocuments> documents)
      : documents_(std::move(documents)) {}
  virtual ~PremiumContentRepository() = default;

  // The kind's list (see the header comment).
  template <typename T>
  void list(bool publishedOnly, ListDone<T> done);
  // One document of the kind; none when it does not exist or does not read as a record (logged).
  template <typename T>
  void byId(const std::string& id, ItemDone<T> done);
  // Writes the record whole under its id.
  template <typename T>
  void create(const T& record, CloudStatusCallback done);
  // Changes the record's existing document; "not-found" when there is none.
  template <typename T>
  void update(const T& record, CloudStatusCallback done);
  template <typename T>
  void remove(const std::string& id, CloudStatusCallback done);
  // Changes only the publication of the existing document: "isPublished", "publishedAt" (kinds
  // that carry it) and the server's time in "updatedAt"; the rest stays as stored.
  template <typename T>
  void setPublished(const std::string& id, bool published, std::optional<DateTime> publishedAt,
                    CloudStatusCallback done);

  // The kinds' reads by name.
  void getWeeklySummaries(bool publishedOnly, ListDone<WeeklySummaryModel> done) {
    list<WeeklySummaryModel>(publishedOnly, std::move(done));
  }
  void getWeeklySummaryById(const std::string& id, ItemDone<WeeklySummaryModel> done) {
    byId<WeeklySummaryModel>(id, std::move(done));
  }
  void getNepseNews(ListDone<NepseNewsModel> done) { list<NepseNewsModel>(false, std::move(done)); }
  void getNepseNewsById(const std::string& id, ItemDone<NepseNewsModel> done) {
    byId<NepseNewsModel>(id, std::move(done));
  }
  void getWeeklyWatchlists(ListDone<WeeklyWatchlistModel> done) {
    list<WeeklyWatchlistModel>(false, std::move(done));
  }
  void getBreakoutAlerts(ListDone<BreakoutAlertModel> done) {
    list<BreakoutAlertModel>(false, std::move(done));
  }
  void getBreakoutAlertById(const std::string& id, ItemDone<BreakoutAlertModel> done) {
    byId<BreakoutAlertModel>(id, std::move(done));
  }
  void getStocksNearSupport(bool publishedOnly, ListDone<StocksNearSupportModel> done) {
    list<StocksNearSupportModel>(publishedOnly, std::move(done));
  }
  void getBreakableResistance(bool publishedOnly, ListDone<BreakableResistanceModel> done) {
    list<BreakableResistanceModel>(publishedOnly, std::move(done));
  }
  void getStrongConsolidation(bool publishedOnly, ListDone<StrongConsolidationModel> done) {
    list<StrongConsolidationModel>(publishedOnly, std::move(done));
  }
  void getBreakoutStocks(bool publishedOnly, ListDone<BreakoutStockModel> done) {
    list<BreakoutStockModel>(publishedOnly, std::move(done));
  }
  void getWeeklyTradeSetups(bool publishedOnly, ListDone<WeeklyTradeSetupModel> done) {
    list<WeeklyTradeSetupModel>(publishedOnly, std::move(done));
  }
  void getSipStocks(bool publishedOnly, ListDone<SipStockModel> done) {
    list<SipStockModel>(publishedOnly, std::move(done));
  }
  void getInvestmentStocks(bool publishedOnly, ListDone<InvestmentStockModel> done) {
    list<InvestmentStockModel>(publishedOnly, std::move(done));
  }

  // The kinds' writes by name (the editors' notifiers call these).
#define VELTARO_PREMIUM_WRITES(Name, Record)                           \
  void create##Name(const Record& record, CloudStatusCallback done) {  \
    create<Record>(record, std::move(done));                           \
  }                                                                    \
  void update##Name(const Record& record, CloudStatusCallback done) {  \
    update<Record>(record, std::move(done));                           \
  }                                                                    \
  void delete##Name(const std::string& id, CloudStatusCallback done) { \
    remove<Record>(id, std::move(done));                               \
  }
  VELTARO_PREMIUM_WRITES(WeeklySummary, WeeklySummaryModel)
  VELTARO_PREMIUM_WRITES(NepseNews, NepseNewsModel)
  VELTARO_PREMIUM_WRITES(WeeklyWatchlist, WeeklyWatchlistModel)
  VELTARO_PREMIUM_WRITES(BreakoutAlert, BreakoutAlertModel)
  VELTARO_PREMIUM_WRITES(StocksNearSupport, StocksNearSupportModel)
  VELTARO_PREMIUM_WRITES(BreakableResistance, BreakableResistanceModel)
  VELTARO_PREMIUM_WRITES(StrongConsolidation, StrongConsolidationModel)
  VELTARO_PREMIUM_WRITES(BreakoutStock, BreakoutStockModel)
  VELTARO_PREMIUM_WRITES(WeeklyTradeSetup, WeeklyTradeSetupModel)
  VELTARO_PREMIUM_WRITES(SipStock, SipStockModel)
  VELTARO_PREMIUM_WRITES(InvestmentStock, InvestmentStockModel)
#undef VELTARO_PREMIUM_WRITES

 private:
  // The kind-free halves of the reads: the query and its failure, the documents in order.
  void listDocuments(const char* segment, const char* orderField, int limit, bool keepsUndated,
                     const char* errorText, bool publishedOnly,
                     std::function<void(CloudResult<std::vector<DocumentSnapshot>>)> done);
  void readDocument(const char* segment, const std::string& id, const char* errorText,
                    std::function<void(CloudResult<std::optional<DocumentSnapshot>>)> done);
  // The path of document `id` of `segment`; none for an id that is no path segment.
  static std::optional<std::string> itemPath(const char* segment, const std::string& id);
  void write(WriteKind kind, const char* segment, const std::string& id, CloudJson data,
             CloudStatusCallback done);
  static void logError(const char* errorText, const std::string& error);

  std::shared_ptr<CloudDocuments> documents_;
};

// The items collection of one kind ("premium_content/<segment>/items").
std::string premiumItemsPath(const char* segment);

extern const Provider<std::shared_ptr<PremiumContentRepository>> premiumContentRepositoryProvider;

template <typename T>
void PremiumContentRepository::list(bool publishedOnly, ListDone<T> done) {
  using K = PremiumKind<T>;
  listDocuments(K::segment, K::orderField, K::limit, K::keepsUndated, K::listErrorText,
                publishedOnly, [done](CloudResult<std::vector<DocumentSnapshot>> docs) {
                  if (!docs.ok()) return done(docs.error());
                  std::vector<T> records;
                  for (const auto& doc : docs.value()) {
                    try {
                      records.push_back(T::fromFirestore(doc));
                    } catch (const std::exception& e) {
                      logError(K::listErrorText, doc.id + ": " + e.what());
                    }
                  }
                  done(std::move(records));
                });
}

template <typename T>
void PremiumContentRepository::byId(const std::string& id, ItemDone<T> done) {
  using K = PremiumKind<T>;
  readDocument(K::segment, id, K::byIdErrorText,
               [done](CloudResult<std::optional<DocumentSnapshot>> doc) {
                 if (!doc.ok()) return done(doc.error());
                 if (!doc.value()) return done(std::optional<T>());
                 try {
                   return done(std::optional<T>(T::fromFirestore(*doc.value())));
                 } catch (const std::exception& e) {
                   logError(K::byIdErrorText, e.what());
                 }
                 done(std::optional<T>());
               });
}

template <typename T>
void PremiumContentRepository::create(const T& record, CloudStatusCallback done) {
  write(WriteKind::set, PremiumKind<T>::segment, record.id, record.toFirestore(), std::move(done));
}

template <typename T>
void PremiumContentRepository::update(const T& record, CloudStatusCallback done) {
  CloudJson fields = record.toFirestore();
  fields["updatedAt"] = FieldValue::serverTimestamp();
  write(WriteKind::update, PremiumKind<T>::segment, record.id, std::move(fields), std::move(done));
}

template <typename T>
void PremiumContentRepository::remove(const std::string& id, CloudStatusCallback done) {
  write(WriteKind::remove, PremiumKind<T>::segment, id, CloudJson::object(), std::move(done));
}

template <typename T>
void PremiumContentRepository::setPublished(const std::string& id, bool published,
                                            std::optional<DateTime> publishedAt,
                                            CloudStatusCallback done) {
  CloudJson fields = CloudJson::object();
  fields["isPublished"] = published;
  if constexpr (requires(T t) { t.publishedAt; }) {
    fields["publishedAt"] = nullptr;
    fields = premium_fields::documentFields(std::move(fields), {{"publishedAt", publishedAt}});
  }
  fields["updatedAt"] = FieldValue::serverTimestamp();
  write(WriteKind::update, PremiumKind<T>::segment, id, std::move(fields), std::move(done));
}

}  // namespace veltaro
