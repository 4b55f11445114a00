#include "editor/DetailView.h"

#include "entrytext/AiConversation.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/EntryText.h"
#include "entrytext/Hashtags.h"
#include "entrytext/ProjectBlock.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "media/PhotoCheckerViewModel.h"
#include "store/AuthorizationManager.h"
#include "store/SettingsManager.h"

#include <algorithm>

using foundation::logLine;
using foundation::Private;
using foundation::MainQueue::async;
using foundation::MainQueue::asyncAfter;

// --- reading and writing the entry's lines ----------------------------------

void DetailView::updateEditingText(const QString& from) const {
  const SplitEntryText split = ::updateEditingText(from, extractedReferences.get());
  editingText.set(split.editingText);
  extractedReferences.set(split.extractedReferences);
}

QStringList DetailView::extractTagsFromNotes(const DiaryEntry& entry) const {
  return ::extractTagsFromNotes(entry.text);
}

void DetailView::extractCategoryTagsFromNotes(const DiaryEntry& entry) const {
  const TopicTags topics = ::extractCategoryTagsFromNotes(entry.text);
  topLevelTags.set(topics.topLevelTags);
  categoryTags.set(topics.categoryTags);
  subcategoryTags.set(topics.subcategoryTags);
  subSubcategoryTags.set(topics.subSubcategoryTags);
}

void DetailView::extractProjectTagsFromNotes(const DiaryEntry& entry) const {
  const ProjectTags project = ::extractProjectTagsFromNotes(entry.text);
  projectTags.set(project.projectTags);
  subprojectTags.set(project.subprojectTags);
  subSubprojectTags.set(project.subSubprojectTags);
  projectTitle.set(project.projectTitle);
  subprojectTitle.set(project.subprojectTitle);
  subsubprojectTitle.set(project.subsubprojectTitle);
  if (project.isProjectSelected) isProjectSelected.set(true);
}

QStringList DetailView::parsePhotoIdentifiers(const QString& from) const {
  return ::parsePhotoIdentifiers(from);
}

bool DetailView::containsPhotoIdentifiers(const QString& in) const { return ::containsPhotoIdentifiers(in); }

bool DetailView::containsWebPageIdentifiers(const QString& in) const {
  return ::containsWebPageIdentifiers(in);
}

QString DetailView::extractedSelectedTop() const { return ::extractedSelectedTop(entry.get().text); }
QString DetailView::extractedSelectedTopSymbol() const {
  return ::extractedSelectedTopSymbol(entry.get().text);
}
QString DetailView::extractedSelectedSub() const { return ::extractedSelectedSub(entry.get().text); }
QString DetailView::extractedSelectedSubSymbol() const {
  return ::extractedSelectedSubSymbol(entry.get().text);
}

void DetailView::hasPhotos() const { setCover.set(::hasPhotos(entry.get().text)); }

DetailView::BlockWriter DetailView::topicBlockWriter() const {
  const TopicSelection selection{selectedTopLevel.get(), selectedCategory.get(), selectedSubcategory.get(),
                                 selectedSubSubcategory.get()};
  return [selection, project = projectTitle.get(), flavor = selectedFlavor.get()](const QString& text) {
    return ::appendToText(text, selection, project, flavor);
  };
}

DetailView::BlockWriter DetailView::projectBlockWriter() const {
  const ProjectSelection selection{selectedProject.get(), selectedSubproject.get(),
                                   selectedSubSubproject.get()};
  const ProjectTagItems items{projectTags.get(), subprojectTags.get(), subSubprojectTags.get()};
  return [selection, items](const QString& text) { return ::appendProjectToText(text, selection, items); };
}

void DetailView::appendToText() const { text.set(topicBlockWriter()(text.get())); }

void DetailView::appendProjectToText() const { text.set(projectBlockWriter()(text.get())); }

// --- opening, saving, deleting ------------------------------------------------

void DetailView::readTags(const DiaryEntry& entry) const {
  tags.set(extractTagsFromNotes(entry));
  extractCategoryTagsFromNotes(entry);
  extractProjectTagsFromNotes(entry);
}

