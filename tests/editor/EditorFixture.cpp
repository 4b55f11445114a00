#include "EditorFixture.h"

#include "SavedEntry.h"

#include "eventkit/EventStore.h"
#include "foundation/Files.h"
#include "foundation/MainQueue.h"
#include "foundation/UUID.h"
#include "store/AuthorizationManager.h"

#include <QDirIterator>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;

EditorFixture::EditorFixture() { grantCalendarAccess(); }

EditorFixture::~EditorFixture() {
  host.reset();
  foundation::Background::waitForIdle();
  eventkit::EventStore::clearInjectedAuthorizationStatuses();
}

void EditorFixture::grantCalendarAccess() {
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::fullAccess);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::fullAccess);
  AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
  clock.runUntilIdle();
}

void EditorFixture::denyCalendarAccess() {
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::denied);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::denied);
  AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
  clock.runUntilIdle();
}

DetailView EditorFixture::makeEditor() {
  DetailView made = editorBoundTo(creator);
  made.newEntryAction = [this] {
    ++newEntries;
    if (startsNewEntries) creator->entry.set(freshEntry());
  };
  made.photoChecker = photoChecker;
  made.onSave = [this] { ++saves; };
  made.onSelectionComplete = [this] { ++selectionCompletes; };
  made.onDelete = [this] { ++deletions; };
  made.onEditorAppear = [this](const DetailView& mounted) { editor = mounted; };
  return made;
}

namespace {
// Builds the editor at every evaluation, as its creator does.
struct EditorBuilder {
  std::function<DetailView()> make;
  std::shared_ptr<Creator> creator;
  ui::Element body() const {
    (void)creator->builds.get();
    return make();
  }
};
} // namespace

void EditorFixture::rebuild() {
  creator->builds.set(creator->builds.get() + 1);
  host->settle();
}

DiaryEntry EditorFixture::freshEntry() {
  return DiaryEntry{.id = foundation::uuidString(), .date = clock.now(), .eventName = "Robin's Orvel"};
}

void EditorFixture::mount(ui::Idiom idiom) {
  host = std::make_unique<ui::TestHost>(ui::Element(EditorBuilder{[this] { return makeEditor(); }, creator})
                                            .environmentObject(deleteTriggered),
                                        ui::TestHost::Options{.size = {1200, 800}, .idiom = idiom});
  host->settle();
  ASSERT_TRUE(editor);
}

DiaryEntry EditorFixture::savedEntry(const QString& notes) {
  return testsupport::savedThroughSharedStore(
      clock, DiaryEntry{.id = "new", .date = clock.now(), .text = notes, .eventName = "Walk"});
}

void EditorFixture::show(const DiaryEntry& shown) {
  creator->entry.set(shown);
  host->settle();
}

DiaryEntry EditorFixture::open(const QString& notes) {
  const DiaryEntry stored = savedEntry(notes);
  show(stored);
  advance(1.5);
  return stored;
}

QString EditorFixture::storedNotes(const QString& identifier) {
  const eventkit::EventPtr event =
      AuthorizationManager::shared()->eventStore().eventWithIdentifier(identifier);
  return event ? event->notes.value_or(QString()) : QStringLiteral("<no event>");
}

QString EditorFixture::notesInCalendarFile(const QString& identifier) {
  const QString folder = AuthorizationManager::shared()->eventStore().calendarsFolder();
  QDirIterator files(folder, {identifier + ".ics"}, QDir::Files, QDirIterator::Subdirectories);
  if (!files.hasNext()) return QStringLiteral("<no file>");
  QString text = QString::fromUtf8(foundation::readFile(files.next()).data);
  text.replace("\r\n", "\n").replace("\n ", ""); // unfolds the content lines
  for (const QString& line : text.split(u'\n')) {
    if (!line.startsWith("DESCRIPTION:")) continue;
    QString notes;
    for (qsizetype i = QStringLiteral("DESCRIPTION:").size(); i < line.size(); ++i) {
      if (line[i] != u'\\' || i + 1 == line.size()) {
        notes += line[i];
        continue;
      }
      const QChar escaped = line[++i];
      notes += escaped == u'n' || escaped == u'N' ? QChar(u'\n') : escaped;
    }
    return notes;
  }
  return QStringLiteral("<no notes>");
}

QImage EditorFixture::screenshot(ui::Idiom idiom, QSize size, const std::function<void()>& prepare,
                                 const std::function<void()>& whileShown) {
  ui::EnvironmentValues environment;
  environment.idiom = idiom;
  ui::HostingWidget widget(ui::Element(makeEditor()).environmentObject(deleteTriggered), environment);
  widget.resize(size);
  widget.show();
  clock.runUntilIdle();
  widget.runtime().update();
  if (prepare) prepare();
  clock.advance(2.0);
  clock.runUntilIdle();
  widget.runtime().update();
  QImage image = widget.renderToImage(1);
  if (whileShown) whileShown();
  return image;
}
