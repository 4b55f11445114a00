// "Add Page to Orvel": the shown page becomes the open entry's one web page.
// The address is read from the page; then the editor refuses the entry (it
// holds a page already) or adds the page's line to its texts and saves them;
// only when that has ended does the editor's own save run. One press at a time.

#include "browser/BrowserView.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"

using foundation::logLine;
using foundation::Private;

void BrowserView::addPageToEntry() const {
  logLine("Add Page started");
  logLine("Current screenNumber: ", screenNumber.get());
  if (screenNumber.get() == 1) {
    logLine("User is on screen 1, triggering alert.");
    foundation::MainQueue::async([flag = showAlertScreen1] { flag.set(true); });
    return;
  }
  if (isAddingPage.get()) return;
  const QPointer<webkit::WKWebView> view = webView.get();
  if (!view) {
    logLine("webView is nil");
    return;
  }
  isAddingPage.set(true);
  const BrowserView self = *this;
  view->evaluateJavaScript(
      QStringLiteral("window.location.href"), [self](const foundation::Result<QVariant>& result) {
        if (!result.ok()) {
          logLine("JavaScript evaluation error: ", result.error().localizedDescription());
        } else if (result.value().metaType().id() == QMetaType::QString) {
          self.attachPage(result.value().toString());
          return;
        }
        self.addingEnded();
      });
}

void BrowserView::attachPage(const QString& address) const {
  currentURL.set(address);
  if (!addToEntry) {
    addingEnded();
    return;
  }
  const BrowserView self = *this;
  const std::shared_ptr<BrowserViewModel> model = bookmarks.shared();
  const Website page{extractWebsiteName(address), address};
  addToEntry(EntryAddition{
      .holdsOne = [](const QString&, const QString& text) { return text.contains(u"URLID:"); },
      .add =
          [model, page](const ui::Binding<QString>& references, const std::function<void()>& save) {
            model->addPageToOrvel(page, references, [references, save] {
              logLine("Added reference: ", Private(references.get()));
              save();
            });
          },
      .answered =
          [self](EntryAddition::Outcome outcome, const QString&) {
            if (outcome == EntryAddition::Outcome::holdsOne) {
              logLine("Duplicate URL detected, triggering alert.");
              foundation::MainQueue::async([flag = self.showAlertDuplicate] { flag.set(true); });
            }
            if (outcome == EntryAddition::Outcome::saved && self.onSave) self.onSave();
            self.addingEnded();
          }});
}

void BrowserView::addingEnded() const {
  isAddingPage.set(false);
  if (onSelectionComplete) onSelectionComplete();
}
