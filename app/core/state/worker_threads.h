#pragma once

namespace veltaro {

// Whether the calling thread is one of the workers (the pool's or a SerialWorker's).
bool onWorkerThread();

// The live data paths note each JSON parse and encode of a push here. Work noted off the workers
// (on the main loop) is counted, so a test can check that a push's JSON never runs there.
void noteJsonWork();
long long jsonWorkOffWorkers();

}  // namespace veltaro
