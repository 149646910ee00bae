/*
 * Reads and writes public issue records in a cloud collection and feeds two screen states from
 * them. The repository turns each cloud answer into an outcome, and failures are logged there with
 * a sentence of their own. One notifier holds the full list and reloads it after a successful
 * change. The other joins the active issues with closed ones fetched page by page through a
 * cursor. Both number their requests and check that they are still alive, so a late answer can't
 * overwrite newer state.
 */
#include "app/features/depository/repositories/ipo_pipeline_repository.h"

#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/uuid.h"

namespace veltaro {

namespace {

// For id "abc" this gives "ipo_pipeline/abc".
std::string path(const std::string& id) {
  return std::string(IpoPipelineRepository::kCollection) + "/" + id;
}

// The failure of an operation: logged, then handed on with the operation's own sentence.
std::exception_ptr failed(const char* line, const char* sentence, const std::string& cause) {
  // Logging happens here, so callers only wrap the returned pointer and don't log again.
  AppLogger::e(line, cause);
  return std::make_exception_ptr(std::runtime_error(sentence + cause));
}

// Keeps the order of the query. The calls sit inside try blocks, so an exception from decoding a
// document becomes a failed outcome instead of leaving the cloud callback.
std::vector<IpoPipelineModel> records(const QuerySnapshot& snapshot) {
  std::vector<IpoPipelineModel> out;
  for (const auto& doc : snapshot.docs)
    out.push_back(IpoPipelineModel::fromFirestore(doc.id, doc.data));
  return out;
}

ApiError apiErrorOf(const std::exception_ptr& error) {
  return ApiError{"ipo_pipeline", describeError(error), std::nullopt, std::nullopt};
}

// Closing dates are compared with a value in the timestamp form, since Firestore range filters
// match only values of the same type.
CloudJson stampNow(DateTime now) {
  return Timestamp{now.microsecondsSinceEpoch}.toJson();
}

}  // namespace

// Either function may be empty and then falls back to the real clock or to uuidV4. Passing a fixed
// clock makes the split between active and closed issues repeatable.
IpoPipelineRepository::IpoPipelineRepository(CloudServices cloud, std::function<DateTime()> now,
                                             std::function<std::string()> newId)
    : cloud_(std::move(cloud)),
      now_(now ? std::move(now) : std::function<DateTime()>(DateTime::now)),
      newId_(newId ? std::move(newId) : std::function<std::string()>(uuidV4)) {}

// Loads the whole collection in one query. One document that throws while being decoded fails the
// entire call, so `done` doesn't get a partial list.
void IpoPipelineRepository::getAll(Done<std::vector<IpoPipelineModel>> done) const {
  using R = Outcome<std::vector<IpoPipelineModel>>;
  constexpr const char* kLine = "Error fetching IPO pipeline records";
  constexpr const char* kSentence = "Failed to fetch IPO pipeline records: ";
  if (!cloud_.documents) return done(R::failure(failed(kLine, kSentence, "no cloud documents")));
  cloud_.documents->query(
      Query::collection(kCollection).orderBy("applicationDate", true),
      [done](CloudResult<QuerySnapshot> snap) {
        if (!snap.ok()) return done(R::failure(failed(kLine, kSentence, snap.error().toString())));
        try {
          auto list = records(snap.value());
          AppLogger::i("Fetched " + std::to_string(list.size()) + " IPO pipeline records");
          done(R::success(std::move(list)));
        } catch (const std::exception& e) {
          done(R::failure(failed(kLine, kSentence, e.what())));
        }
      });
}

// Runs two queries in sequence because a range filter on the closing date doesn't return documents
// where it is null. If either query fails, the whole call fails.
void IpoPipelineRepository::getActive(Done<std::vector<IpoPipelineModel>> done) const {
  using R = Outcome<std::vector<IpoPipelineModel>>;
  constexpr const char* kLine = "Error fetching active IPO records";
  constexpr const char* kSentence = "Failed to fetch active IPO records: ";
  if (!cloud_.documents) return done(R::failure(failed(kLine, kSentence, "no cloud documents")));
  // The callbacks capture this copy and not `this`, so the second query doesn't depend on the
  // repository object still existing.
  auto docs = cloud_.documents;
  docs->query(
      Query::collection(kCollection)
          .where("closingDate", FilterOp::greaterThanOrEqual, stampNow(now_()))
          .orderBy("closingDate"),
      [docs, done](CloudResult<QuerySnapshot> dated) {
        if (!dated.ok())
          return done(R::failure(failed(kLine, kSentence, dated.error().toString())));
        // Matches an explicit null only, as Firestore doesn't return documents that lack the
        // field. This is why update leaves the null closing date in place.
        docs->query(
            Query::collection(kCollection).whereEqualTo("closingDate", nullptr),
            [dated = dated.value(), done](CloudResult<QuerySnapshot> undated) {
              if (!undated.ok())
                return done(R::failure(failed(kLine, kSentence, undated.error().toString())));
              try {
                auto first = records(dated);
                auto second = records(undated.value());
                AppLogger::i("Fetched IPO active: " + std::to_string(first.size()) + " dated + " +
                             std::to_string(second.size()) + " undated");
                // Undated issues follow the dated ones: with 4 dated and 2 undated, the undated
                // ones are at positions 4 and 5.
                first.insert(first.end(), second.begin(), second.end());
                done(R::success(std::move(first)));
              } catch (const std::exception& e) {
                done(R::failure(failed(kLine, kSentence, e.what())));
              }
            });
      });
}

// Returns one page of issues whose closing date has passed, starting after `cursor`, or from the
// beginning when it is empty.
void IpoPipelineRepository::getClosedPage(std::optional<DocumentSnapshot> cursor,
                                          Done<IpoPipelineClosedPage> done) const {
  using R = Outcome<IpoPipelineClosedPage>;
  constexpr const char* kLine = "Error fetching closed IPO page";
  constexpr const char* kSentence = "Failed to fetch closed IPO page: ";
  if (!cloud_.documents) return done(R::failure(failed(kLine, kSentence, "no cloud documents")));
  // The strict comparison complements the "at or after" in getActive, so for the same instant a
  // dated issue falls on one side only: closing exactly now counts as active. Filter and order
  // must stay the same between pages, because the cursor is a position in that order.
  Query q = Query::collection(kCollection)
                .where("closingDate", FilterOp::lessThan, stampNow(now_()))
                .orderBy("closingDate", true)
                .limit(kClosedPageSize);
  if (cursor) q = q.startAfter(*cursor);
  cloud_.documents->query(q, [done](CloudResult<QuerySnapshot> snap) {
    if (!snap.ok()) return done(R::failure(failed(kLine, kSentence, snap.error().toString())));
    try {
      IpoPipelineClosedPage page;
      page.items = records(snap.value());
      // Only a full page gets a cursor. A page of 29 ends the list, while one of 30 may have more
      // behind it. With exactly 60 closed issues the second page still carries a cursor, and the
      // third comes back empty and without one.
      if (snap.value().docs.size() == static_cast<std::size_t>(kClosedPageSize))
        page.nextCursor = snap.value().docs.back();
      AppLogger::i("Fetched closed IPO page: " + std::to_string(page.items.size()) +
                   " records (limit=" + std::to_string(kClosedPageSize) + ")");
      done(R::success(std::move(page)));
    } catch (const std::exception& e) {
      done(R::failure(failed(kLine, kSentence, e.what())));
    }
  });
}

// The caller's record isn't changed. The copy with the new id is what gets written and handed to
// `done`, so callers must take the id from there.
void IpoPipelineRepository::create(const IpoPipelineModel& record,
                                   Done<IpoPipelineModel> done) const {
  using R = Outcome<IpoPipelineModel>;
  constexpr const char* kLine = "Error creating IPO pipeline record";
  constexpr const char* kSentence = "Failed to create IPO pipeline record: ";
  if (!cloud_.documents) return done(R::failure(failed(kLine, kSentence, "no cloud documents")));
  IpoPipelineModel copy = record;
  copy.id = newId_();
  cloud_.documents->set(path(copy.id), copy.toFirestore(), false, [copy, done](CloudStatus s) {
    if (!s.ok()) return done(R::failure(failed(kLine, kSentence, s.error().toString())));
    AppLogger::i("Created IPO pipeline record: " + copy.id);
    done(R::success(copy));
  });
}

// Updates the existing document field by field, so a field left out of `fields` keeps its stored
// value. Removing one takes an explicit delete marker.
void IpoPipelineRepository::update(const IpoPipelineModel& record, Done<void> done) const {
  constexpr const char* kLine = "Error updating IPO pipeline record";
  constexpr const char* kSentence = "Failed to update IPO pipeline record: ";
  if (!cloud_.documents)
    return done(Outcome<void>::failure(failed(kLine, kSentence, "no cloud documents")));
  CloudJson fields = record.toFirestore();
  // A date the record no longer has is taken off the document (the closing date stays as an
  // explicit null so the issue is still listed).
  if (!record.openingDate) fields["openingDate"] = FieldValue::deleteField();
  // Whatever toFirestore put here is dropped, and the creation time is sent only if the record has
  // one. A record without it leaves the stored creation time as it is.
  fields.erase("createdAt");
  if (record.createdAt)
    fields["createdAt"] = Timestamp{record.createdAt->microsecondsSinceEpoch}.toJson();
  // Copied because `record` is a reference that may no longer be valid when the cloud answers.
  const std::string id = record.id;
  cloud_.documents->update(path(id), fields, [id, done](CloudStatus s) {
    if (!s.ok())
      return done(Outcome<void>::failure(failed(kLine, kSentence, s.error().toString())));
    AppLogger::i("Updated IPO pipeline record: " + id);
    done(Outcome<void>::success());
  });
}

void IpoPipelineRepository::remove(const std::string& id, Done<void> done) const {
  constexpr const char* kLine = "Error deleting IPO pipeline record";
  constexpr const char* kSentence = "Failed to delete IPO pipeline record: ";
  if (!cloud_.documents)
    return done(Outcome<void>::failure(failed(kLine, kSentence, "no cloud documents")));
  cloud_.documents->remove(path(id), [id, done](CloudStatus s) {
    if (!s.ok())
      return done(Outcome<void>::failure(failed(kLine, kSentence, s.error().toString())));
    AppLogger::i("Deleted IPO pipeline record: " + id);
    done(Outcome<void>::success());
  });
}

// Both notifiers get their repository here, with the real clock and uuidV4 as defaults.
const Provider<std::shared_ptr<IpoPipelineRepository>> ipoPipelineRepositoryProvider(
    "ipoPipelineRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<IpoPipelineRepository>(ref.read(cloudServicesProvider));
    },
    {.autoDispose = true});

