#include "ProjectsFixture.h"

#include "SavedEntry.h"

#include "foundation/Files.h"
#include "foundation/MainQueue.h"

#include <QDirIterator>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;

QString projectBlock(const QString& project, const QString& category) {
  return "\nOrvel Reference Project\nOrvelProject: " + project + "\nOrvelProjectTag: " + category;
}

QString subprojectBlock(const QString& project, const QString& category, const QString& subproject,
                        const QString& subcategory) {
  return projectBlock(project, category) + "\nOrvelSubproject: " + subproject + "\nOrvelSubprojectTag: " + subcategory;
}

ProjectsFixture::ProjectsFixture() {
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::fullAccess);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::fullAccess);
  AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
  AuthorizationManager::shared()->checkRemindersAuthorizationStatus();
  clock.runUntilIdle();
}

ProjectsFixture::~ProjectsFixture() {
  host.reset();
  foundation::Background::waitForIdle();
  clock.runUntilIdle();
  eventkit::EventStore::clearInjectedAuthorizationStatuses();
}

DiaryEntry ProjectsFixture::saved(const QString& text, const QString& title, double hours) {
  const DiaryEntry entry{.id = "new", .date = clock.now().addingTimeInterval(hours * 3600), .text = text, .eventName = title};
  return testsupport::savedThroughSharedStore(clock, entry);
}

void ProjectsFixture::mount(ui::Element content, ui::Idiom idiom, QSizeF size) {
  host = std::make_unique<ui::TestHost>(content, ui::TestHost::Options{.size = size, .idiom = idiom});
  host->settle();
}

void ProjectsFixture::mountTab(ui::Idiom idiom, QSizeF size) {
  const auto m = main;
  mount(ui::Element(ProjectsView{.isProjectSelected = ui::bind(m, &MainScreenValues::isProjectSelected),
                                 .selectedTab = ui::bind(m, &MainScreenValues::selectedTab),
                                 .screenNumber = ui::bind(m, &MainScreenValues::screenNumber),
                                 .done = ui::bind(m, &MainScreenValues::done),
                                 .selectedEntry = ui::bind(m, &MainScreenValues::selectedEntry),
                                 .selectedCalendars = ui::bind(m, &MainScreenValues::selectedCalendars)}),
        idiom, size);
}

void ProjectsFixture::choose(const QString& project) {
  ASSERT_TRUE(host->pick(host->role("picker"), project)) << project.toStdString();
  host->settle();
}

QString ProjectsFixture::calendarFolder() const {
  eventkit::EventStore& store = AuthorizationManager::shared()->eventStore();
  return store.calendarsFolder() + u'/' + store.defaultCalendarForNewEvents()->calendarIdentifier;
}

QString ProjectsFixture::inCalendarFile(const QString& id, const QString& property) const {
  QDirIterator files(AuthorizationManager::shared()->eventStore().calendarsFolder(), {id + ".ics"}, QDir::Files,
                     QDirIterator::Subdirectories);
  if (!files.hasNext()) return QStringLiteral("<none>");
  QString text = QString::fromUtf8(foundation::readFile(files.next()).data);
  text.replace("\r\n", "\n").replace("\n ", ""); // unfolds the content lines
  const QString prefix = property + u':';
  for (const QString& line : text.split(u'\n')) {
    if (!line.startsWith(prefix)) continue;
    QString value;
    for (qsizetype i = prefix.size(); i < line.size(); ++i) {
      if (line[i] != u'\\' || i + 1 == line.size()) {
        value += line[i];
        continue;
      }
      const QChar escaped = line[++i];
      value += escaped == u'n' || escaped == u'N' ? QChar(u'\n') : escaped;
    }
    return value;
  }
  return QStringLiteral("<none>");
}

bool ProjectsFixture::alertShows(const QString& message) const {
  return !host->presentations().empty() && host->text(message) != nullptr;
}

bool ProjectsFixture::loggedLineStarting(const QString& start) const {
  return std::ranges::any_of(log.lines(), [&](const QString& line) { return line.startsWith(start); });
}
