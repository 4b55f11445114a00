#pragma once
// The bookmarks: one store over the user-defaults key "websites" for the
// whole application, and the models that screens hold of it.
//
// A stored value that does not read as bookmarks is never overwritten: before
// the first write it is copied to "websites.unreadable.<seconds since 1970>",
// with one log line. After every write each model of the store hears the new
// list, so every open screen shows it.

#include "browser/Website.h"

#include "foundation/UserDefaults.h"
#include "ui/Binding.h"
#include "ui/ObservableObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BookmarkStore {
public:
  static BookmarkStore& shared(); // over the standard user defaults, one per home
  explicit BookmarkStore(foundation::UserDefaults& defaults);
  BookmarkStore(const BookmarkStore&) = delete;
  BookmarkStore& operator=(const BookmarkStore&) = delete;

  // None when nothing is stored or it does not read as bookmarks.
  std::optional<std::vector<Website>> load() const;
  void save(const std::vector<Website>& websites);

  using Listener = std::function<void(const std::vector<Website>&)>;
  // Called after each save while the returned handle lives.
  std::shared_ptr<Listener> listen(Listener listener);

private:
  foundation::UserDefaults& defaults_;
  std::vector<std::weak_ptr<Listener>> listeners_;
};

class BrowserViewModel : public ui::ObservableObject, public std::enable_shared_from_this<BrowserViewModel> {
public:
  static std::shared_ptr<BrowserViewModel> make(BookmarkStore& store = BookmarkStore::shared());

  // Empty when made: making the model reads nothing.
  ui::Published<std::vector<Website>> websites;

  // Sets `websites` to the stored list one main-queue turn later; nothing
  // stored or unreadable leaves it as it is.
  void loadWebsites();
  // Stores `websites` as they are when the queued write runs.
  void saveWebsites();
  // Makes `from` the one web page of the reference lines (its "URLID: "
  // line replaces the one there, else follows the others after one line
  // feed), then runs `saveOrUpdate`. Called on the main thread, it does
  // both at once, so nothing comes between the line and its save.
  void addPageToOrvel(const Website& from, const ui::Binding<QString>& extractedReferences,
                      const std::function<void()>& saveOrUpdate);

  explicit BrowserViewModel(BookmarkStore& store);

private:
  BookmarkStore& store_;
  std::shared_ptr<BookmarkStore::Listener> listening_;
};
