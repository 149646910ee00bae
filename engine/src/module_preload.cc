#include "veltaro/engine/module_preload.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// The names in the DT_NEEDED entries of a mapped 64-bit ELF file, read from its section headers
// (the dynamic section and the string table it links to); every offset is checked against the
// file's size, so a short or foreign file gives what it plainly holds or nothing.
void add_needed(const unsigned char* data, size_t size, GPtrArray* out) {
  if (size < sizeof(Elf64_Ehdr) || std::memcmp(data, ELFMAG, SELFMAG) != 0 ||
      data[EI_CLASS] != ELFCLASS64) {
    return;
  }
  Elf64_Ehdr header;
  std::memcpy(&header, data, sizeof header);
  if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff > size ||
      header.e_shnum > (size - header.e_shoff) / sizeof(Elf64_Shdr)) {
    return;
  }
  auto section = [&](size_t i) {
    Elf64_Shdr s;
    std::memcpy(&s, data + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof s);
    return s;
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr dynamic = section(i);
    if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header.e_shnum) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    if (dynamic.sh_offset > size || dynamic.sh_size > size - dynamic.sh_offset ||
        strings.sh_offset > size || strings.sh_size > size - strings.sh_offset) {
      return;
    }
    for (size_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, data + dynamic.sh_offset + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size) continue;
      const char* name = reinterpret_cast<const char*>(data + strings.sh_offset + entry.d_un.d_val);
      const size_t room = strings.sh_size - entry.d_un.d_val;
      const size_t length = strnlen(name, room);
      if (length > 0 && length < room) g_ptr_array_add(out, g_strndup(name, length));
    }
    return;
  }
}

}  // namespace

gchar** veltaro_module_needed_libraries(const gchar* path) {
  GPtrArray* out = g_ptr_array_new();
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
    const size_t size = static_cast<size_t>(st.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      add_needed(static_cast<const unsigned char*>(data), size, out);
      munmap(data, size);
    }
  }
  if (fd >= 0) close(fd);
  g_ptr_array_add(out, nullptr);
  return reinterpret_cast<gchar**>(g_ptr_array_free(out, FALSE));
}

namespace {

// The folders the process's libraries were loaded from (the system's and the program's own), in
// the order first seen: where the module's libraries are looked for to read their own needs.
int add_loaded_folder(struct dl_phdr_info* info, size_t, void* data) {
  auto* folders = static_cast<GPtrArray*>(data);
  if (info->dlpi_name == nullptr || info->dlpi_name[0] != '/') return 0;
  g_autofree gchar* folder = g_path_get_dirname(info->dlpi_name);
  for (guint i = 0; i < folders->len; ++i) {
    if (g_strcmp0(static_cast<const gchar*>(g_ptr_array_index(folders, i)), folder) == 0) return 0;
  }
  g_ptr_array_add(folders, g_steal_pointer(&folder));
  return 0;
}

// Appends `name` to `order` after everything it needs, as far as its file is found in `folders`
// (a library not found there is loaded with its needs in one go).
void add_in_load_order(const gchar* name, GPtrArray* folders, GHashTable* seen, GPtrArray* order,
                       int depth) {
  if (g_hash_table_contains(seen, name)) return;
  g_hash_table_add(seen, g_strdup(name));
  if (depth < 16 && std::strchr(name, '/') == nullptr) {
    for (guint i = 0; i < folders->len; ++i) {
      g_autofree gchar* file =
          g_build_filename(static_cast<const gchar*>(g_ptr_array_index(folders, i)), name, nullptr);
      if (!g_file_test(file, G_FILE_TEST_IS_REGULAR)) continue;
      g_auto(GStrv) needs = veltaro_module_needed_libraries(file);
      for (gchar** need = needs; *need != nullptr; ++need) {
        add_in_load_order(*need, folders, seen, order, depth + 1);
      }
      break;
    }
  }
  g_ptr_array_add(order, g_strdup(name));
}

gpointer load_libraries(gpointer data) {
  g_autofree gchar* path = static_cast<gchar*>(data);
  g_auto(GStrv) order = veltaro_module_libraries_in_load_order(path);
  // Loaded for good: the module needs every one of them for the life of the process.
  for (gchar** name = order; *name != nullptr; ++name) dlopen(*name, RTLD_NOW | RTLD_LOCAL);
  return nullptr;
}

}  // namespace

gchar** veltaro_module_libraries_in_load_order(const gchar* path) {
  GPtrArray* folders = g_ptr_array_new_with_free_func(g_free);
  g_ptr_array_add(folders, g_path_get_dirname(path));
  dl_iterate_phdr(add_loaded_folder, folders);
  GHashTable* seen = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, nullptr);
  GPtrArray* order = g_ptr_array_new();
  g_auto(GStrv) names = veltaro_module_needed_libraries(path);
  for (gchar** name = names; *name != nullptr; ++name) {
    add_in_load_order(*name, folders, seen, order, 0);
  }
  g_hash_table_unref(seen);
  g_ptr_array_unref(folders);
  g_ptr_array_add(order, nullptr);
  return reinterpret_cast<gchar**>(g_ptr_array_free(order, FALSE));
}

namespace {
constexpr char kGnutlsImplicitInit[] = "GNUTLS_NO_IMPLICIT_INIT";
bool set_gnutls_implicit_init = false;
}  // namespace

void veltaro_prepare_library_environment(void) {
  if (g_getenv(kGnutlsImplicitInit) != nullptr) return;
  set_gnutls_implicit_init = g_setenv(kGnutlsImplicitInit, "1", FALSE);
}

GAppLaunchContext* veltaro_launch_context_new(void) {
  GAppLaunchContext* context = g_app_launch_context_new();
  if (set_gnutls_implicit_init) g_app_launch_context_unsetenv(context, kGnutlsImplicitInit);
  return context;
}

void veltaro_project_preload_module_libraries(VeltaroProject* self) {
  g_return_if_fail(VELTARO_IS_PROJECT(self));
  gchar* path = g_strdup(veltaro_project_get_module_path(self));
  GThread* thread = g_thread_try_new("module-preload", load_libraries, path, nullptr);
  if (thread == nullptr) {
    g_free(path);
    return;
  }
  g_thread_unref(thread);
}