void DetailView::initializeEntry(const DiaryEntry& shown) const {
  WebPageURL.set(std::nullopt);
  showWebPage.set(false);
  showPhotoCol.set(false);
  selectedPhoto.set(std::nullopt);
  fetchedCoverImage.set(std::nullopt);
  setCover.set(false);
  projectTitle.set({});
  subprojectTitle.set({});
  subsubprojectTitle.set({});
  projectTags.set({});
  subprojectTags.set({});
  subSubprojectTags.set({});
  selectedProject.set(std::nullopt);
  selectedSubproject.set(std::nullopt);
  selectedSubSubproject.set(std::nullopt);
  topLevelTags.set({});
  categoryTags.set({});
  subcategoryTags.set({});
  subSubcategoryTags.set({});
  selectedCategory.set(std::nullopt);
  selectedSubcategory.set(std::nullopt);
  selectedSubSubcategory.set(std::nullopt);
  AiUsed.set(false);
  selectedTop.set(std::nullopt);
  selectedSub.set(std::nullopt);
  modeChosen.set(false);
  isAiOn.set(false);
  textEditorHeight.set(300);
  tags.set({});
  showCoverImageError.set(false);
  // An entry without mode codes is no AI journal, whatever was open before.
  guidedJournal.set(false);

  const quint64 thisOpening = opening.get() + 1;
  opening.set(thisOpening);
  isOpeningPending.set(true);
  const DetailView self = *this;
  auto stillOpen = [self, thisOpening] { return self.opening.get() == thisOpening; };

  asyncAfter(0.1, [self, stillOpen] {
    if (!stillOpen()) return;
    self.extractedReferences.set({});
    self.editingText.set({});
  });
  asyncAfter(0.6, [self, stillOpen, shown] {
    if (!stillOpen()) return;
    // The entry as opened, or as the editor's own saves since the opening
    // have written it (a page line for a new entry); never an entry the
    // binding took before the editor has seen the change.
    const DiaryEntry current = self.entry.get();
    const DiaryEntry read = self.isOwnEntry(EntryKey::of(current)) ? current : shown;
    self.extractedReferences.set({});
    self.updateEditingText(read.text);
    self.readTags(read);
    if (self.photoChecker)
      self.photoChecker->fetchPhotosByIdentifiers(self.parsePhotoIdentifiers(read.text));
    async([self, stillOpen, read] {
      if (!stillOpen()) return;
      self.done.set(!self.categoryTags.get().isEmpty() || !self.projectTags.get().isEmpty());
      self.text.set(read.text);
      self.colorBack.set(read.associatedColor);
      // Only now are all the editor's texts the entry's.
      self.isOpeningPending.set(false);
    });
    if (self.screenNumber.get() != 2) return;
    asyncAfter(0.1, [self, stillOpen] {
      if (!stillOpen()) return;
      if (::isAIJournal(self.text.get())) self.guidedJournal.set(true);
      const QString entryText = self.entry.get().text;
      if (::containsPhotoIdentifiers(entryText)) {
        self.showPhotoCol.set(false);
        asyncAfter(0.5, [self, stillOpen] {
          if (stillOpen() && !hasSongLine(self.entry.get().text)) self.showPhotoCol.set(true);
        });
      } else if (entryText.contains(u"URLID:") && !hasSongLine(entryText)) {
        self.showWebPage.set(false);
        asyncAfter(0.5, [self, stillOpen] {
          if (stillOpen()) self.showWebPage.set(true);
        });
      }
    });
  });
}

void DetailView::showError(const foundation::Error& error) const {
  errorMessage.set(error.localizedDescription());
  showErrorAlert.set(true);
}

void DetailView::SaveorUpdate() const { save({}); }

QString DetailView::composedText() const {
  // While an opening is pending the editor's texts are emptied or stale: the
  // entry's own text is what is saved then.
  if (isOpeningPending.get()) {
    const SplitEntryText own = ::updateEditingText(entry.get().text, {});
    return composeEntryText(own.editingText, own.extractedReferences);
  }
  return composeEntryText(editingText.get(), extractedReferences.get());
}

