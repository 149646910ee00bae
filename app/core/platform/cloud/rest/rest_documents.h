#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/platform/cloud/cloud_auth.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/rest/document_wire.h"
#include "app/core/platform/cloud/rest/rest_cloud_config.h"
#include "app/core/platform/cloud/rest/rest_exchange.h"
#include "app/core/state/timer_source.h"

namespace veltaro {

// Reads and writes of one hosted document database over its REST interface, as the signed-in
// account (the service applies its own access rules). A plain write is a patch with its field
// mask (an update also needs the document to exist) or a delete, a new document a create; a
// batch, and any write with server times or increments, goes through `commit` with the
// service's transforms and preconditions. A query of a whole collection is a listing, any other
// a structured query. A transaction body runs on a thread of its own
// whose reads wait for the service; its writes go in one commit with the transaction's id, tried
// again up to five times when the service aborts it. Live queries ask again every
// `livePollInterval` (on the app's timers) and tell only a changed result.
class RestCloudDocuments : public CloudDocuments,
                           public std::enable_shared_from_this<RestCloudDocuments> {
 public:
  RestCloudDocuments(RestCloudConfig config, std::shared_ptr<CloudAuth> auth,
                     std::shared_ptr<TimerSource> timers = TimerSource::app());
  ~RestCloudDocuments() override;

  std::string newDocumentId() const override;
  void get(const std::string& documentPath, CloudCallback<DocumentSnapshot> done) override;
  void set(const std::string& documentPath, CloudJson data, bool merge,
           CloudStatusCallback done) override;
  void update(const std::string& documentPath, CloudJson fields, CloudStatusCallback done) override;
  void remove(const std::string& documentPath, CloudStatusCallback done) override;
  void add(const std::string& collectionPath, CloudJson data,
           CloudCallback<std::string> done) override;
  void query(const Query& query, CloudCallback<QuerySnapshot> done) override;
  void count(const Query& query, CloudCallback<std::int64_t> done) override;
  void commit(const WriteBatch& batch, CloudStatusCallback done) override;
  void runTransaction(TransactionBody body, CloudCallback<CloudJson> done) override;
  ListenerRegistration listen(const Query& query,
                              std::function<void(CloudResult<QuerySnapshot>)> onChange) override;

  // The address of `name` (a full resource name) with `suffix` (":commit", ...).
  std::string urlOf(const std::string& name, const std::string& suffix = {}) const;

 private:
  struct Listener {
    Query query;
    std::function<void(CloudResult<QuerySnapshot>)> onChange;
    std::optional<CloudResult<QuerySnapshot>> last;
    TimerSource::TimerId timer = 0;
    bool running = false;
  };

  // Sends with the signed-in account's token (none when signed out).
  void send(std::string method, std::string url, CloudJson body,
            std::function<void(RestReply)> done);
  // A batch, or a write with server times or increments, goes in one commit; a single plain
  // write is a patch (with its field mask and, for an update, the need of an existing
  // document) or a delete.
  void writeAll(const std::vector<DocumentWrite>& writes, CloudStatusCallback done);
  void writeOne(const DocumentWrite& write, CloudStatusCallback done);
  // Lists a collection from `url` page by page, up to `limit` documents.
  void list(std::string url, std::string pageToken, std::optional<std::int64_t> limit,
            QuerySnapshot sofar, CloudCallback<QuerySnapshot> done);
  void poll(int id);

  RestCloudConfig config_;
  document_wire::DatabaseNames names_;
  std::shared_ptr<CloudAuth> auth_;
  std::shared_ptr<TimerSource> timers_;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
};

}  // namespace veltaro
