// The entry card's behaviour: reading its entry, its handlers, the photo
// lookups and image requests, the chip search, delete and completion.

#include "lists/EntryView.h"

#include "lists/CardActions.h"

#include "entrytext/AiConversation.h"
#include "entrytext/AttachmentLines.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "photos/ImageManager.h"
#include "photos/PhotoLibrary.h"
#include "uikit/UIScreen.h"

using namespace ui;
using foundation::logLine;
namespace MainQueue = foundation::MainQueue;
using foundation::Private;

namespace {

// The fields of the entry the card shows; the handler on the entry compares
// these only (a refetched entry carries a new event object).
struct ShownFields {
  QString id;
  foundation::Date date;
  QString text;
  QString eventName;
  EntryType eventType;
  QColor associatedColor;
  bool operator==(const ShownFields&) const = default;
};
ShownFields shownFields(const DiaryEntry& entry) {
  return {entry.id, entry.date, entry.text, entry.eventName, entry.eventType, entry.associatedColor};
}

} // namespace

// --- reading ----------------------------------------------------------------------

void EntryView::readingPass() const {
  const CardReading reading = readCardText(entry.get().text);
  topLevelTags.set(reading.topics.topLevelTags);
  categoryTags.set(reading.topics.categoryTags);
  subcategoryTags.set(reading.topics.subcategoryTags);
  subSubcategoryTags.set(reading.topics.subSubcategoryTags);
  projectTags.set(reading.projects.projectTags);
  subprojectTags.set(reading.projects.subprojectTags);
  subSubprojectTags.set(reading.projects.subSubprojectTags);
  projectTitle.set(reading.projects.projectTitle);
  subprojectTitle.set(reading.projects.subprojectTitle);
  subsubprojectTitle.set(reading.projects.subsubprojectTitle);
  fetchReminderCompletionStatus();
  tags.set(reading.tags);
  isNoteIconEntry.set(isNoteIcon.get());
  displayFilteredText.set(reading.displayFilteredText);
}

void EntryView::updateDisplayFilteredText() const {
  displayFilteredText.set(::displayFilteredText(entry.get().text));
}

void EntryView::hasPhotos() const {
  if (!::hasPhotos(entry.get().text)) {
    if (!setCover.get()) return;
    setCover.set(false);
    selectedPhoto.set(std::nullopt);
    fetchedCoverImage.set(std::nullopt);
    return;
  }
  setCover.set(true);
}

void EntryView::lookUpCover(const QString& text) const {
  const quint64 lookup = coverLookup.get() + 1;
  coverLookup.set(lookup);
  const QStringList identifiers = parsePhotoIdentifiers(text);
  const EntryView self = *this;
  photoChecker->fetchPhotosByIdentifiers(identifiers, [self, lookup,
                                                       identifiers](const std::vector<photos::Asset>& found) {
    if (self.coverLookup.get() != lookup) return;
    if (!found.empty()) {
      self.selectedPhoto.set(found.front());
      return;
    }
    // A value that is no file name and date may be a local identifier.
    std::optional<photos::Asset> asset;
    if (!identifiers.isEmpty() && !splitPhotoIdentifier(identifiers.front())) {
      asset =
          photos::PhotoLibrary::shared().fetchAssetsWithLocalIdentifiers({identifiers.front()}).firstObject();
      if (!asset) logLine("Failed to fetch asset for identifier: ", Private(identifiers.front()));
    }
    self.selectedPhoto.set(asset);
  });
}

void EntryView::fetchWebPage() const { WebPageURL.set(fetchWebPageURL(entry.get().text)); }

void EntryView::fetchReminderCompletionStatus() const {
  const std::optional<ReminderState> state = reminderState(*eventStore, entry.get().id);
  if (!state) {
    isReminderCompleted.set(false);
    reminderListTitle.set(std::nullopt);
    return;
  }
  const EntryView self = *this;
  MainQueue::async([self, state] {
    self.isReminderCompleted.set(state->isCompleted);
    if (state->listTitle) self.reminderListTitle.set(state->listTitle);
  });
}

QString EntryView::extractedSelectedTop() const { return ::extractedSelectedTop(entry.get().text); }
QString EntryView::extractedSelectedTopSymbol() const {
  return ::extractedSelectedTopSymbol(entry.get().text);
}
QString EntryView::extractedSelectedSub() const { return ::extractedSelectedSub(entry.get().text); }
QString EntryView::extractedSelectedSubSymbol() const {
  return ::extractedSelectedSubSymbol(entry.get().text);
}

// --- images ------------------------------------------------------------------------

void EntryView::requestCover(const photos::Asset& asset) const {
  isFetchingCoverImage.set(true);
  const quint64 request = coverRequest.get() + 1;
  coverRequest.set(request);
  const EntryView self = *this;
  const QSize screen = uikit::UIScreen::main().bounds().size().toSize();
  photos::ImageManager::defaultManager().requestImage(
      asset, screen, photos::ContentMode::aspectFill, {},
      [self, asset, request](const QImage& image, const photos::ImageResultInfo&) {
        MainQueue::async([self, asset, request, image] {
          // A later request answers for itself.
          if (self.coverRequest.get() != request) return;
          self.isFetchingCoverImage.set(false);
          if (self.selectedPhoto.get() != asset) return;
          if (image.isNull())
            self.showCoverImageError.set(true);
          else
            self.fetchedCoverImage.set(image);
        });
      });
}