bool DetailView::isOwnEntry(const EntryKey& key) const {
  const std::vector<EntryKey>& own = ownEntries.get();
  return std::find(own.begin(), own.end(), key) != own.end();
}

void DetailView::rememberOwnEntry(const DiaryEntry& written) const {
  constexpr size_t kept = 8;
  std::vector<EntryKey> own = ownEntries.get();
  own.push_back(EntryKey::of(written));
  if (own.size() > kept) own.erase(own.begin(), own.end() - kept);
  ownEntries.set(std::move(own));
}

void DetailView::save(std::function<void()> afterSuccess, std::optional<QString> composed) const {
  isLoadingSave.set(true);
  DiaryEntry edited = entry.get();
  edited.text = composed ? *composed : composedText();
  rememberOwnEntry(edited);
  entry.set(edited);
  const DetailView self = *this;
  const quint64 savedOpening = opening.get();
  AuthorizationManager::shared()->saveEntry(
      edited, [self, afterSuccess, savedOpening](foundation::Result<DiaryEntry> result) {
        async([self, afterSuccess, savedOpening, result] {
          if (!result.ok()) {
            logLine("Error saving entry: ", result.error().localizedDescription());
            self.isLoadingSave.set(false);
            self.showError(result.error());
            return;
          }
          const DiaryEntry& saved = result.value();
          logLine("Updated entry: ", Private(entryDescription(saved)));
          // Another entry opened while this one was being saved: the editor stays on it.
          if (self.opening.get() == savedOpening) {
            self.rememberOwnEntry(saved);
            self.entry.set(saved);
            self.text.set(saved.text);
          }
          if (self.onSave) self.onSave();
          asyncAfter(1.0, [self] { self.isLoadingSave.set(false); });
          if (afterSuccess) afterSuccess();
        });
      });
  readTags(edited);
}

void DetailView::deleteEntry() const { remove({}); }

void DetailView::remove(std::function<void()> afterSuccess) const {
  isLoading.set(true);
  const QString identifier = entry.get().id;
  if (identifier.isEmpty()) {
    isLoading.set(false);
    logLine("Entry does not have a valid ID for deletion.");
    showError(
        {QStringLiteral("DetailView"), 0, QStringLiteral("Entry does not have a valid ID for deletion.")});
    return;
  }
  const DetailView self = *this;
  AuthorizationManager::shared()->deleteEntry(
      identifier, [self, afterSuccess](foundation::Result<void> result) {
        async([self, afterSuccess, result] {
          self.isLoading.set(false);
          if (!result.ok()) {
            logLine("Error deleting entry: ", result.error().localizedDescription());
            self.showError(result.error());
            return;
          }
          if (self.onDelete) self.onDelete();
          if (afterSuccess) afterSuccess();
        });
      });
}

void DetailView::performDeleteActions() const {
  if (newEntryAction) newEntryAction();
  topLevelTags.set({});
  categoryTags.set({});
  subcategoryTags.set({});
  subSubcategoryTags.set({});
  projectTags.set({});
  text.set({});
  done.set(false);
  screenNumber.set(1);
}

void DetailView::newEntryActionNew() const {
  const DetailView self = *this;
  async([self] {
    self.projectTags.set({});
    self.subprojectTags.set({});
    self.subSubprojectTags.set({});
    self.selectedProject.set(std::nullopt);
    self.selectedSubproject.set(std::nullopt);
    self.selectedSubSubproject.set(std::nullopt);
    self.categoryTags.set({});
    self.subcategoryTags.set({});
    self.subSubcategoryTags.set({});
    self.selectedCategory.set(std::nullopt);
    self.selectedSubcategory.set(std::nullopt);
    self.selectedSubSubcategory.set(std::nullopt);
    self.text.set({});
    self.projectTitle.set({});
    self.extractedReferences.set({});
    self.editingText.set({});
  });
  async([self] { self.showCategoryRow.set(!self.showCategoryRow.get()); });
  selectedFlavor.set(Flavor::topic);
}

void DetailView::loadUserSettings() const { userSettings.set(SettingsManager::shared()->load()); }
