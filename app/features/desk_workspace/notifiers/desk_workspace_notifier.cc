/*
 * Holds the user's book of workspaces and saves it as text to the desktop preferences. A mutator
 * wraps its change in a function from the old book to a new one, or to nullopt when nothing
 * changes; apply runs it, commit encodes and shows the result and starts a timer, and write passes
 * the text on. Loading runs beside this: ensureLoaded starts a read, and finishLoad sets the
 * loaded book, makes the changes of the meantime again on it and runs the waiting callbacks. The
 * text still to be written sits in a shared block, so that disposal can write it too.
 */
#include "app/features/desk_workspace/notifiers/desk_workspace_notifier.h"

#include <algorithm>
#include <utility>

#include "app/core/notifiers/user_account_service.h"
#include "app/core/services/app_logger.h"
#include "app/features/notifications/repositories/desk_prefs.h"

namespace veltaro {

const NotifierProvider<DeskWorkspaceNotifier> deskWorkspaceProvider("deskWorkspaceProvider");

const Provider<std::function<std::string()>, Notify::always> deskWorkspaceUidProvider(
    "deskWorkspaceUidProvider", [](Ref& ref) { return signedInUidReader(ref); });

struct DeskWorkspaceNotifier::Shared {
  std::shared_ptr<DeskPrefs> prefs;
  std::optional<std::string> pending;
  std::string key;
  // A saved text that could not be read whole, kept before the first write replaces it.
  std::optional<std::pair<std::string, std::string>> backup;

