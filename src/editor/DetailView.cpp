#include "editor/DetailView.h"
#include "editor/TextEditorView.h"

#include "entrytext/AiConversation.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/EntryText.h"
#include "entrytext/Hashtags.h"
#include "entrytext/ProjectBlock.h"
#include "eventkit/EventStore.h"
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

namespace {

// The entry with the title and text the calendar holds for it now.
DiaryEntry currentVersion(const DiaryEntry& shown) {
  const auto item = AuthorizationManager::shared()->eventStore().calendarItemWithIdentifier(shown.id);
  if (!item) return shown;
  DiaryEntry current = shown;
  current.eventName = item->title;
  current.text = item->notes.value_or(QString());
  return current;
}

} // namespace

// --- reading and writing the entry's lines ----------------------------------

void DetailView::updateEditingText(const QString& from) const {
  const SplitEntryText split = splitForEditor(from, extractedReferences.get());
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

QString DetailView::extractedSelectedTop() const { return ::extractedSelectedTop(entry.part(&DiaryEntry::text)); }
QString DetailView::extractedSelectedTopSymbol() const {
  return ::extractedSelectedTopSymbol(entry.part(&DiaryEntry::text));
}
QString DetailView::extractedSelectedSub() const { return ::extractedSelectedSub(entry.part(&DiaryEntry::text)); }
QString DetailView::extractedSelectedSubSymbol() const {
  return ::extractedSelectedSubSymbol(entry.part(&DiaryEntry::text));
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

// The web page, the photo column and the cover of the entry shown before.
void DetailView::closeSidePanels() const {
  WebPageURL.set(std::nullopt);
  showWebPage.set(false);
  showPhotoCol.set(false);
  selectedPhoto.set(std::nullopt);
  fetchedCoverImage.set(std::nullopt);
  setCover.set(false);
}

void DetailView::initializeEntry(const DiaryEntry& shown) const {
  closeSidePanels();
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

  const quint64 thisOpening = owner.get().opening + 1;
  const std::vector<EditorTexts::Waiting> left = owner.get().whenOpened;
  EditorTexts opened;
  opened.opening = thisOpening;
  opened.entry = shown;
  opened.isStored = shown.calendarEvent != nullptr;
  owner.set(std::move(opened));
  isOpening.set(true);
  for (const EditorTexts::Waiting& waiting : left)
    if (waiting.left) waiting.left();
  const DetailView self = *this;

  asyncAfter(0.1, [self, thisOpening] {
    if (!self.owns(thisOpening)) return;
    self.extractedReferences.set({});
    self.editingText.set({});
  });
  asyncAfter(0.6, [self, thisOpening, shown] {
    if (!self.owns(thisOpening)) return;
    // A list can hold an older copy of the entry than the calendar does.
    const DiaryEntry read = currentVersion(shown);
    if (read.text != shown.text || read.eventName != shown.eventName) {
      self.rememberWritten(read);
      if (self.entry.get().id == read.id) self.entry.set(read);
    }
    const SplitEntryText split = splitForEditor(read.text, {});
    self.editingText.set(split.editingText);
    self.extractedReferences.set(split.extractedReferences);
    self.readTags(read);
    if (self.photoChecker)
      self.photoChecker->fetchPhotosByIdentifiers(self.parsePhotoIdentifiers(read.text));
    async([self, thisOpening, read] {
      if (!self.owns(thisOpening)) return;
      self.done.set(!self.categoryTags.get().isEmpty() || !self.projectTags.get().isEmpty());
      self.text.set(read.text);
      self.colorBack.set(read.associatedColor);
      self.openingRead(thisOpening, read);
    });
    if (self.screenNumber.get() != 2) return;
    asyncAfter(0.1, [self, thisOpening] {
      if (!self.owns(thisOpening)) return;
      if (::isAIJournal(self.text.get())) self.guidedJournal.set(true);
      const QString entryText = self.entry.part(&DiaryEntry::text);
      if (::containsPhotoIdentifiers(entryText)) {
        self.showPhotoCol.set(false);
        asyncAfter(0.5, [self, thisOpening] {
          if (self.owns(thisOpening) && !hasSongLine(self.entry.part(&DiaryEntry::text))) self.showPhotoCol.set(true);
        });
      } else if (entryText.contains(u"URLID:") && !hasSongLine(entryText)) {
        self.showWebPage.set(false);
        asyncAfter(0.5, [self, thisOpening] {
          if (self.owns(thisOpening)) self.showWebPage.set(true);
        });
      }
    });
  });
}

void DetailView::openingRead(quint64 opening, const DiaryEntry& read) const {
  EditorTexts texts = owner.get();
  texts.version = EditorTexts::Version{read.eventName, read.text, {editingText.get(), extractedReferences.get()}};
  std::vector<EditorTexts::Waiting> waiting;
  waiting.swap(texts.whenOpened);
  owner.set(std::move(texts));
  isOpening.set(false);
  for (const EditorTexts::Waiting& next : waiting) {
    if (owns(opening))
      next.step();
    else if (next.left)
      next.left();
  }
}

void DetailView::whenOpened(std::function<void()> step, std::function<void()> left) const {
  if (owner.get().version) {
    step();
    return;
  }
  EditorTexts texts = owner.get();
  texts.whenOpened.push_back({std::move(step), std::move(left)});
  owner.set(std::move(texts));
}

void DetailView::addToEntry(EntryAddition addition) const {
  const DetailView self = *this;
  const auto answered = addition.answered;
  const auto notSaved = [answered] { answered(EntryAddition::Outcome::notSaved, {}); };
  whenOpened(
      [self, addition, notSaved] {
        const EditorTexts& texts = self.owner.get();
        if (addition.holdsOne && addition.holdsOne(self.extractedReferences.get(), texts.version->text)) {
          addition.answered(EntryAddition::Outcome::holdsOne, {});
          return;
        }
        const quint64 opening = texts.opening;
        const QString openedAs = texts.entry.id;
        const auto answered = addition.answered;
        addition.add(self.extractedReferences, [self, opening, openedAs, answered, notSaved] {
          if (!self.owns(opening)) {
            notSaved();
            return;
          }
          self.save(
              [self, opening, openedAs, answered] {
                // A new entry's first save gives it its calendar identifier.
                answered(EntryAddition::Outcome::saved,
                         self.owns(opening) ? self.owner.get().entry.id : openedAs);
              },
              std::nullopt, [self, notSaved](const RefusedSave& refused) {
                self.showError(refused.error);
                notSaved();
              });
        });
      },
      notSaved);
}

void DetailView::showError(const foundation::Error& error) const {
  errorMessage.set(error.localizedDescription());
  showErrorAlert.set(true);
}

void DetailView::SaveorUpdate() const { save({}); }

QString DetailView::composedText() const {
  const EditorTexts& texts = owner.get();
  // Until the opening has read the entry the editor's texts are nobody's.
  if (!texts.version) return texts.entry.text;
  const QString& stored = texts.version->text;
  const QString typed = composeEntryText(editingText.get(), extractedReferences.get(), stored);
  // Texts as they were opened keep the entry's text byte for byte.
  const SplitEntryText& opened = texts.version->split;
  return typed == composeEntryText(opened.editingText, opened.extractedReferences, stored) ? stored : typed;
}

bool DetailView::hasTypedTexts() const {
  const EditorTexts& texts = owner.get();
  if (!texts.version) return false;
  if (composedText() != texts.version->text) return true;
  const DiaryEntry& bound = entry.get();
  return bound.id == texts.entry.id && bound.eventName != texts.version->title;
}

bool DetailView::isOwnEntry(const EntryKey& key) const {
  const std::vector<EntryKey>& written = owner.get().written;
  return std::find(written.begin(), written.end(), key) != written.end();
}

void DetailView::rememberWritten(const DiaryEntry& written) const {
  constexpr size_t kept = 8;
  EditorTexts texts = owner.get();
  texts.written.push_back(EntryKey::of(written));
  if (texts.written.size() > kept) texts.written.erase(texts.written.begin(), texts.written.end() - kept);
  owner.set(std::move(texts));
}

namespace {

// The stored item, when another program changed its title or text since the
// editor read them; the refusal is the calendar store's own.
std::optional<foundation::Error> changedElsewhere(const EditorTexts& texts) {
  const auto item = AuthorizationManager::shared()->eventStore().calendarItemWithIdentifier(texts.entry.id);
  if (!item || !texts.version) return std::nullopt;
  if (item->title == texts.version->title && item->notes.value_or(QString()) == texts.version->text)
    return std::nullopt;
  return foundation::Error{QStringLiteral("EKErrorDomain"), eventkit::EventStore::itemChangedElsewhere,
                           QStringLiteral("The calendar item was changed by another program since it was "
                                          "read, so it was not overwritten.")};
}

} // namespace

void DetailView::save(std::function<void()> afterSuccess, std::optional<QString> composed,
                      std::function<void(const RefusedSave&)> afterFailure) const {
  const DetailView self = *this;
  // Texts the opening has not read yet are nobody's: the save waits for them.
  if (!owner.get().version) {
    const EditorTexts& waiting = owner.get();
    whenOpened([self, afterSuccess, composed, afterFailure] { self.save(afterSuccess, composed, afterFailure); },
               [afterFailure, entry = waiting.entry, opening = waiting.opening] {
                 if (afterFailure)
                   afterFailure(RefusedSave{{QStringLiteral("DetailView"), 0,
                                             QStringLiteral("Another entry opened before this one was read.")},
                                            entry, opening});
               });
    return;
  }
  EditorTexts texts = owner.get();
  // The texts are the owner's entry's, whatever the binding holds by now.
  const bool boundIsOwner = entry.get().id == texts.entry.id;
  DiaryEntry edited = boundIsOwner ? entry.get() : texts.entry;
  if (!boundIsOwner) edited.eventName = texts.version->title;
  edited.text = composed ? *composed : composedText();
  const quint64 opening = texts.opening;
  const auto refuse = [self, afterFailure, edited, opening](const foundation::Error& error) {
    logLine("Error saving entry: ", error.localizedDescription());
    if (afterFailure)
      afterFailure(RefusedSave{error, edited, opening});
    else
      self.showError(error);
  };
  if (const auto refused = changedElsewhere(texts)) {
    refuse(*refused);
    return;
  }
  isLoadingSave.set(true);
  // What is being saved is what the texts were opened at from now on, so a
  // way out taken while it is written saves nothing twice; a failed save
  // puts the version back.
  const std::optional<EditorTexts::Version> before = texts.version;
  texts.version =
      EditorTexts::Version{edited.eventName, edited.text, {editingText.get(), extractedReferences.get()}};
  owner.set(std::move(texts));
  if (boundIsOwner) {
    rememberWritten(edited);
    entry.set(edited);
  }
  AuthorizationManager::shared()->saveEntry(
      edited, [self, afterSuccess, refuse, opening, before,
               editedId = edited.id](foundation::Result<DiaryEntry> result) {
        async([self, afterSuccess, refuse, opening, before, editedId, result] {
          if (!result.ok()) {
            self.isLoadingSave.set(false);
            self.putVersionBack(opening, before);
            refuse(result.error());
            return;
          }
          const DiaryEntry& saved = result.value();
          logLine("Updated entry: ", Private(entryDescription(saved)));
          // Another entry opened while this one was being saved: the editor stays on it.
          if (self.owns(opening)) {
            EditorTexts texts = self.owner.get();
            texts.entry = saved;
            texts.isStored = true;
            if (texts.version) texts.version->text = saved.text;
            self.owner.set(std::move(texts));
            if (self.entry.get().id == editedId) {
              self.rememberWritten(saved);
              self.entry.set(saved);
              self.text.set(saved.text);
            }
          }
          if (self.onSave) self.onSave();
          asyncAfter(1.0, [self] { self.isLoadingSave.set(false); });
          if (afterSuccess) afterSuccess();
        });
      });
  readTags(edited);
}

bool DetailView::isOpenEntrySavedElsewhere(const DiaryEntry& shown) const {
  return shown.id == owner.get().entry.id && currentVersion(shown).text == shown.text;
}

void DetailView::keepTypedTexts(EntrySwitch::Answer answer, WhenRefused whenRefused) const {
  if (!hasTypedTexts()) {
    answer(true);
    return;
  }
  const DetailView self = *this;
  save([answer] { answer(true); }, std::nullopt,
       [self, answer, whenRefused](const RefusedSave& refused) {
         switch (whenRefused) {
         case WhenRefused::offerWayOut:
           self.offerWayOut(refused, answer);
           return;
         case WhenRefused::keepAsNew:
           self.keepAsNewEntry(refused, [answer](const std::optional<QString>& failed) { answer(!failed); });
           return;
         case WhenRefused::sayWhy:
           self.showError(refused.error);
           answer(false);
           return;
         }
       });
}

void DetailView::offerWayOut(const RefusedSave& refused, EntrySwitch::Answer answer) const {
  const DetailView self = *this;
  WayOut::offer(
      refused.error.localizedDescription(),
      {.keepAsNew = [self, refused](WayOut::Saved saved) { self.keepAsNewEntry(refused, std::move(saved)); },
       .discard = [self, opening = refused.opening] { self.forgetTypedTexts(opening); }},
      std::move(answer), wayOut.binding());
}

void DetailView::keepAsNewEntry(const RefusedSave& refused, WayOut::Saved saved) const {
  const DetailView self = *this;
  const quint64 opening = refused.opening;
  const std::optional<EditorTexts::Version> before = forgetTypedTexts(opening);
  AuthorizationManager::shared()->saveEntryBeside(
      refused.typed, [self, saved, opening, before](foundation::Result<DiaryEntry> result) {
        async([self, saved, opening, before, result] {
          if (!result.ok()) {
            const QString reason = result.error().localizedDescription();
            logLine("Error saving entry: ", reason);
            self.putVersionBack(opening, before);
            saved(reason);
            return;
          }
          logLine("Updated entry: ", Private(entryDescription(result.value())));
          saved(std::nullopt);
        });
      });
}

void DetailView::putVersionBack(quint64 opening, const std::optional<EditorTexts::Version>& before) const {
  if (!owns(opening)) return;
  EditorTexts texts = owner.get();
  texts.version = before;
  owner.set(std::move(texts));
}

std::optional<EditorTexts::Version> DetailView::forgetTypedTexts(quint64 opening) const {
  EditorTexts texts = owner.get();
  const std::optional<EditorTexts::Version> before = texts.version;
  if (texts.opening != opening) return before;
  texts.version = EditorTexts::Version{entry.get().eventName,
                                       composeEntryText(editingText.get(), extractedReferences.get()),
                                       {editingText.get(), extractedReferences.get()}};
  owner.set(std::move(texts));
  return before;
}

void DetailView::storeRefreshed(const std::vector<DiaryEntry>& listed) const {
  const EditorTexts& texts = owner.get();
  if (!texts.version || hasTypedTexts()) return;
  const auto newer = std::find_if(listed.begin(), listed.end(), [&](const DiaryEntry& e) { return e.id == texts.entry.id; });
  if (newer == listed.end()) return;
  if (newer->text == texts.version->text && newer->eventName == texts.version->title) return;
  // Another title alone is shown in place; another text opens the newer version.
  if (newer->text == texts.version->text) {
    EditorTexts renamed = texts;
    renamed.version->title = newer->eventName;
    owner.set(std::move(renamed));
  }
  entry.set(*newer);
}

void DetailView::adoptShownEntry() const {
  if (owner.get().opening != 0) return;
  const DiaryEntry& shown = entry.get();
  EditorTexts adopted;
  adopted.opening = 1;
  adopted.entry = shown;
  adopted.isStored = shown.calendarEvent != nullptr;
  adopted.version = EditorTexts::Version{shown.eventName, shown.text, {editingText.get(), extractedReferences.get()}};
  owner.set(std::move(adopted));
}

void DetailView::attachToSwitch() const {
  const DetailView self = *this;
  *switchKeeper = [self](EntrySwitch::Answer answer) {
    self.keepTypedTexts(std::move(answer), WhenRefused::offerWayOut);
  };
  entrySwitch->attach(switchKeeper.shared());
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
  // The texts of an entry that was deleted belong to no entry: nothing in
  // them is saved again.
  const EditorTexts& texts = owner.get();
  if (texts.isStored &&
      !AuthorizationManager::shared()->eventStore().calendarItemWithIdentifier(texts.entry.id))
    forgetTypedTexts(texts.opening);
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
