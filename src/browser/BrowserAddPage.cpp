// "Add Page to Orvel": the shown page becomes the open entry's one web page.
// The address is read from the page; then the entry is refused (it holds a
// page already) or takes the page's line and is saved by the panel; only
// when that has ended does the editor's own save run.

#include "browser/BrowserView.h"

#include "entrytext/AttachmentLines.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "store/AuthorizationManager.h"

using foundation::logLine;
using foundation::Private;

namespace {

// Whether the calendar holds the entry (a new entry's identifier names no item yet).
bool isStored(const DiaryEntry& entry) {
  return AuthorizationManager::shared()->eventStore().calendarItemWithIdentifier(entry.id) != nullptr;
}

} // namespace

void BrowserView::addPageToEntry() const {
  logLine("Add Page started");
  logLine("Current screenNumber: ", screenNumber.get());
  if (screenNumber.get() == 1) {
    logLine("User is on screen 1, triggering alert.");
    foundation::MainQueue::async([flag = showAlertScreen1] { flag.set(true); });
    return;
  }
  const QPointer<webkit::WKWebView> view = webView.get();
  if (!view) {
    logLine("webView is nil");
    return;
  }
  const BrowserView self = *this;
  view->evaluateJavaScript(
      QStringLiteral("window.location.href"), [self](const foundation::Result<QVariant>& result) {
        if (!result.ok()) {
          logLine("JavaScript evaluation error: ", result.error().localizedDescription());
        } else if (result.value().metaType().id() == QMetaType::QString) {
          self.attachPage(result.value().toString());
          return;
        }
        if (self.onSelectionComplete) self.onSelectionComplete();
      });
}

void BrowserView::attachPage(const QString& address) const {
  const BrowserView self = *this;
  const auto complete = [self] {
    if (self.onSelectionComplete) self.onSelectionComplete();
  };
  currentURL.set(address);
  if (entry.get().text.contains(QStringLiteral("URLID:"))) {
    logLine("Duplicate URL detected, triggering alert.");
    foundation::MainQueue::async([flag = showAlertDuplicate] { flag.set(true); });
    complete();
    return;
  }
  const QString references = withWebPageLine(extractedReferences.get(), address);
  extractedReferences.set(references);
  logLine("Added reference: ", Private(references));
  std::optional<DiaryEntry> selected = selectedEntry.get();
  // The selection made when the panel appeared may be an entry opened before
  // this one: the page goes to the open entry, never into another.
  if (selected && selected->id != entry.get().id) selected = entry.get();
  // An entry the calendar does not hold yet is written once, by the editor's save.
  if (!selected || !isStored(*selected)) {
    complete();
    return;
  }
  SaveorUpdate(*selected, complete);
}

void BrowserView::SaveorUpdate(DiaryEntry selected, std::function<void()> afterSuccess) const {
  selected.text = editingText.get() + "\n" + extractedReferences.get();
  selectedEntry.set(selected);
  const BrowserView self = *this;
  AuthorizationManager::shared()->saveEntry(
      selected, [self, afterSuccess](foundation::Result<DiaryEntry> result) {
        foundation::MainQueue::async([self, afterSuccess, result] {
          if (!result.ok()) {
            const QString description = result.error().localizedDescription();
            logLine("Error saving entry: ", description);
            self.saveError.set(description);
            return;
          }
          const DiaryEntry& saved = result.value();
          logLine("Updated entry: ", Private(entryDescription(saved)));
          self.selectedEntry.set(saved);
          self.text.set(saved.text);
          // The editor takes the saved entry as the open one before its own
          // save runs, which then finds the calendar as the panel left it.
          self.entry.set(saved);
          if (self.onSave) self.onSave();
          foundation::MainQueue::async(afterSuccess);
        });
      });
}
