/*
 * Turns document calls into HTTP requests against one database and hands the outcomes to
 * callbacks. Most calls check and encode their input first, and post a refusal to the main loop
 * without a request; the rest goes through send, which gets a token and then calls sendRest. Reply
 * handlers hold copies or a weak pointer, since the service may be gone when the reply comes.
 * Transactions leave this path: they fetch one token, then run begin, body and commit as blocking
 * exchanges on a detached thread. Live queries loop through query, comparison and timer, keyed by
 * id in listeners_, which has no lock and so must stay on one thread.
 */
#include "app/core/platform/cloud/rest/rest_documents.h"

#include <algorithm>
#include <thread>

#include "app/core/platform/http/reply_fields.h"
#include "app/core/router/location_codec.h"
#include "app/core/state/main_loop.h"

namespace veltaro {
namespace {

// Counts whole rounds of begin, body and commit, the first one included: a body whose commits keep
// being aborted runs five times, which is four repeats.
constexpr int kTransactionAttempts = 5;

CloudError cancelled() {
  return CloudError{"cancelled", "The document service was closed."};
}

// The app's error for a failed reply. A reply that the exchange would not read (larger than its
// cap, nested too deep) keeps the reason.
CloudError replyErrorOf(const RestReply& reply) {
  if (reply.error && reply.error->kind == TransportError::Kind::other) {
    return CloudError{"unavailable",
                      "The document service's reply could not be read: " + reply.error->message};
  }
  // Connection failures and timeouts end here as well, with the status 0 that both exchanges leave
  // beside an error.
  return document_wire::errorOf(reply.status, reply.json);
}

// The view of a transaction body: reads wait for the service on the body's thread, writes are
// kept for the commit.
class RestTransaction : public Transaction {
 public:
  // Keeps the service and the names by reference, so it must not outlive them; runTransaction
  // makes it on the thread's stack while a shared pointer holds the service. Each attempt gets a
  // new one, so the writes queued by an aborted attempt are not carried into the next.
  RestTransaction(const RestCloudDocuments& docs, const document_wire::DatabaseNames& names,
                  std::vector<std::pair<std::string, std::string>> headers, std::string id)
      : docs_(docs), names_(names), headers_(std::move(headers)), id_(std::move(id)) {}

  CloudResult<DocumentSnapshot> get(const std::string& path) override {
    if (!cloud_path::isDocumentPath(path)) {
      return CloudError{"invalid-argument", "Not a document path: " + path};
    }
    // Writes leave only with the commit, so a read after one would show the document without it.
    // Such a read is refused before any request.
    if (!writes_.empty()) {
      return CloudError{"invalid-argument", "A transaction reads before it writes."};
    }
    RestRequest r;
    r.method = "GET";
    // The id in the query makes this read part of the transaction, so the service can tell at the
    // commit whether something that was read has changed.
    r.url = docs_.urlOf(names_.nameOf(path)) + "?transaction=" + encodeQueryComponent(id_);
    r.headers = headers_;
    const RestReply reply = sendRestAndWait(r);
    // A missing document is an answer and not an error: the body gets a snapshot marked as not
    // existing, with empty data, and can decide to create it.
    if (reply.status == 404 && !reply.error) {
      return DocumentSnapshot{path, cloud_path::lastSegment(path), false, CloudJson::object()};
    }
    if (!reply.ok()) return replyErrorOf(reply);
    return document_wire::decodeDocument(names_, reply.json);
  }
  // The three write methods only queue and cannot report anything. A write that cannot be encoded
  // shows up after the body has returned, when encodeWrites runs, and then ends in a rollback.
  void set(const std::string& path, CloudJson data, bool merge) override {
    writes_.push_back({merge ? WriteKind::merge : WriteKind::set, path, std::move(data)});
  }
  void update(const std::string& path, CloudJson fields) override {
    writes_.push_back({WriteKind::update, path, std::move(fields)});
  }
  void remove(const std::string& path) override {
    writes_.push_back({WriteKind::remove, path, CloudJson::object()});
  }
  const std::vector<DocumentWrite>& writes() const { return writes_; }

