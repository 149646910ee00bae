// SQLite file layers that fail like a refusing disk, for tests of what the app does then.
//   "test_full_disk": reads work; every write, and every growth of a WAL index, fails as on a
//   full disk (SQLITE_FULL, SQLITE_IOERR_SHMSIZE); new files can still be made, as on a disk
//   with free inodes.
//   "test_read_only": files open read-only, new files cannot be made and no WAL index can be
//   opened, as in a folder without write permission.
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace veltaro::test {

class FailingSqliteVfs {
 public:
  static constexpr const char* kFullDisk = "test_full_disk";
  static constexpr const char* kReadOnly = "test_read_only";

  // Registers both layers once (not as the default).
  static void install() {
    static const bool done = [] {
      make(full(), kFullDisk);
      make(readOnly(), kReadOnly);
      return true;
    }();
    (void)done;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool readOnly;
  };

  static sqlite3_vfs& full() {
    static sqlite3_vfs v;
    return v;
  }
  static sqlite3_vfs& readOnly() {
    static sqlite3_vfs v;
    return v;
  }
  static sqlite3_vfs* real() { return sqlite3_vfs_find(nullptr); }

  static void make(sqlite3_vfs& v, const char* name) {
    sqlite3_vfs* base = real();
    v = *base;
    v.zName = name;
    v.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    v.pAppData = &v == &readOnly() ? &v : nullptr;
    v.xOpen = &open;
    v.pNext = nullptr;
    sqlite3_vfs_register(&v, 0);
  }

  static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags,
                  int* outFlags) {
    auto* file = reinterpret_cast<File*>(out);
    std::memset(file, 0, sizeof(File));
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->readOnly = vfs->pAppData != nullptr;
    if (file->readOnly && (flags & SQLITE_OPEN_READWRITE)) {
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = real()->xOpen(real(), name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    static const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* f) {
          sqlite3_file* r = inner(f);
          int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
          f->pMethods = nullptr;
          return rc;
        },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
          return inner(f)->pMethods->xRead(inner(f), p, n, o);
        },
        [](sqlite3_file* f, const void*, int, sqlite3_int64) {
          return reinterpret_cast<File*>(f)->readOnly ? SQLITE_READONLY : SQLITE_FULL;
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
          return inner(f)->pMethods->xTruncate(inner(f), size);
        },
        [](sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) {
          return inner(f)->pMethods->xFileSize(inner(f), size);
        },
        [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); },
        [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); },
        [](sqlite3_file* f, int* out) {
          return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
        },
        [](sqlite3_file* f, int op, void* arg) {
          return inner(f)->pMethods->xFileControl(inner(f), op, arg);
        },
        [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); },
        [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); },
        // No WAL index can be made or grown.
        [](sqlite3_file* f, int, int, int, void volatile**) {
          return reinterpret_cast<File*>(f)->readOnly ? SQLITE_CANTOPEN : SQLITE_IOERR_SHMSIZE;
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
          return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
        },
        [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); },
        [](sqlite3_file* f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); },
        [](sqlite3_file*, sqlite3_int64, int, void** p) {
          *p = nullptr;  // no memory mapping: every read goes through xRead
          return SQLITE_OK;
        },
        [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
    };
    out->pMethods = &methods;
    return SQLITE_OK;
  }
};

}  // namespace veltaro::test
