#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <chrono>
#include <thread>

#include "my_application.h"
#include "veltaro/engine/module_preload.h"

int main(int argc, char** argv) {
  veltaro_prepare_library_environment();
  // Two allocator arenas for all threads, set before any thread starts. The app's live payloads
  // are decoded on worker threads and freed on the main loop; with an arena per thread, what each
  // leaves free stays resident in its own arena (on the live home some 8 MiB more after three
  // minutes, with the heap in use flat).
  mallopt(M_ARENA_MAX, 2);
  // Blocks of 256 KiB and more (a decoded stock list, an encoded snapshot, a chart's series) have
  // pages of their own, handed back when freed. Left to itself the allocator raises that bound to
  // the largest block freed so far, and the large blocks of each push then stay resident in the
  // heap between trims (2-3 MB at 10 s).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // A thread of the launcher's own. First fontconfig reads its configuration and font caches
  // (4-5 ms), beside GTK's start, instead of on the main loop when the app's first text is laid
  // out. Then, outside the sanitizer builds (whose allocator keeps its own heap), it hands the
  // heap's free pages back: what the start and the live payloads free inside the heap stays
  // resident until the allocator gives it back, which it does by itself only at the heap's top
  // (on the live home the resident memory grew 3 MB more in its second minute); once the start
  // has settled and then every half minute (a few milliseconds, beside the main loop).
  std::thread([] {
    FcInit();
#if !defined(__SANITIZE_ADDRESS__)
    std::this_thread::sleep_for(std::chrono::seconds(5));
    for (;;) {
      malloc_trim(0);
      std::this_thread::sleep_for(std::chrono::seconds(30));
    }
#endif
  }).detach();
  // The app module's libraries load on a thread of their own while GTK starts and the window is
  // made; the view opens the module with them in place.
  {
    g_autoptr(VeltaroProject) project = veltaro_project_new();
    veltaro_project_preload_module_libraries(project);
  }
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