void EntryView::requestThumbnail(const photos::Asset& asset) const {
  const EntryView self = *this;
  photos::ImageManager::defaultManager().requestImage(
      asset, QSize(300, 300), photos::ContentMode::aspectFill, {},
      [self, asset](const QImage& image, const photos::ImageResultInfo&) {
        MainQueue::async([self, asset, image] {
          if (self.selectedPhoto.get() == asset && !image.isNull()) self.thumbnailImage.set(image);
        });
      });
}

// --- actions --------------------------------------------------------------------------

void EntryView::showError(const QString& message) const {
  errorMessage.set(message);
  showErrorAlert.set(true);
}

void EntryView::performSearch(const QString& tag) const {
  searchText.set(tag);
  const quint64 search = chipSearch.get() + 1;
  chipSearch.set(search);
  const EntryView self = *this;
  authManager->performSearch(tag, [self, search](AuthorizationManager::Entries results) {
    MainQueue::async([self, search, results = std::move(results)] {
      if (self.chipSearch.get() != search) return;
      self.searchResults.set(results);
      self.showingSearchResults.set(!results.empty());
      if (!results.empty()) self.showSearchPopover.set(false);
    });
  });
}

void EntryView::confirmDelete() const {
  const bool wasSelected = isSelected;
  const EntryView self = *this;
  isLoading.set(true);
  const bool sent =
      deleteCardEntry(entry.get().id, [self, wasSelected](const foundation::Result<void>& result) {
        self.isLoading.set(false);
        if (!result) {
          self.showError(result.error().localizedDescription());
          return;
        }
        if (self.onDelete) self.onDelete();
        if (wasSelected) self.deleteTriggered->deleteTriggered.set(true);
      });
  if (!sent) isLoading.set(false);
}

void EntryView::completeReminderTapped() const {
  const foundation::Result<bool> completed = completeReminder(*eventStore, entry.get().id);
  if (!completed) {
    isReminderCompleted.set(false);
    showError(completed.error().localizedDescription());
    return;
  }
  if (completed.value()) isReminderCompleted.set(true);
}

void EntryView::photoAttached(const std::optional<QString>& entryID) const {
  const EntryView self = *this;
  auto matches = [self, entryID] {
    if (!entryID || *entryID != self.entry.get().id) return false;
    logLine("entry and refreshID match");
    return true;
  };
  auto finish = [self] {
    self.appStatePhoto->refreshEntryView.set(false);
    logLine("done refresh");
  };
  // First handler: the entry's own text now, the photo chosen 0.2 s later.
  MainQueue::asyncAfter(0.1, [self, matches, finish] {
    if (!matches()) return;
    const QString text = self.entry.get().text;
    logLine("selected Entry.text:");
    logLine(Private(text));
    self.lookUpCover(text);
    MainQueue::asyncAfter(0.2, [self, finish] {
      if (const auto photo = self.selectedPhoto.get())
        logLine("Updated selectedPhoto: ", photo->localIdentifier);
      else
        logLine("No matching photos found.");
      finish();
    });
  });
  // Second handler: the cover on at once, then the editor's copy of the text,
  // which already holds the new photo line.
  MainQueue::asyncAfter(0.1, [self, matches, finish] {
    if (!matches()) return;
    self.setCover.set(true);
    MainQueue::asyncAfter(0.1, [self, finish] {
      const auto selected = self.selectedEntry.get();
      if (!selected) return;
      const QString text = selected->id == self.entry.get().id ? selected->text : self.entry.get().text;
      logLine("selected selectedEntry.text:");
      logLine(Private(text));
      self.lookUpCover(text);
      finish();
    });
  });
}

// --- lifecycle ---------------------------------------------------------------------------

Element EntryView::withLifecycle(Element card) const {
  const EntryView self = *this;
  return card
      .onAppear([self] {
        self.fetchReminderCompletionStatus();
        self.readingPass();
        self.hasPhotos();
        self.lookUpCover(self.entry.get().text);
      })
      .onChange<ShownFields>(shownFields(entry.get()),
                             [self](const ShownFields&) {
                               self.readingPass();
                               self.hasPhotos();
                               self.lookUpCover(self.entry.get().text);
                               self.authManager->checkAndRequestAccess();
                             })
      .onChange<bool>(isNoteIcon.get(), [self](const bool& on) { self.isNoteIconEntry.set(on); })
      .onChange<std::optional<photos::Asset>>(selectedPhoto.get(),
                                              [self](const std::optional<photos::Asset>& photo) {
                                                self.fetchedCoverImage.set(std::nullopt);
                                                self.thumbnailImage.set(std::nullopt);
                                                if (photo)
                                                  self.showCoverImageError.set(false);
                                                else // no cover view waits for an answer
                                                  self.isFetchingCoverImage.set(false);
                                              })
      .onReceive<std::optional<QString>>(
          appStatePhoto->attaches(),
          [self](const std::optional<QString>& entryID) { self.photoAttached(entryID); });
}
