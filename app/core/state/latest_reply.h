// How a reply lands on what a scanner or a list shows. One rule for all of them:
//
//  - a reply counts only while it answers the newest request of its kind: an older one is
//    dropped, a success and a failure alike (`LatestReply`);
//  - a success replaces what is shown and is stamped with the moment it arrived;
//  - a failed refresh (the request behind what is shown, asked again) keeps what is shown with
//    its stamp and says the refresh failed: the screen marks the data with the time it dates
//    from and offers Retry;
//  - a failure with nothing of that request shown (a first load, or new filters) is the error,
//    with Retry;
//  - a request refused before it goes out (a validation) changes nothing shown.
//
// A refused reply (a status other than 200) is a failure: its client or repository fails the
// outcome, it never becomes an empty list.
//
//   auto ticket = scans_.next();
//   repo->scan(query, lifetime(), scans_.answer<Outcome<Scan>>(ticket, [this](Outcome<Scan> r) {
//     update([&](State& s) {
//       landReply(std::move(r), {s.response, s.scanError, s.lastUpdated}, now(),
//                 s.responseQuery == query, errorText);
//       s.isScanning = false;
//     });
//   }, std::move(done)));
//
// A notifier whose state is one `AsyncValue` gets all of this from `ReloadingNotifier` (or
// `landReply` on its value).
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/request_generation.h"

namespace veltaro {

// Stamps the requests of one kind; a reply handler made by `answer` runs only while its request
// is the newest one and its owner lives.
class LatestReply {
 public:
  using Ticket = RequestGeneration::Ticket;

  // Starts a request: every earlier request's reply is overtaken.
  Ticket next() { return generation_.next(); }
  // Overtakes every request sent so far (the filters changed, the page was reset).
  void cancelAll() { generation_.cancelAll(); }

  // A reply handler that calls `handle(reply)` only while `ticket` is current, and `done`
  // (when given) in every case, after it.
  template <typename Reply, typename Handle>
  static std::function<void(Reply)> answer(Ticket ticket, Handle handle,
                                           std::function<void()> done = {}) {
    return [ticket = std::move(ticket), handle = std::move(handle),
            done = std::move(done)](Reply reply) mutable {
      if (ticket.current()) handle(std::move(reply));
      if (done) done();
    };
  }

 private:
  RequestGeneration generation_;
};

// The moment a shown reply dates from.
using ReplyMoment = std::chrono::system_clock::time_point;

// The fields of a state that show one kind of reply: the accepted data, why the last load
// failed, and the moment the data dates from (when the state keeps one). With data, an error
// is a failed refresh of it; without, it is the error to show.
template <typename T>
struct ReplyFields {
  std::optional<T>& shown;
  std::optional<std::string>& error;
  std::optional<ReplyMoment>* asOf = nullptr;

  ReplyFields(std::optional<T>& shown, std::optional<std::string>& error)
      : shown(shown), error(error) {}
  ReplyFields(std::optional<T>& shown, std::optional<std::string>& error,
              std::optional<ReplyMoment>& asOf)
      : shown(shown), error(error), asOf(&asOf) {}
};

// Lands an accepted (current) reply on `fields`. `refresh`: what is shown answers the same
// request, so a failure keeps it (stale) instead of replacing it by the error.
template <typename T, typename ErrorText>
void landReply(Outcome<T> reply, ReplyFields<T> fields, ReplyMoment now, bool refresh,
               ErrorText&& errorText) {
  if (reply.ok()) {
    fields.shown = std::move(reply).value();
    fields.error.reset();
    if (fields.asOf) *fields.asOf = now;
    return;
  }
  fields.error = errorText(reply.error());
  if (!refresh || !fields.shown) {
    fields.shown.reset();
    if (fields.asOf) fields.asOf->reset();
  }
}

// The same for a state that is one `AsyncValue`: a success stamped `now`, a failure keeping
// the last data and its stamp.
template <typename T>
void landReply(Outcome<T> reply, AsyncValue<T>& value, ReplyMoment now) {
  value = reply.ok() ? AsyncValue<T>::data(std::move(reply).value(), now)
                     : value.failedWith(reply.error());
}

// Whether the fields show data whose refresh failed: the screen marks it with its time and
// offers Retry.
template <typename T>
bool isStale(const std::optional<T>& shown, const std::optional<std::string>& error) {
  return shown.has_value() && error.has_value();
}

}  // namespace veltaro