 private:
  const RestCloudDocuments& docs_;
  const document_wire::DatabaseNames& names_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string id_;
  std::vector<DocumentWrite> writes_;
};

// All or nothing: the first write that cannot be encoded ends the loop with its error, so the
// callers never send part of a batch. The order of the writes is kept.
CloudResult<CloudJson> encodeWrites(const document_wire::DatabaseNames& names,
                                    const std::vector<DocumentWrite>& writes) {
  CloudJson out = CloudJson::array();
  for (const auto& w : writes) {
    auto encoded = document_wire::encodeWrite(names, w);
    if (!encoded) return encoded.error();
    out.push_back(std::move(encoded).value());
  }
  return out;
}

// An update of a missing document fails its precondition; the app's code for that is "not-found".
CloudError writeErrorOf(const RestReply& reply) {
  // Other codes pass through unchanged, among them "aborted", which runTransaction looks for to
  // decide on another attempt.
  CloudError e = replyErrorOf(reply);
  if (e.code == "failed-precondition" || e.code == "not-found") {
    e.code = "not-found";
    e.message = "The document to update does not exist.";
  }
  return e;
}

}  // namespace

// The object must be owned by a shared pointer: without one weak_from_this is empty, so
// transactions answer "cancelled" and polls drop their replies. names_ reads config_, which works
// because config_ is declared, and so initialised, before it.
RestCloudDocuments::RestCloudDocuments(RestCloudConfig config, std::shared_ptr<CloudAuth> auth,
                                       std::shared_ptr<TimerSource> timers)
    : config_(std::move(config)),
      names_{config_.projectId, config_.databaseId},
      auth_(std::move(auth)),
      timers_(std::move(timers)) {}

RestCloudDocuments::~RestCloudDocuments() {
  for (auto& [id, l] : listeners_) {
    // Timer 0 means that none is pending. A poll already in flight is not stopped; its handler
    // finds the weak pointer empty and drops the reply.
    if (l.timer != 0) timers_->cancelTimer(l.timer);
  }
}

std::string RestCloudDocuments::newDocumentId() const {
  return newCloudDocumentId();
}

// Expects a name that starts with the root, whose length is skipped without a check. With root R,
// the name R/users/x gives origin/v1/R/users/x, each segment after R encoded on its own so the
// slashes between them survive. The bare root skips the loop, so R with ":commit" gives
// origin/v1/R:commit; the suffix is added as it stands, since its colon is part of the address.
std::string RestCloudDocuments::urlOf(const std::string& name, const std::string& suffix) const {
  // The database part of the name is fixed text; the document path's segments are encoded.
  const std::string root = names_.root();
  std::string url = config_.documentsOrigin + "/v1/" + root;
  if (name.size() > root.size()) {
    std::size_t start = root.size() + 1;
    while (start <= name.size()) {
      const std::size_t slash = name.find('/', start);
      const std::size_t end = slash == std::string::npos ? name.size() : slash;
      url += "/" + encodePathSegment(std::string_view(name).substr(start, end - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
  }
  return url + suffix;
}

void RestCloudDocuments::send(std::string method, std::string url, CloudJson body,
                              std::function<void(RestReply)> done) {
  // Owns everything the request needs and does not touch the service, so a token that arrives
  // after the service is gone still leads to a reply. It moves its captures out and can therefore
  // run only once.
  auto go = [method = std::move(method), url = std::move(url), body = std::move(body),
             done = std::move(done)](std::optional<std::string> token) mutable {
    RestRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    // Null means no body at all; an empty object would still be sent, as "{}".
    if (!body.is_null()) r.body = body.dump();
    if (token) r.headers.emplace_back("Authorization", "Bearer " + *token);
    sendRest(std::move(r), std::move(done));
  };
  if (!auth_ || !auth_->currentUser()) return go(std::nullopt);
  auth_->getIdToken(false, [go = std::move(go)](CloudResult<std::string> token) mutable {
    // When no token can be had, the request goes out without the header and the caller gets the
    // service's answer to that.
    go(token ? std::optional<std::string>(token.value()) : std::nullopt);
  });
}

void RestCloudDocuments::get(const std::string& documentPath,
                             CloudCallback<DocumentSnapshot> done) {
  if (!cloud_path::isDocumentPath(documentPath)) {
    // Posted rather than called, so that done does not run inside get itself, before the caller
    // has finished its own step.
    return postToMainLoop([done, documentPath] {
      done(CloudError{"invalid-argument", "Not a document path: " + documentPath});
    });
  }
  // A copy for the handler: names_ belongs to the service, which may be destroyed before the reply
  // arrives.
  const document_wire::DatabaseNames names = names_;
  send("GET", urlOf(names_.nameOf(documentPath)), nullptr,
       [done, documentPath, names](RestReply reply) {
         if (reply.status == 404 && !reply.error) {
           return done(DocumentSnapshot{documentPath, cloud_path::lastSegment(documentPath), false,
                                        CloudJson::object()});
         }
         if (!reply.ok()) return done(replyErrorOf(reply));
         done(document_wire::decodeDocument(names, reply.json));
       });
}

void RestCloudDocuments::writeAll(const std::vector<DocumentWrite>& writes,
                                  CloudStatusCallback done) {
  auto encoded = encodeWrites(names_, writes);
  if (!encoded) return postToMainLoop([done, e = encoded.error()] { done(e); });
  // An empty batch has nothing to commit and succeeds without a request, though still through the
  // main loop.
  if (encoded.value().empty()) return postToMainLoop([done] { done(CloudDone{}); });
  send("POST", urlOf(names_.root(), ":commit"), CloudJson{{"writes", encoded.value()}},
       [done](RestReply reply) {
         if (!reply.ok()) return done(writeErrorOf(reply));
         done(CloudDone{});
       });
}

void RestCloudDocuments::writeOne(const DocumentWrite& write, CloudStatusCallback done) {
  auto encoded = document_wire::encodeWrite(names_, write);
  if (!encoded) return postToMainLoop([done, e = encoded.error()] { done(e); });
  const CloudJson& w = encoded.value();
  // Server times and increments need the commit's transforms.
  if (w.contains("updateTransforms")) return writeAll({write}, std::move(done));
  auto answered = [done](RestReply reply) {
    if (!reply.ok()) return done(writeErrorOf(reply));
    done(CloudDone{});
  };
  if (w.contains("delete")) return send("DELETE", urlOf(w["delete"]), nullptr, std::move(answered));
  // A patch without a mask replaces the document; with one it changes the named fields only.
  std::string query;
  // For a mask of a and b on a document that must exist, the query grows to
  // ?updateMask.fieldPaths=a&updateMask.fieldPaths=b&currentDocument.exists=true. The separator
  // depends on whether the query is still empty, because either part can come without the other.
  if (w.contains("updateMask")) {
    for (const auto& path : w["updateMask"]["fieldPaths"]) {
      query += (query.empty() ? "?" : "&") + std::string("updateMask.fieldPaths=") +
               encodeQueryComponent(path.get<std::string>());
    }
  }
  if (w.contains("currentDocument")) {
    query += (query.empty() ? "?" : "&") + std::string("currentDocument.exists=true");
  }
  // The name moves from the encoded write into the address, so the body keeps the fields alone.
  send("PATCH", urlOf(w["update"]["name"]) + query, CloudJson{{"fields", w["update"]["fields"]}},
       std::move(answered));
}

void RestCloudDocuments::set(const std::string& documentPath, CloudJson data, bool merge,
                             CloudStatusCallback done) {
  writeOne({merge ? WriteKind::merge : WriteKind::set, documentPath, std::move(data)},
           std::move(done));
}

void RestCloudDocuments::update(const std::string& documentPath, CloudJson fields,
                                CloudStatusCallback done) {
  writeOne({WriteKind::update, documentPath, std::move(fields)}, std::move(done));
}

void RestCloudDocuments::remove(const std::string& documentPath, CloudStatusCallback done) {
  writeOne({WriteKind::remove, documentPath, CloudJson::object()}, std::move(done));
}

void RestCloudDocuments::add(const std::string& collectionPath, CloudJson data,
                             CloudCallback<std::string> done) {
  if (!cloud_path::isCollectionPath(collectionPath)) {
    return postToMainLoop([done, collectionPath] {
      done(CloudError{"invalid-argument", "Not a collection path: " + collectionPath});
    });
  }
  // The id is made before the request, so done can be given it on success without reading it from
  // the reply.
  const std::string id = newDocumentId();
  const DocumentWrite write{WriteKind::set, collectionPath + "/" + id, std::move(data)};
  auto encoded = document_wire::encodeWrite(names_, write);
  if (!encoded) return postToMainLoop([done, e = encoded.error()] { done(e); });
  if (encoded.value().contains("updateTransforms")) {
    return writeAll({write}, [done, id](CloudStatus s) {
      if (!s) return done(s.error());
      done(id);
    });
  }
  // A new document under the id chosen here; the service refuses an id that is taken.
  send("POST", urlOf(names_.nameOf(collectionPath)) + "?documentId=" + encodeQueryComponent(id),
       CloudJson{{"fields", encoded.value()["update"]["fields"]}}, [done, id](RestReply reply) {
         if (!reply.ok()) return done(replyErrorOf(reply));
         done(id);
       });
}

// Fetches one page, appends it to sofar and calls itself for the next from the reply handler, so
// pages are asked for one after another and in order. With a limit of 450 the first page asks for
// 300 and the second for min(300, 450 - 300) = 150. The limit must be above zero, which query sees
// to.
void RestCloudDocuments::list(std::string url, std::string pageToken,
                              std::optional<std::int64_t> limit, QuerySnapshot sofar,
                              CloudCallback<QuerySnapshot> done) {
  constexpr std::int64_t kPage = 300;
  std::int64_t pageSize = kPage;
  if (limit) {
    pageSize = std::min<std::int64_t>(kPage, *limit - static_cast<std::int64_t>(sofar.size()));
  }
  std::string pageUrl = url + "?pageSize=" + std::to_string(pageSize);
  if (!pageToken.empty()) pageUrl += "&pageToken=" + encodeQueryComponent(pageToken);
  const document_wire::DatabaseNames names = names_;
  std::weak_ptr<RestCloudDocuments> weak = weak_from_this();
  send("GET", pageUrl, nullptr,
       [weak, names, url, limit, sofar = std::move(sofar), done](RestReply reply) mutable {
         if (!reply.ok()) return done(replyErrorOf(reply));
         // An empty collection is an empty object; anything but an object, or documents that
         // are not a list, is no listing.
         const CloudJson* documents = reply_fields::field(reply.json, "documents");
         if (!reply.json.is_object() || (documents != nullptr && !documents->is_array())) {
           return done(document_wire::unreadableReply());
         }
         if (documents != nullptr) {
           for (const auto& d : *documents) {
             auto doc = document_wire::decodeDocument(names, d);
             // One unreadable document fails the whole listing; the pages gathered before it are
             // dropped and not handed over as a shorter result.
             if (!doc) return done(doc.error());
             sofar.docs.push_back(std::move(doc).value());
           }
         }
         const std::string next = reply_fields::textOr(reply.json, "nextPageToken");
         // Needed besides the token: the service can offer a next page when the limit ends inside
         // the collection, and the page size computed for it would then be 0.
         const bool full = limit && static_cast<std::int64_t>(sofar.size()) >= *limit;
         auto self = weak.lock();
         if (next.empty() || full || !self) return done(std::move(sofar));
         self->list(url, next, limit, std::move(sofar), std::move(done));
       });
}

void RestCloudDocuments::query(const Query& q, CloudCallback<QuerySnapshot> done) {
  // Encoded even when the result is a plain listing, so a query that cannot be encoded is refused
  // the same way on both routes.
  auto encoded = document_wire::encodeQuery(names_, q);
  if (!encoded) return postToMainLoop([done, e = encoded.error()] { done(e); });
  // A whole collection in id order is a listing, page by page.
  if (q.filters.empty() && q.orders.empty() && !q.startAfterDocument) {
    // Answered here because list would turn such a limit into a page size of zero or less.
    if (q.limitCount && *q.limitCount <= 0) {
      return postToMainLoop([done] { done(QuerySnapshot{}); });
    }
    return list(urlOf(names_.nameOf(q.collectionPath)), {}, q.limitCount, QuerySnapshot{},
                std::move(done));
  }
  const document_wire::DatabaseNames names = names_;
  send("POST", urlOf(encoded.value().parent, ":runQuery"),
       CloudJson{{"structuredQuery", encoded.value().structuredQuery}},
       [done, names](RestReply reply) {
         if (!reply.ok()) return done(replyErrorOf(reply));
         done(document_wire::decodeQueryReply(names, reply.json));
       });
}

void RestCloudDocuments::count(const Query& q, CloudCallback<std::int64_t> done) {
  auto encoded = document_wire::encodeQuery(names_, q);
  if (!encoded) return postToMainLoop([done, e = encoded.error()] { done(e); });
  // Asks for one aggregation over the same structured query that query would send, so the service
  // returns a number and no documents are transferred.
  CloudJson body{{"structuredAggregationQuery",
                  {{"structuredQuery", encoded.value().structuredQuery},
                   {"aggregations",
                    CloudJson::array({{{"alias", "count"}, {"count", CloudJson::object()}}})}}}};
  send("POST", urlOf(encoded.value().parent, ":runAggregationQuery"), std::move(body),
       [done](RestReply reply) {
         if (!reply.ok()) return done(replyErrorOf(reply));
         done(document_wire::decodeCountReply(reply.json));
       });
}

void RestCloudDocuments::commit(const WriteBatch& batch, CloudStatusCallback done) {
  writeAll(batch.writes(), std::move(done));
}

void RestCloudDocuments::runTransaction(TransactionBody body, CloudCallback<CloudJson> done) {
  auto start = [weak = weak_from_this(), body = std::move(body),
                done = std::move(done)](std::optional<std::string> token) mutable {
    // The token may take a while, and the service can be closed in between; the transaction then
    // ends before a thread is started.
    auto self = weak.lock();
    if (!self) return done(cancelled());
    std::vector<std::pair<std::string, std::string>> headers;
    if (token) headers.emplace_back("Authorization", "Bearer " + *token);
    // The thread holds the service while it runs, so the body's reads have somewhere to go.
    std::thread([self, headers = std::move(headers), body = std::move(body),
                 done = std::move(done)]() mutable {
      // Each round sets the outcome anew, so after five aborted commits the caller gets the last
      // commit's error and not this first value.
      CloudResult<CloudJson> outcome = CloudError{"aborted", "The transaction did not commit."};
      for (int attempt = 0; attempt < kTransactionAttempts; ++attempt) {
        RestRequest begin;
        begin.url = self->urlOf(self->names_.root(), ":beginTransaction");
        begin.headers = headers;
        begin.body = CloudJson{{"options", {{"readWrite", CloudJson::object()}}}}.dump();
        const RestReply started = sendRestAndWait(begin);
        const std::optional<std::string> begun = reply_fields::text(started.json, "transaction");
        // A success without a transaction id is as useless as a failure, since neither the reads
        // nor the commit could name the transaction. Either way the loop ends; a failed begin is
        // not tried again.
        if (!started.ok() || !begun) {
          outcome = started.ok() ? document_wire::unreadableReply() : replyErrorOf(started);
          break;
        }
        const std::string id = *begun;
        RestTransaction tx(*self, self->names_, headers, id);
        CloudResult<CloudJson> result = body(tx);
        // Writes are encoded only if the body succeeded. Otherwise the empty value counts as a
        // success here, and the test of result below decides.
        auto writes =
            result ? encodeWrites(self->names_, tx.writes()) : CloudResult<CloudJson>(CloudJson());
        if (!result || !writes) {
          // Tells the service to let go of the transaction now instead of leaving it open. The
          // reply is not looked at, because the outcome is already settled by the body's or the
          // encoder's error.
          RestRequest rollback;
          rollback.url = self->urlOf(self->names_.root(), ":rollback");
          rollback.headers = headers;
          rollback.body = CloudJson{{"transaction", id}}.dump();
          sendRestAndWait(rollback);
          outcome = result ? CloudResult<CloudJson>(writes.error()) : result;
          break;
        }
        RestRequest commit;
        commit.url = self->urlOf(self->names_.root(), ":commit");
        commit.headers = headers;
        commit.body = CloudJson{{"writes", writes.value()}, {"transaction", id}}.dump();
        const RestReply committed = sendRestAndWait(commit);
        if (committed.ok()) {
          outcome = std::move(result);
          break;
        }
        outcome = writeErrorOf(committed);
        // Only an aborted commit leads to a new round, with a new id and the body run from the
        // start. A body must therefore bear repetition: one that appends to a captured list would
        // append again on each attempt.
        if (outcome.error().code != "aborted") break;
      }
      postToMainLoop([self, done = std::move(done), outcome = std::move(outcome)]() mutable {
        done(std::move(outcome));
      });
    }).detach();
  };
  // The token is fetched once, before the thread starts, and its header serves every attempt and
  // every read of the body.
  if (!auth_ || !auth_->currentUser()) return start(std::nullopt);
  auth_->getIdToken(false, [start = std::move(start)](CloudResult<std::string> token) mutable {
    start(token ? std::optional<std::string>(token.value()) : std::nullopt);
  });
}

ListenerRegistration RestCloudDocuments::listen(
    const Query& q, std::function<void(CloudResult<QuerySnapshot>)> onChange) {
  // Ids are not reused, and the closures look their listener up by id instead of keeping an
  // iterator, so one that has ended is simply not found.
  const int id = nextListener_++;
  listeners_[id] = Listener{q, std::move(onChange), std::nullopt, 0, false};
  poll(id);
  std::weak_ptr<RestCloudDocuments> weak = weak_from_this();
  return ListenerRegistration([weak, id] {
    auto self = weak.lock();
    if (!self) return;
    auto it = self->listeners_.find(id);
    if (it == self->listeners_.end()) return;
    // Only a waiting timer needs cancelling. If a query is under way instead, its reply finds no
    // entry for the id and is dropped, and no new timer starts.
    if (it->second.timer != 0) self->timers_->cancelTimer(it->second.timer);
    self->listeners_.erase(it);
  });
}

void RestCloudDocuments::poll(int id) {
  auto it = listeners_.find(id);
  // One query at a time for each listener, so an older reply cannot overtake a newer one.
  if (it == listeners_.end() || it->second.running) return;
  it->second.running = true;
  it->second.timer = 0;
  std::weak_ptr<RestCloudDocuments> weak = weak_from_this();
  query(it->second.query, [weak, id](CloudResult<QuerySnapshot> result) {
    auto self = weak.lock();
    if (!self) return;
    auto it = self->listeners_.find(id);
    if (it == self->listeners_.end()) return;
    Listener& l = it->second;
    l.running = false;
    // The first result always counts as changed, as there is no last one. After that a switch
    // between success and failure counts, as does a different value or error; the same error twice
    // in a row is told once.
    const bool changed =
        !l.last || l.last->ok() != result.ok() ||
        (result.ok() ? l.last->value() != result.value() : l.last->error() != result.error());
    // Started after the reply, so the interval is the pause between a reply and the next question,
    // and slow replies do not pile up. It also comes before onChange, so a registration ended in
    // there finds this timer and cancels it.
    l.timer = self->timers_->startTimer(self->config_.livePollInterval, [weak, id] {
      if (auto self = weak.lock()) self->poll(id);
    });
    if (!changed) return;
    l.last = result;
    // The listener may end its own registration from here.
    auto onChange = l.onChange;
    onChange(std::move(result));
  });
}

}  // namespace veltaro
