// Work off the UI thread, continuation back on the main loop.
//
//   runAsync(lifetime.token(), [path] { return parseFile(path); },
//            [this](Outcome<Report> r) { ... runs on the main loop, only if still alive ... });
//
// `work` runs on a small pool of worker threads and must touch only what it owns (capture by
// value). Its result, or the exception it threw, comes back as an Outcome to `done` on the GLib
// main loop; when the owner's token has died by then, `done` is dropped silently. `done` is
// always destroyed on the main loop, so it may capture main-loop objects.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/core/state/lifetime.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

// The result of asynchronous work: a value or the exception that ended it.
template <typename T>
class Outcome {
 public:
  static Outcome success(T value) { return Outcome(std::in_place_index<0>, std::move(value)); }
  static Outcome failure(std::exception_ptr error) {
    return Outcome(std::in_place_index<1>, std::move(error));
  }

  bool ok() const { return data_.index() == 0; }
  // The value; rethrows the error of a failed outcome.
  const T& value() const& {
    rethrowIfFailed();
    return std::get<0>(data_);
  }
  T& value() & {
    rethrowIfFailed();
    return std::get<0>(data_);
  }
  T&& value() && {
    rethrowIfFailed();
    return std::get<0>(std::move(data_));
  }
  std::exception_ptr error() const { return ok() ? nullptr : std::get<1>(data_); }

 private:
  template <std::size_t I, typename V>
  Outcome(std::in_place_index_t<I> i, V&& v) : data_(i, std::forward<V>(v)) {}
  void rethrowIfFailed() const {
    if (!ok()) std::rethrow_exception(std::get<1>(data_));
  }
  std::variant<T, std::exception_ptr> data_;
};

template <>
class Outcome<void> {
 public:
  static Outcome success() { return Outcome(nullptr); }
  static Outcome failure(std::exception_ptr error) { return Outcome(std::move(error)); }
  bool ok() const { return error_ == nullptr; }
  void value() const {
    if (error_) std::rethrow_exception(error_);
  }
  std::exception_ptr error() const { return error_; }

 private:
  explicit Outcome(std::exception_ptr error) : error_(std::move(error)) {}
  std::exception_ptr error_;
};

// The text of an error for logs and messages: what() of a std::exception, else "unknown error".
std::string describeError(const std::exception_ptr& error);

// Runs `fn` on the main loop later, unless `owner` has died by then.
void postToMainLoop(LifetimeToken owner, std::function<void()> fn);

namespace detail {
// Queues `job` on the worker pool.
void submitToWorkers(std::function<void()> job);

template <typename Work, typename Done>
struct AsyncJob {
  using Result = std::invoke_result_t<Work&>;
  AsyncJob(LifetimeToken o, Work w, Done d)
      : owner(std::move(o)), work(std::move(w)), done(std::move(d)) {}
  LifetimeToken owner;
  std::optional<Work> work;
  std::optional<Done> done;
  std::optional<Outcome<Result>> outcome;
};

template <typename Submit, typename Work, typename Done>
void runAsyncOn(Submit&& submit, LifetimeToken owner, Work work, Done done) {
  using Job = AsyncJob<Work, Done>;
  using R = typename Job::Result;
  auto job = std::make_shared<Job>(std::move(owner), std::move(work), std::move(done));
  submit([job] {
    try {
      if constexpr (std::is_void_v<R>) {
        (*job->work)();
        job->outcome.emplace(Outcome<void>::success());
      } else {
        job->outcome.emplace(Outcome<R>::success((*job->work)()));
      }
    } catch (...) {
      job->outcome.emplace(Outcome<R>::failure(std::current_exception()));
    }
    job->work.reset();  // the work's captures die on the worker
    postToMainLoop([job] {
      // Take everything out so that it is destroyed here, on the main loop, whichever thread
      // drops the last reference to the job.
      std::optional<Done> done = std::move(job->done);
      std::optional<Outcome<R>> outcome = std::move(job->outcome);
      job->done.reset();
      job->outcome.reset();
      if (job->owner.alive()) (*done)(std::move(*outcome));
    });
  });
}
}  // namespace detail

template <typename Work, typename Done>
void runAsync(LifetimeToken owner, Work work, Done done) {
  detail::runAsyncOn(detail::submitToWorkers, std::move(owner), std::move(work), std::move(done));
}

// One worker thread that runs its jobs one at a time, in the order given: for work whose order
// matters (writes to one file). Destroying it waits for the queued jobs.
class SerialWorker {
 public:
  SerialWorker();
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Like runAsync, on this worker.
  template <typename Work, typename Done>
  void run(LifetimeToken owner, Work work, Done done) {
    detail::runAsyncOn([this](std::function<void()> job) { submit(std::move(job)); },
                       std::move(owner), std::move(work), std::move(done));
  }
  // For work nobody waits for: `failed` hears on the main loop of the exception `work` threw
  // (unless `owner` died meanwhile); work that ends well posts nothing back. Both are destroyed on
  // this worker when the work ends well, so they may capture values only.
  template <typename Work, typename Failed>
  void runReportingFailure(LifetimeToken owner, Work work, Failed failed) {
    submit(
        [owner = std::move(owner), work = std::move(work), failed = std::move(failed)]() mutable {
          try {
            work();
          } catch (...) {
            postToMainLoop([owner, failed = std::move(failed), error = std::current_exception()] {
              if (owner.alive()) failed(error);
            });
          }
        });
  }
  // Waits until every job queued so far has run (their continuations still come later).
  void drain();

 private:
  void submit(std::function<void()> job);
  void* pool_;  // GThreadPool
};

}  // namespace veltaro
