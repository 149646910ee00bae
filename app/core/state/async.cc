#include "app/core/state/async.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/core/state/worker_threads.h"

namespace veltaro {

std::string describeError(const std::exception_ptr& error) {
  if (!error) return "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void postToMainLoop(LifetimeToken owner, std::function<void()> fn) {
  postToMainLoop([owner = std::move(owner), fn = std::move(fn)] {
    if (owner.alive()) fn();
  });
}

namespace {
thread_local bool onWorker = false;
std::atomic<long long> jsonOffWorkers{0};
}  // namespace

bool onWorkerThread() {
  return onWorker;
}

void countAsWorkerThread() {
  onWorker = true;
}

void noteJsonWork() {
  if (!onWorker) ++jsonOffWorkers;
}

long long jsonWorkOffWorkers() {
  return jsonOffWorkers.load();
}

namespace detail {
namespace {

GThreadPool* workerPool() {
  // A few threads: enough to keep disk and decoding off the UI thread without crowding the
  // machine. Created once, kept for the life of the process.
  static GThreadPool* const pool = [] {
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    // A thread that runs out of work waits for the next (GLib keeps two idle threads by default
    // and ends the rest, so every burst of work, a live push's, started threads anew).
    g_thread_pool_set_max_unused_threads(threads + 4);
    return g_thread_pool_new(
        [](gpointer data, gpointer) {
          onWorker = true;
          auto* job = static_cast<std::function<void()>*>(data);
          (*job)();
          delete job;
        },
        nullptr, threads, FALSE, nullptr);
  }();
  return pool;
}

}  // namespace

void submitToWorkers(std::function<void()> job) {
  g_thread_pool_push(workerPool(), new std::function<void()>(std::move(job)), nullptr);
}

}  // namespace detail

namespace {
void runBoxedJob(gpointer data, gpointer) {
  onWorker = true;
  auto* job = static_cast<std::function<void()>*>(data);
  (*job)();
  delete job;
}
}  // namespace

SerialWorker::SerialWorker() : pool_(g_thread_pool_new(runBoxedJob, nullptr, 1, FALSE, nullptr)) {}

SerialWorker::~SerialWorker() {
  g_thread_pool_free(static_cast<GThreadPool*>(pool_), FALSE, TRUE);
}

void SerialWorker::submit(std::function<void()> job) {
  g_thread_pool_push(static_cast<GThreadPool*>(pool_), new std::function<void()>(std::move(job)),
                     nullptr);
}

void SerialWorker::drain() {
  GMutex mutex;
  GCond cond;
  bool done = false;
  g_mutex_init(&mutex);
  g_cond_init(&cond);
  submit([&] {
    g_mutex_lock(&mutex);
    done = true;
    g_cond_signal(&cond);
    g_mutex_unlock(&mutex);
  });
  g_mutex_lock(&mutex);
  while (!done) g_cond_wait(&cond, &mutex);
  g_mutex_unlock(&mutex);
  g_cond_clear(&cond);
  g_mutex_clear(&mutex);
}

}  // namespace veltaro
