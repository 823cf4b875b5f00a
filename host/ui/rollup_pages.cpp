/*
 * Keeps one shared list of open page windows and routes each action to a page by control id. Pages
 * are created elsewhere and only registered here, though a reset destroys those still open.
 */
#include "host/ui/rollup_pages.h"

#include <algorithm>

#include "host/ui/window_registry.h"

namespace host {

namespace {

std::vector<WindowHandle>& Pages() {
  static std::vector<WindowHandle> pages;
  return pages;
}

}  // namespace

void AddRollupPageWindow(WindowHandle page) {
  if (page) Pages().push_back(page);
}

void RemoveRollupPageWindow(WindowHandle page) {
  auto& pages = Pages();
  pages.erase(std::remove(pages.begin(), pages.end(), page), pages.end());
}

const std::vector<WindowHandle>& OpenRollupPages() { return Pages(); }

WindowHandle RollupPageWithControl(int control) {
  const auto& pages = Pages();
  // Searched from the newest page, so when two pages share a control id the later one answers.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it)
    if (IsWindow(*it) && GetDlgItem(*it, control)) return *it;
  return nullptr;
}

bool OperateRollup(const DialogAction& action, std::string* whyRefused) {
  WindowHandle page = RollupPageWithControl(action.control);
  if (!page) {
    if (whyRefused) *whyRefused = "no open rollup has control " + std::to_string(action.control);
    return false;
  }
  return ApplyDialogAction(page, action, whyRefused);
}

void ResetRollupPages() {
  std::vector<WindowHandle> pages;
  // The list is emptied first, so a page that unregisters itself while being destroyed doesn't
  // change the vector being walked.
  pages.swap(Pages());
  for (WindowHandle page : pages)
    if (IsWindow(page)) DestroyWindow(page);
}

}  // namespace host