// ----- IpoPipelineNotifier -----

const NotifierProvider<IpoPipelineNotifier> ipoPipelineProvider("ipoPipelineProvider",
                                                                {.autoDispose = true});

AppState<std::vector<IpoPipelineModel>> IpoPipelineNotifier::build() {
  load();
  return AppState<std::vector<IpoPipelineModel>>::loading();
}

// Fetches the full list without touching the current state first, so callers decide whether a
// loading state is shown.
void IpoPipelineNotifier::load() {
  auto alive = lifetime();
  auto ticket = loads_.next();
  ref()
      .read(ipoPipelineRepositoryProvider)
      ->getAll([this, alive, ticket](Outcome<std::vector<IpoPipelineModel>> list) {
        // `this` may be used only after the lifetime check. The ticket check drops overtaken
        // answers: if two loads are running and the first answers last, its list is ignored.
        if (!alive.alive() || !ticket.current()) return;
        setState(list.ok()
                     ? AppState<std::vector<IpoPipelineModel>>::success(std::move(list).value())
                     : AppState<std::vector<IpoPipelineModel>>::error(apiErrorOf(list.error())));
      });
}

// Does nothing once the notifier is unmounted. Otherwise the loading state replaces the list until
// load has answered.
void IpoPipelineNotifier::refresh() {
  if (!mounted()) return;
  setState(AppState<std::vector<IpoPipelineModel>>::loading());
  load();
}

