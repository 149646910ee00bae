#include <malloc.h>

#include "my_application.h"
#include "veltaro/engine/module_preload.h"

int main(int argc, char** argv) {
  // Two allocator arenas for all threads, set before any thread starts. The app's live payloads
  // are decoded on worker threads and freed on the main loop; with an arena per thread, what each
  // leaves free stays resident in its own arena (on the live home some 8 MiB more after three
  // minutes, with the heap in use flat).
  mallopt(M_ARENA_MAX, 2);
  // The app module's libraries load on a thread of their own while GTK starts and the window is
  // made; the view opens the module with them in place.
  {
    g_autoptr(VeltaroProject) project = veltaro_project_new();
    veltaro_project_preload_module_libraries(project);
  }
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