  // Empties pending before it writes, so a flush by the timer followed by one at disposal writes
  // the text once. A failure ends in the log and does not reach the caller.
  void flush() {
    if (!pending) return;
    std::string text = std::move(*pending);
    pending.reset();
    try {
      if (!prefs) throw std::runtime_error("no preferences store");
      // The backup goes first. If its write throws, the catch skips the main write as well, so the
      // damaged text still stands under its key and the backup is tried again by the next flush
      // that has text.
      if (backup) {
        prefs->write(backup->first, backup->second);
        backup.reset();
      }
      prefs->write(key, text);
    } catch (const std::exception& e) {
      AppLogger::w(std::string("Workspace: could not save layout: ") + e.what());
    }
  }
};

std::string DeskWorkspaceNotifier::storageKey(const std::string& uid) {
  return "desk_workspaces_v1_" + uid;
}

std::string DeskWorkspaceNotifier::backupKey(const std::string& uid) {
  return storageKey(uid) + "_backup";
}

WsBook DeskWorkspaceNotifier::build() {
  shared_ = std::make_shared<Shared>();
  // Without a store the notifier still works in memory: prefs stays null, ensureLoaded finishes
  // with nothing saved, and flush logs that it could not save.
  try {
    shared_->prefs = ref().read(deskPrefsProvider);
  } catch (...) {
  }
  // A change still waiting for its write is written at once.
  ref().onDispose([shared = shared_] { shared->flush(); });
  return WsBook::initial();
}

// A missing reader, an empty id and a provider that throws all lead to "local", so the storage key
// has a non-empty user part.
std::string DeskWorkspaceNotifier::currentUid() {
  try {
    auto uid = ref().read(deskWorkspaceUidProvider);
    std::string id = uid ? uid() : std::string();
    return id.empty() ? "local" : id;
  } catch (...) {
    return "local";
  }
}

void DeskWorkspaceNotifier::ensureLoaded(std::function<void()> done) {
  const std::string uid = currentUid();
  // loadedFor_ is set when a read starts, not when it ends, so it proves nothing alone; the book
  // is current only when it is also loaded and no read is running.
  if (loadedFor_ == uid && state().loaded && !loading_) {
    if (done) done();
    return;
  }
  if (done) waiting_.push_back(std::move(done));
  loadedFor_ = uid;
  loading_ = true;
  // The serial tells the newest read from older ones. If account A starts read 1 and a switch to B
  // starts read 2, the answer to read 1 finds loadSerial_ at 2 and is dropped, while callbacks
  // queued for A wait for B's book.
  const int serial = ++loadSerial_;
  auto token = lifetime();
  auto prefs = shared_->prefs;
  if (!prefs) {
    finishLoad(uid, std::nullopt);
    return;
  }
  try {
    prefs->read(storageKey(uid), [this, token, serial, uid](std::optional<nlohmann::json> saved) {
      if (!token.alive() || serial != loadSerial_) return;  // gone, or overtaken by a newer load
      finishLoad(uid, std::move(saved));
    });
  } catch (const std::exception& e) {
    AppLogger::w(std::string("Workspace: could not read saved layout: ") + e.what());
    finishLoad(uid, std::nullopt);
  }
}

void DeskWorkspaceNotifier::finishLoad(const std::string& uid,
                                       std::optional<nlohmann::json> saved) {
  std::string text;
  bool damaged = false;
  // A missing or null value leaves the text empty and undamaged, which gives the starter book and
  // no backup. A value of another type is dumped to text and marked damaged, so it is backed up
  // before it is replaced.
  if (saved && saved->is_string()) {
    text = saved->get<std::string>();
  } else if (saved && !saved->is_null()) {
    AppLogger::w(std::string("Workspace: could not read saved layout: the saved value is ") +
                 saved->type_name());
    text = saved->dump();
    damaged = true;
  }
  std::vector<Workspace> items;
  std::optional<std::string> active;
  if (!damaged && !text.empty()) {
    // A read can give usable workspaces and still be damaged: the items are shown, and the whole
    // saved text goes to the backup.
    WsBookRead read = wsReadBook(text);
    for (const auto& failure : read.failures) {
      AppLogger::w("Workspace: could not read saved layout: " + failure);
    }
    items = std::move(read.items);
    active = std::move(read.active);
    damaged = read.damaged;
  }
  shared_->key = storageKey(uid);
  // A backup left from an earlier load belongs to another key or an older text, so it is dropped
  // before this load decides on its own.
  shared_->backup.reset();
  if (damaged) shared_->backup = std::make_pair(backupKey(uid), text);

  WsBook book;
  book.loaded = true;
  if (items.empty()) {
    book.items = {Workspace::starter()};
    book.activeId = book.items.front().id;
  } else {
    // The first workspace is the fallback. With items a and b, a saved active id of b selects b,
    // while an id that matches neither leaves a active.
    book.activeId = items.front().id;
    if (active) {
      for (const auto& w : items) {
        if (w.id == *active) book.activeId = w.id;
      }
    }
    book.items = std::move(items);
  }
  // Must come before the waiting callbacks and any new timer run: while it is true, write returns
  // at once and apply queues each change for another replay.
  loading_ = false;
  // Changes made while the book was read are made again on it.
  auto edits = std::move(duringLoad_);
  duringLoad_.clear();
  bool changed = false;
  for (const auto& edit : edits) {
    if (auto next = edit(book)) {
      book = std::move(*next);
      changed = true;
    }
  }
  if (changed) {
    commit(std::move(book));
  } else {
    shared_->pending.reset();  // what waited was made on the book before the load
    timer_.cancel();
    setState(std::move(book));
  }
  // Moved to a local list first, because a callback may call ensureLoaded and push to waiting_
  // while this loop runs.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& w : waiting) w();
}

// Runs the edit on the current book; one that changes nothing stops here, with no write and no
// replay. An edit made during a load can run a second time on the loaded book, so it must own what
// it captures and work only from that and the book it is given.
void DeskWorkspaceNotifier::apply(Edit edit) {
  auto next = edit(state());
  if (!next) return;
  if (loading_) duringLoad_.push_back(std::move(edit));
  commit(std::move(*next));
}

void DeskWorkspaceNotifier::commit(WsBook book) {
  // Encoded before the book is moved into the state. The text replaces the one still waiting, so a
  // burst of changes ends in one write of the last book.
  shared_->pending = wsEncodeBook(book);
  setState(std::move(book));
  timer_.start(kWriteDelay, [this] { write(); });
}

void DeskWorkspaceNotifier::write() {
  // Nothing is written before the book of the account is known: the load writes what waits.
  if (loading_) return;
  // A change can come before any load was asked for; the account and the key are then settled
  // here, at the first write.
  if (!loadedFor_) loadedFor_ = currentUid();
  if (shared_->key.empty()) shared_->key = storageKey(*loadedFor_);
  shared_->flush();
}

namespace {

std::optional<WsBook> updateWorkspace(const WsBook& book, const std::string& id,
                                      const std::function<Workspace(const Workspace&)>& change) {
  auto items = book.items;
  for (auto& w : items) {
    if (w.id == id) {
      w = change(w);
      return book.copyWith(std::move(items));
    }
  }
  return std::nullopt;
}

std::optional<WsBook> updateActive(const WsBook& book,
                                   const std::function<Workspace(const Workspace&)>& change) {
  return updateWorkspace(book, book.active().id, change);
}

// Looks through every workspace, not only the active one, and stops at the first match. This
// relies on pane ids being unique across the book.
std::optional<WsBook> swapPane(const WsBook& book, const std::string& paneId,
                               const std::function<WsPane(const WsPane&)>& change) {
  auto items = book.items;
  for (auto& w : items) {
    for (std::size_t i = 0; i < w.panes.size(); ++i) {
      if (w.panes[i].id != paneId) continue;
      auto panes = w.panes;
      panes[i] = change(panes[i]);
      w = w.copyWith({.panes = std::move(panes)});
      return book.copyWith(std::move(items));
    }
  }
  return std::nullopt;
}

}  // namespace

void DeskWorkspaceNotifier::add() {
  apply([](const WsBook& book) -> std::optional<WsBook> {
    // Starts at the count plus one and goes up past names in use. With "Workspace 2" and
    // "Workspace 3" left, n starts at 3, which is taken, and the new one becomes "Workspace 4".
    int n = static_cast<int>(book.items.size()) + 1;
    auto taken = [&book](const std::string& name) {
      return std::any_of(book.items.begin(), book.items.end(),
                         [&name](const Workspace& w) { return w.name == name; });
    };
    while (taken("Workspace " + std::to_string(n))) ++n;
    auto items = book.items;
    items.push_back(Workspace::blank("Workspace " + std::to_string(n)));
    std::string active = items.back().id;
    return book.copyWith(std::move(items), std::move(active));
  });
}

void DeskWorkspaceNotifier::select(const std::string& id) {
  apply([id](const WsBook& book) -> std::optional<WsBook> {
    if (id == book.activeId) return std::nullopt;
    if (std::none_of(book.items.begin(), book.items.end(),
                     [&id](const Workspace& w) { return w.id == id; }))
      return std::nullopt;
    return book.copyWith(std::nullopt, id);
  });
}

void DeskWorkspaceNotifier::rename(const std::string& id, const std::string& text) {
  const char* blanks = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return;
  // Cuts the blanks at both ends. For two spaces, "Tech" and one space, first is 2 and the last
  // non-blank is 5, so 5 - 2 + 1 = 4 characters are kept.
  const std::string name = text.substr(first, text.find_last_not_of(blanks) - first + 1);
  apply([id, name](const WsBook& book) {
    return updateWorkspace(book, id,
                           [&name](const Workspace& w) { return w.copyWith({.name = name}); });
  });
}

void DeskWorkspaceNotifier::duplicate(const std::string& id) {
  apply([id](const WsBook& book) -> std::optional<WsBook> {
    auto items = book.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].id != id) continue;
      Workspace copy = items[i];
      copy.id = wsNewId("w");
      copy.name = items[i].name + " copy";
      // The copy needs pane ids of its own: swapPane takes the first match in the book, so with
      // shared ids a change to the copy would land on the original.
      for (auto& p : copy.panes) p.id = wsNewId("p");
      std::string active = copy.id;
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(copy));
      return book.copyWith(std::move(items), std::move(active));
    }
    return std::nullopt;
  });
}

