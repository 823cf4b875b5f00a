/*
 * Gives each pair of module and cursor id one token, so loading the same cursor twice yields the
 * same handle, and keeps the shown cursor as a single atomic handle. Loading checks the id against
 * the module's resource table before it touches the map; showing swaps the handle and hands back
 * the previous one. The mutex covers the map only.
 */
#include "host/ui/cursor.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "host/ui/module_registry.h"

struct Cursor {
  ModuleHandle module = nullptr;
  int id = 0;
};

namespace host {
namespace {

std::mutex cursorMutex;
// Tokens live as long as the program, so a cursor kept by a caller never dangles.
std::map<std::pair<ModuleHandle, int>, std::unique_ptr<Cursor>> loadedCursors;
std::atomic<CursorHandle> shownCursor{nullptr};

}  // namespace

CursorHandle CurrentCursor() { return shownCursor.load(); }

int CursorResourceId(CursorHandle cursor) {
  std::lock_guard lock(cursorMutex);
  // Compares addresses without following the handle, so null or an unknown pointer simply gives 0.
  for (const auto& [key, token] : loadedCursors)
    if (token.get() == cursor) return token->id;
  return 0;
}

void ResetCursor() { shownCursor.store(nullptr); }

}  // namespace host

CursorHandle LoadCursor(ModuleHandle module, int id) {
  const ResourceTable* resources = host::ModuleResources(module);
  if (!resources) return nullptr;
  if (std::find(resources->cursors.begin(), resources->cursors.end(), id) == resources->cursors.end()) return nullptr;
  std::lock_guard lock(host::cursorMutex);
  auto& token = host::loadedCursors[{module, id}];
  if (!token) token = std::make_unique<Cursor>(Cursor{module, id});
  return token.get();
}

CursorHandle SetCursor(CursorHandle cursor) { return host::shownCursor.exchange(cursor); }