void IpoPipelineNotifier::create(const IpoPipelineModel& record,
                                 std::function<void(Outcome<IpoPipelineModel>)> done) {
  auto alive = lifetime();
  ref()
      .read(ipoPipelineRepositoryProvider)
      ->create(record, [this, alive, done](Outcome<IpoPipelineModel> made) {
        // Read before the outcome is moved into `done`, after which `made` must not be inspected.
        const bool ok = made.ok();
        if (done) done(std::move(made));
        // The lifetime is checked after `done`, since that callback may itself close the screen
        // and end the notifier. The caller gets its answer even if the notifier is gone, and a
        // failed change leaves the list as it is.
        if (ok && alive.alive()) refresh();
      });
}

// Follows the same order as create: keep the result flag, answer the caller, then reload if the
// write succeeded and the notifier is alive.
void IpoPipelineNotifier::updateItem(const IpoPipelineModel& record,
                                     std::function<void(Outcome<void>)> done) {
  auto alive = lifetime();
  ref().read(ipoPipelineRepositoryProvider)->update(record, [this, alive, done](Outcome<void> r) {
    const bool ok = r.ok();
    if (done) done(std::move(r));
    if (ok && alive.alive()) refresh();
  });
}

// The item leaves the list through the reload and isn't taken out of the current state by hand, so
// a failed deletion needs no rollback.
void IpoPipelineNotifier::remove(const std::string& id, std::function<void(Outcome<void>)> done) {
  auto alive = lifetime();
  ref().read(ipoPipelineRepositoryProvider)->remove(id, [this, alive, done](Outcome<void> r) {
    const bool ok = r.ok();
    if (done) done(std::move(r));
    if (ok && alive.alive()) refresh();
  });
}

