#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/core/platform/cloud/access_rules.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/embedded_store.h"

namespace veltaro {

class DocumentEngine;

// Gives the identity of the caller at the moment an operation starts (on the main loop).
using AuthContextSource = std::function<void(std::function<void(AuthContext)>)>;

// The document database of the embedded cloud: the documents table of the store's SQLite file,
// worked on by the store's worker; results and live-query updates come back on the main loop.
// Live queries follow writes made through this instance at once, and writes made by other
// connections to the same file (another process, the admin command) as the file system reports
// them (the file and its WAL watched, at most one check a `kExternalChangePoll`), or within a poll
// interval where the file cannot be watched.
class EmbeddedDocuments : public CloudDocuments,
                          public std::enable_shared_from_this<EmbeddedDocuments> {
 public:
  EmbeddedDocuments(std::shared_ptr<EmbeddedStore> store, AuthContextSource who,
                    std::function<std::int64_t()> clock = {});
  ~EmbeddedDocuments() override;

  // How soon other connections' writes reach a live query: the watched file's changes are
  // reported at most this often, and a file that cannot be watched is checked this often.
  static constexpr std::chrono::milliseconds kExternalChangePoll{400};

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

 private:
  struct Listener {
    Query query;
    std::function<void(CloudResult<QuerySnapshot>)> onChange;
    std::optional<CloudResult<QuerySnapshot>> last;
    bool running = false;
    bool again = false;
  };

  template <typename R>
  void run(std::function<CloudResult<R>(DocumentEngine&)> work, CloudCallback<R> done);
  void writeAll(std::vector<DocumentWrite> writes, CloudStatusCallback done);
  void collectionsChanged(const std::set<std::string>& collections);
  void refresh(int id);
  void watchExternalChanges();
  bool watchFile();
  void stopWatching();
  void pollExternalChanges();

  std::shared_ptr<EmbeddedStore> store_;
  AuthContextSource who_;
  std::function<std::int64_t()> clock_;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
  // The file's change counter as this store's connection last saw it; it moves only when
  // another connection commits.
  std::optional<std::int64_t> dataVersion_;
  unsigned pollSource_ = 0;
  // The file monitors of the database file and its WAL, and their handlers.
  std::vector<std::pair<void*, unsigned long>> monitors_;
  bool pollRunning_ = false;
  bool pollAgain_ = false;  // a change was reported while a check ran
};

}  // namespace veltaro