void DeskWorkspaceNotifier::close(const std::string& id) {
  apply([id](const WsBook& book) -> std::optional<WsBook> {
    // The last workspace cannot be closed, so the book keeps one to be active.
    if (book.items.size() <= 1) return std::nullopt;
    auto items = book.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].id != id) continue;
      const bool wasActive = book.active().id == id;
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      std::string active = book.activeId;
      if (wasActive) {
        // The left neighbour becomes active, counted after the erase. Closing index 2 of 3 gives
        // min(1, 1) = 1; closing index 0 gives 0, the former second tab.
        const std::size_t j = i == 0 ? 0 : std::min(i - 1, items.size() - 1);
        active = items[j].id;
      }
      return book.copyWith(std::move(items), std::move(active));
    }
    return std::nullopt;
  });
}

void DeskWorkspaceNotifier::setLayout(WsLayout layout) {
  apply([layout](const WsBook& book) {
    return updateActive(book, [layout](const Workspace& w) {
      // Layout and pane count change in one edit, so readers do not get a book with the new layout
      // and the old count.
      return w.copyWith({.layout = layout}).withPaneCount(paneCount(layout));
    });
  });
}

void DeskWorkspaceNotifier::setLinked(bool value) {
  apply([value](const WsBook& book) {
    return updateActive(book,
                        [value](const Workspace& w) { return w.copyWith({.linked = value}); });
  });
}