// ----- IpoPipelinePaginatedNotifier -----

const NotifierProvider<IpoPipelinePaginatedNotifier> ipoPipelinePaginatedProvider(
    "ipoPipelinePaginatedProvider", {.autoDispose = true});

AppState<IpoPipelinePaginatedState> IpoPipelinePaginatedNotifier::build() {
  load();
  return AppState<IpoPipelinePaginatedState>::loading();
}

// Loads the active issues and the first closed page under a single ticket, so both answers are
// accepted or dropped as one.
void IpoPipelinePaginatedNotifier::load() {
  using S = AppState<IpoPipelinePaginatedState>;
  auto alive = lifetime();
  auto repository = ref().read(ipoPipelineRepositoryProvider);
  // Both reads start together; the value is set once both have answered.
  struct Pending {
    std::optional<Outcome<std::vector<IpoPipelineModel>>> active;
    std::optional<Outcome<IpoPipelineClosedPage>> closed;
  };
  auto pending = std::make_shared<Pending>();
  auto ticket = loads_.next();
  // Runs after each of the two answers and returns early on the first, because the other half is
  // still empty. It works in whichever order they arrive.
  auto settle = [this, alive, ticket, pending] {
    if (!alive.alive() || !ticket.current() || !pending->active || !pending->closed) return;
    // If both reads failed, the error of the active list is the one shown. An error is also held
    // back until the other read has answered.
    if (!pending->active->ok()) return setState(S::error(apiErrorOf(pending->active->error())));
    if (!pending->closed->ok()) return setState(S::error(apiErrorOf(pending->closed->error())));
    IpoPipelinePaginatedState state;
    state.active = pending->active->value();
    state.closed = pending->closed->value().items;
    state.closedCursor = pending->closed->value().nextCursor;
    // Derived from the cursor, so the flag and the cursor can't disagree.
    state.hasMoreClosed = state.closedCursor.has_value();
    setState(S::success(std::move(state)));
  };
  repository->getActive([pending, settle](Outcome<std::vector<IpoPipelineModel>> r) {
    pending->active.emplace(std::move(r));
    settle();
  });
  repository->getClosedPage(std::nullopt, [pending, settle](Outcome<IpoPipelineClosedPage> r) {
    pending->closed.emplace(std::move(r));
    settle();
  });
}

// Starts again from the first closed page, so further pages loaded earlier are gone from the state
// afterwards.
void IpoPipelinePaginatedNotifier::refresh() {
  if (!mounted()) return;
  setState(AppState<IpoPipelinePaginatedState>::loading());
  load();
}

// Appends the next closed page to the current state. It works only on a successful state, because
// the lists and the cursor are taken from there.
void IpoPipelinePaginatedNotifier::loadMoreClosed() {
  using S = AppState<IpoPipelinePaginatedState>;
  const IpoPipelinePaginatedState* current = state().data();
  // The isLoadingMore check keeps repeated calls, for instance while scrolling, from requesting
  // the same page twice and showing its items double.
  if (current == nullptr || !current->hasMoreClosed || current->isLoadingMore) return;
  // Copied because `current` points into the state that the setState call below replaces.
  IpoPipelinePaginatedState before = *current;
  IpoPipelinePaginatedState loading = before;
  loading.isLoadingMore = true;
  setState(S::success(loading));
  auto alive = lifetime();
  // Comes from the same counter as load, so a refresh during the request makes this ticket stale,
  // and the page isn't appended to the new list.
  auto ticket = loads_.next();
  ref()
      .read(ipoPipelineRepositoryProvider)
      ->getClosedPage(before.closedCursor, [this, alive, ticket,
                                            before](Outcome<IpoPipelineClosedPage> page) {
        if (!alive.alive() || !ticket.current()) return;
        // A failed page replaces the whole state, lists included, with the error. Further calls
        // then return early until a refresh succeeds.
        if (!page.ok()) return setState(S::error(apiErrorOf(page.error())));
        // Built fresh, so isLoadingMore is back at its default of false and the next page can be
        // requested.
        IpoPipelinePaginatedState next;
        next.active = before.active;
        next.closed = before.closed;
        // With 30 closed items shown and a page of 12, the list grows to 42. That page wasn't full
        // and has no cursor, so hasMoreClosed turns false and loading stops.
        next.closed.insert(next.closed.end(), page.value().items.begin(), page.value().items.end());
        next.closedCursor = page.value().nextCursor;
        next.hasMoreClosed = next.closedCursor.has_value();
        setState(S::success(std::move(next)));
      });
}

}  // namespace veltaro
