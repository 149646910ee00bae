/*
 * Wraps a CloudDocuments store and passes calls through to it, except those the test has chosen to
 * fail through the public fields. Write operations run through writeFails(), which advances one
 * counter shared by set, update, remove, add, commit and transactions, so a test can break the
 * n-th write whatever its kind. A failed call never reaches the inner store; its callback gets a
 * CloudError posted to the main loop, so the test has to run that loop to see it. Set the fields
 * before the calls they should affect.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/main_loop.h"

namespace veltaro::test {

// The store, with commits and reads that can be made to fail.
class FaultyDocuments : public CloudDocuments {
 public:
  explicit FaultyDocuments(std::shared_ptr<CloudDocuments> inner) : inner_(std::move(inner)) {}
  // The commit with this number (counted from 1) fails; 0: none does.
  int failCommit = 0;
  // Fails query() alone; get(), count() and listen() still reach the inner store.
  bool failQueries = false;
  bool failTransactions = false;
  int commits = 0;
  // The write with this number (counted from 1) fails; every set, update, remove, add, commit
  // and transaction counts as one write. 0: none does.
  int failWrite = 0;
  int writes = 0;
  // One entry per commit() call, pushed before the failure checks, so refused batches are listed
  // too.
  std::vector<std::size_t> batchSizes;

  std::string newDocumentId() const override { return inner_->newDocumentId(); }
  void get(const std::string& p, CloudCallback<DocumentSnapshot> d) override { inner_->get(p, d); }
  void set(const std::string& p, CloudJson data, bool merge, CloudStatusCallback d) override {
    if (writeFails()) return lost(d);
    inner_->set(p, data, merge, d);
  }
  void update(const std::string& p, CloudJson f, CloudStatusCallback d) override {
    if (writeFails()) return lost(d);
    inner_->update(p, f, d);
  }
  void remove(const std::string& p, CloudStatusCallback d) override {
    if (writeFails()) return lost(d);
    inner_->remove(p, d);
  }
  void add(const std::string& c, CloudJson data, CloudCallback<std::string> d) override {
    if (writeFails()) return lost(d);
    inner_->add(c, data, d);
  }
  void query(const Query& q, CloudCallback<QuerySnapshot> d) override {
    if (failQueries) return postToMainLoop([d] { d(CloudError{"unavailable", "offline"}); });
    inner_->query(q, d);
  }
  void count(const Query& q, CloudCallback<std::int64_t> d) override { inner_->count(q, d); }
  void commit(const WriteBatch& b, CloudStatusCallback d) override {
    ++commits;
    batchSizes.push_back(b.writes().size());
    // Runs before the failCommit check, so a commit also uses up a write number: after two sets,
    // the first commit is write 3 and commit 1.
    if (writeFails()) return lost(d);
    if (commits == failCommit) {
      return postToMainLoop([d] { d(CloudError{"unavailable", "connection lost"}); });
    }
    inner_->commit(b, d);
  }
  void runTransaction(TransactionBody b, CloudCallback<CloudJson> d) override {
    // Returns before writeFails(), so a transaction refused here does not advance `writes`.
    if (failTransactions) return postToMainLoop([d] { d(CloudError{"aborted", "contention"}); });
    if (writeFails()) return lost(d);
    inner_->runTransaction(b, d);
  }
  ListenerRegistration listen(const Query& q,
                              std::function<void(CloudResult<QuerySnapshot>)> f) override {
    return inner_->listen(q, f);
  }

 private:
  // Increments first and compares after, so the first write is 1 and a failWrite of 0 matches
  // none.
  bool writeFails() { return ++writes == failWrite; }
  // A template because the callbacks take different result types, each of which can be built from
  // a CloudError.
  template <typename Callback>
  static void lost(Callback d) {
    postToMainLoop([d] { d(CloudError{"unavailable", "connection lost"}); });
  }
  std::shared_ptr<CloudDocuments> inner_;
};

}  // namespace veltaro::test