void DeskWorkspaceNotifier::setRatios(const std::string& key, std::vector<double> ratios) {
  apply([key, ratios = std::move(ratios)](const WsBook& book) {
    return updateActive(book, [&](const Workspace& w) {
      auto map = w.ratios;
      map[key] = ratios;
      return w.copyWith({.ratios = std::move(map)});
    });
  });
}

void DeskWorkspaceNotifier::resetRatios(const std::string& key) {
  apply([key](const WsBook& book) {
    return updateActive(book, [&](const Workspace& w) {
      auto map = w.ratios;
      map.erase(key);
      return w.copyWith({.ratios = std::move(map)});
    });
  });
}

void DeskWorkspaceNotifier::setPaneLink(const std::string& paneId, WsLink link) {
  updatePane(paneId, [link](const WsPane& old) { return old.copyWith({.link = link}); });
}

void DeskWorkspaceNotifier::updatePane(const std::string& paneId,
                                       const std::function<WsPane(const WsPane&)>& change) {
  apply([paneId, change](const WsBook& book) { return swapPane(book, paneId, change); });
}

void DeskWorkspaceNotifier::replacePane(const std::string& paneId, const WsPane& pane) {
  apply([paneId, pane](const WsBook& book) {
    return swapPane(book, paneId, [&pane](const WsPane&) { return pane; });
  });
}

void DeskWorkspaceNotifier::clearPane(const std::string& paneId) {
  apply([paneId](const WsBook& book) {
    return swapPane(book, paneId, [](const WsPane& old) {
      WsPane p = WsPane::empty();
      // The link group belongs to the place, not to what it shows, so it outlives the clearing.
      p.link = old.link;
      return p;
    });
  });
}

void DeskWorkspaceNotifier::openChartIn(const std::string& paneId, const std::string& symbol) {
  apply([paneId, symbol](const WsBook& book) {
    return swapPane(book, paneId,
                    [&symbol](const WsPane& old) { return WsPane::chart(symbol, old.link); });
  });
}

// Sends a symbol to the charts of one link group in the active workspace. Nothing happens for the
// group none, for an unlinked workspace, or when each of those charts already shows the symbol,
// which spares a write and a rebuild.
void DeskWorkspaceNotifier::publish(WsLink link, const std::string& symbol) {
  if (link == WsLink::none) return;
  apply([link, symbol](const WsBook& book) -> std::optional<WsBook> {
    const Workspace& active = book.active();
    if (!active.linked) return std::nullopt;
    auto panes = active.panes;
    bool changed = false;
    for (auto& p : panes) {
      if (p.kind == WsPaneKind::chart && p.link == link && p.symbol != symbol) {
        p = p.copyWith({.symbol = symbol});
        changed = true;
      }
    }
    if (!changed) return std::nullopt;
    return updateActive(book,
                        [&panes](const Workspace& w) { return w.copyWith({.panes = panes}); });
  });
}

}  // namespace veltaro
