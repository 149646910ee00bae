#pragma once

namespace veltaro {

// Whether the calling thread is one of the workers (the pool's, a SerialWorker's, or another
// thread that does their kind of work and said so with `countAsWorkerThread`).
bool onWorkerThread();
// The calling thread, never the main loop's, does workers' work from now on (the transport's IO
// thread decoding the event stream).
void countAsWorkerThread();

// The live data paths note each JSON parse and encode of a push here. Work noted off the workers
// (on the main loop) is counted, so a test can check that a push's JSON never runs there.
void noteJsonWork();
long long jsonWorkOffWorkers();

}  // namespace veltaro
