#include "browser/BrowserViewModel.h"

#include "entrytext/AttachmentLines.h"
#include "foundation/Date.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/SharedPerHome.h"

#include <QString>

#include <cmath>

namespace {

const QString websitesKey = QStringLiteral("websites");

} // namespace

BookmarkStore& BookmarkStore::shared() {
  static foundation::SharedPerHome<BookmarkStore> stores(
      [] { return std::make_shared<BookmarkStore>(foundation::UserDefaults::standard()); });
  return *stores.get();
}

BookmarkStore::BookmarkStore(foundation::UserDefaults& defaults) : defaults_(defaults) {}

std::optional<std::vector<Website>> BookmarkStore::load() const {
  const std::optional<QByteArray> data = defaults_.dataForKey(websitesKey);
  return data ? decodeWebsites(*data) : std::nullopt;
}

void BookmarkStore::save(const std::vector<Website>& websites) {
  if (defaults_.contains(websitesKey) && !load()) {
    const QString aside = QStringLiteral("websites.unreadable.%1")
                              .arg(qint64(std::floor(foundation::Date::now().timeIntervalSince1970())));
    const std::optional<QByteArray> data = defaults_.dataForKey(websitesKey);
    const foundation::Result<void> kept =
        data ? defaults_.setData(aside, *data)
             : defaults_.setString(aside, defaults_.stringForKey(websitesKey).value_or(QString()));
    if (!kept) return; // the copy failed (and was logged): the old value stays
    foundation::logLine("Stored bookmarks that could not be read were kept as ", aside);
  }
  if (!defaults_.setData(websitesKey, encodeWebsites(websites))) return;
  std::erase_if(listeners_, [](const std::weak_ptr<Listener>& listener) { return listener.expired(); });
  for (const std::weak_ptr<Listener>& weak : std::vector(listeners_))
    if (const std::shared_ptr<Listener> listener = weak.lock()) (*listener)(websites);
}

std::shared_ptr<BookmarkStore::Listener> BookmarkStore::listen(Listener listener) {
  auto handle = std::make_shared<Listener>(std::move(listener));
  listeners_.push_back(handle);
  return handle;
}

std::shared_ptr<BrowserViewModel> BrowserViewModel::make(BookmarkStore& store) {
  auto model = std::make_shared<BrowserViewModel>(store);
  std::weak_ptr<BrowserViewModel> weak = model;
  model->listening_ = store.listen([weak](const std::vector<Website>& stored) {
    if (const auto model = weak.lock()) model->websites = stored;
  });
  return model;
}

BrowserViewModel::BrowserViewModel(BookmarkStore& store) : store_(store) {}

void BrowserViewModel::loadWebsites() {
  std::optional<std::vector<Website>> stored = store_.load();
  if (!stored) return;
  std::weak_ptr<BrowserViewModel> weak = weak_from_this();
  foundation::MainQueue::async([weak, stored = std::move(*stored)] {
    if (const auto model = weak.lock()) model->websites = stored;
  });
}

void BrowserViewModel::saveWebsites() {
  std::weak_ptr<BrowserViewModel> weak = weak_from_this();
  foundation::MainQueue::async([weak] {
    if (const auto model = weak.lock()) model->store_.save(model->websites.get());
  });
}

void BrowserViewModel::addPageToOrvel(const Website& from, const ui::Binding<QString>& extractedReferences,
                                      const std::function<void()>& saveOrUpdate) {
  QString references = withWebPageLine(extractedReferences.get(), from.url);
  if (references.startsWith(u'\n')) references.remove(0, 1);
  extractedReferences.set(references);
  saveOrUpdate();
}
