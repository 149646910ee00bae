#include "app/core/platform/cloud/embedded_cloud.h"

#include <glib.h>
#include <sys/stat.h>

#include "app/core/app_identity.h"
#include "app/core/platform/app_paths.h"
#include "app/core/platform/cloud/embedded_documents.h"
#include "app/core/platform/cloud/embedded_files.h"
#include "app/core/platform/cloud/embedded_functions.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

std::string defaultCloudDataDir() {
  return appSupportDirectory() + "/cloud";
}

std::string cloudDatabaseFile(const std::string& dataDir) {
  return dataDir + "/cloud.sqlite";
}

void openEmbeddedCloud(EmbeddedCloudOptions options, CloudCallback<CloudServices> done) {
  if (options.dataDir.empty() || g_mkdir_with_parents(options.dataDir.c_str(), 0700) != 0) {
    return postToMainLoop([done] {
      done(CloudError{"unavailable", "The cloud data folder could not be created."});
    });
  }
  chmod(options.dataDir.c_str(), 0700);
  if (options.auth.outboxDir.empty()) options.auth.outboxDir = options.dataDir + "/outbox";

  auto store = std::make_shared<EmbeddedStore>(cloudDatabaseFile(options.dataDir));
  auto auth = std::make_shared<EmbeddedAuth>(store, options.secrets, options.auth);
  std::weak_ptr<EmbeddedAuth> weakAuth = auth;
  AuthContextSource who = [weakAuth](std::function<void(AuthContext)> give) {
    if (auto a = weakAuth.lock()) return a->authContext(std::move(give));
    postToMainLoop([give] { give(AuthContext{}); });
  };
  CloudServices services;
  services.auth = auth;
  services.documents = std::make_shared<EmbeddedDocuments>(store, who, options.auth.clock);
  services.files = std::make_shared<EmbeddedFiles>(store, who, options.dataDir + "/files");
  // The cloud's own functions first; the rest go to the functions client, when there is one.
  services.functions = std::make_shared<EmbeddedFunctions>(
      store, who, options.functions ? options.functions(auth) : nullptr);

  // The store answers a first job once its file is open, so a broken file shows here. The job
  // runs on the store's own worker while it holds the services; it hands them on to the main
  // loop rather than keeping a copy: they must end there, never on the store's worker.
  EmbeddedStore* opening = store.get();
  store->post([auth, services, done, opening, onReset = std::move(options.onStoreReset)](
                  SqliteConnection* db, const CloudError& openError) mutable {
    const bool opened = db != nullptr;
    const std::string setAside = opening->setAsideFile();
    postToMainLoop([auth = std::move(auth), services = std::move(services), done = std::move(done),
                    opened, openError, setAside, onReset = std::move(onReset)] {
      if (!opened) return done(openError);
      if (!setAside.empty()) {
        g_log("veltaro", G_LOG_LEVEL_MESSAGE,
              "EmbeddedCloud: the cloud store could not be read; moved aside to %s and started "
              "clean",
              setAside.c_str());
        if (onReset) onReset(setAside);
      }
      auth->initialize([services, done](CloudStatus s) {
        if (!s) return done(s.error());
        done(services);
      });
    });
  });
}

}  // namespace veltaro
