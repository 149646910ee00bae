#include "app/features/premium_content/repositories/premium_content_repository.h"

#include <algorithm>
#include <stdexcept>

#include "app/core/utils/timestamp_converters.h"

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/research_bounds.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

std::string premiumItemsPath(const char* segment) {
  return std::string(kPremiumContentCollection) + "/" + segment + "/items";
}

void PremiumContentRepository::logError(const char* errorText, const std::string& error) {
  AppLogger::e(std::string(errorText) + error);
}

namespace {

// The instant a document's order field holds (a timestamp, or a date kept as text); none for
// anything else, which orders last.
std::optional<std::int64_t> orderInstant(const DocumentSnapshot& doc, const std::string& field) {
  auto it = doc.data.find(field);
  if (it == doc.data.end()) return std::nullopt;
  if (auto stamp = Timestamp::fromJson(*it)) return stamp->micros;
  if (it->is_string()) {
    try {
      return parseStoredDateTimeText(it->get<std::string>()).microsecondsSinceEpoch;
    } catch (const std::invalid_argument&) {
    }
  }
  return std::nullopt;
}

}  // namespace

void PremiumContentRepository::listDocuments(
    const char* segment, const char* orderField, int limit, bool keepsUndated,
    const char* errorText, bool publishedOnly,
    std::function<void(CloudResult<std::vector<DocumentSnapshot>>)> done) {
  Query query = Query::collection(premiumItemsPath(segment));
  // An ordered query leaves out the documents without the order field; a kind whose records may
  // lack it reads the whole collection and orders it here.
  if (!keepsUndated) query = query.orderBy(orderField, true);
  if (publishedOnly) query = query.whereEqualTo("isPublished", true);
  if (!keepsUndated) query = query.limit(limit);
  std::string order = orderField;
  documents_->query(
      query, [done, errorText, order, limit, keepsUndated](CloudResult<QuerySnapshot> snap) {
        if (!snap.ok()) {
          logError(errorText, snap.error().toString());
          return done(snap.error());
        }
        std::vector<DocumentSnapshot> docs = std::move(snap.value().docs);
        // A record stored before the bounds reads cut to them, so no page lays out more.
        for (auto& d : docs) d.data = researchShown(std::move(d.data));
        // The store orders a date kept as text after every timestamp; newest first means by
        // the instant, whichever way a document keeps it (the undated last).
        std::stable_sort(docs.begin(), docs.end(), [&order](const auto& a, const auto& b) {
          return orderInstant(a, order) > orderInstant(b, order);
        });
        if (keepsUndated) {
          auto dated = [&order](const DocumentSnapshot& d) {
            auto it = d.data.find(order);
            return it != d.data.end() && !it->is_null();
          };
          auto undated = std::stable_partition(docs.begin(), docs.end(), dated);
          const auto datedCount = static_cast<int>(undated - docs.begin());
          if (datedCount > limit) docs.erase(docs.begin() + limit, undated);
        }
        done(std::move(docs));
      });
}

std::optional<std::string> PremiumContentRepository::itemPath(const char* segment,
                                                              const std::string& id) {
  return cloud_path::join({kPremiumContentCollection, segment, "items", id});
}

void PremiumContentRepository::readDocument(
    const char* segment, const std::string& id, const char* errorText,
    std::function<void(CloudResult<std::optional<DocumentSnapshot>>)> done) {
  const auto path = itemPath(segment, id);
  if (!path) return done(std::optional<DocumentSnapshot>());  // no such document can exist
  documents_->get(*path, [done, errorText](CloudResult<DocumentSnapshot> doc) {
    if (!doc.ok()) {
      logError(errorText, doc.error().toString());
      return done(doc.error());
    }
    if (!doc.value().exists) return done(std::optional<DocumentSnapshot>());
    doc.value().data = researchShown(std::move(doc.value().data));
    done(std::optional<DocumentSnapshot>(std::move(doc.value())));
  });
}

void PremiumContentRepository::write(WriteKind kind, const char* segment, const std::string& id,
                                     CloudJson data, CloudStatusCallback done) {
  const auto path = itemPath(segment, id);
  if (!path) return done(CloudError{"invalid-argument", "Not a document id: \"" + id + "\""});
  if (kind != WriteKind::remove) {
    // The store's bounds, checked here too for a hosted store whose rules are its own.
    if (auto why = researchWriteRefusal({kPremiumContentCollection, segment, "items", id}, data)) {
      return done(CloudError{"invalid-argument", *why});
    }
  }
  switch (kind) {
    case WriteKind::set:
    case WriteKind::merge:
      return documents_->set(*path, std::move(data), kind == WriteKind::merge, std::move(done));
    case WriteKind::update:
      return documents_->update(*path, std::move(data), std::move(done));
    case WriteKind::remove:
      return documents_->remove(*path, std::move(done));
  }
}

const Provider<std::shared_ptr<PremiumContentRepository>> premiumContentRepositoryProvider(
    "premiumContentRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<PremiumContentRepository>(ref.read(cloudServicesProvider).documents);
    },
    {.autoDispose = true});

}  // namespace veltaro
