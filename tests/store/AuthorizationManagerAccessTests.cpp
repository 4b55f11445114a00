#include "JournalStoreFixture.h"

#include "photos/PhotoLibrary.h"

#include <QDesktopServices>
#include <QUrl>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;

namespace {

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "open"); }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  QList<QUrl> opened;
public slots:
  void open(const QUrl& url) { opened << url; }
};

class AccessTest : public JournalStoreFixture {
protected:
  ~AccessTest() override { photos::PhotoLibrary::shared().injectAuthorization(std::nullopt); }
};

TEST_F(AccessTest, AFirstStartAsksForEachKindAndPublishesTheAnswers) {
  using photos::AuthorizationStatus;
  photos::PhotoLibrary::shared().injectAuthorization(AuthorizationStatus::notDetermined,
                                                     AuthorizationStatus::limited);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event,
                                                  eventkit::AuthorizationStatus::notDetermined,
                                                  eventkit::AuthorizationStatus::fullAccess);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder,
                                                  eventkit::AuthorizationStatus::notDetermined,
                                                  eventkit::AuthorizationStatus::denied);
  manager->checkAndRequestAccess();
  // Nothing is published within the caller's turn of the main queue.
  EXPECT_FALSE(manager->isCalendarAccessGranted.get());
  clock.runUntilIdle();
  EXPECT_TRUE(manager->isPhotoLibraryAuthorized.get());
  EXPECT_TRUE(manager->isCalendarAccessGranted.get());
  EXPECT_FALSE(manager->isRemindersAccessGranted.get());
}

TEST_F(AccessTest, OnlyFullAccessCountsForEvents) {
  for (const auto status :
       {AuthorizationStatus::writeOnly, AuthorizationStatus::denied, AuthorizationStatus::restricted}) {
    manager->isCalendarAccessGranted = true;
    eventkit::EventStore::injectAuthorizationStatus(EntityType::event, status);
    manager->checkCalendarAuthorizationStatus();
    clock.runUntilIdle();
    EXPECT_FALSE(manager->isCalendarAccessGranted.get()) << static_cast<int>(status);
  }
}

TEST_F(AccessTest, RequestAccessTrustsAKnownGrantWithoutAskingAgain) {
  grantAccess();
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::denied);
  std::optional<bool> answer;
  manager->requestAccess([&](bool granted, std::optional<foundation::Error>) { answer = granted; });
  EXPECT_EQ(answer, true); // synchronously

  auto fresh = std::make_shared<AuthorizationManager>();
  answer.reset();
  fresh->requestAccess([&](bool granted, std::optional<foundation::Error>) { answer = granted; });
  EXPECT_FALSE(answer.has_value());
  clock.runUntilIdle();
  EXPECT_EQ(answer, false);
  EXPECT_FALSE(fresh->isCalendarAccessGranted.get());
}

TEST_F(AccessTest, PhotoVerificationCountsLimitedAccessAsGranted) {
  using photos::AuthorizationStatus;
  struct Case {
    AuthorizationStatus status;
    bool granted;
  };
  for (const Case c : {Case{AuthorizationStatus::limited, true}, Case{AuthorizationStatus::authorized, true},
                       Case{AuthorizationStatus::denied, false}}) {
    photos::PhotoLibrary::shared().injectAuthorization(c.status, c.status);
    std::optional<bool> answer;
    manager->verifyPhotoLibraryAuthorization([&](bool granted) { answer = granted; });
    clock.runUntilIdle();
    EXPECT_EQ(answer, c.granted) << static_cast<int>(c.status);
    manager->checkPhotoLibraryAuthorizationStatus();
    clock.runUntilIdle();
    EXPECT_EQ(manager->isPhotoLibraryAuthorized.get(), c.granted);
  }
}

TEST_F(AccessTest, ADeniedPhotoLibraryRequestOpensTheSettingsInstead) {
  using photos::AuthorizationStatus;
  photos::PhotoLibrary::shared().injectAuthorization(AuthorizationStatus::denied,
                                                     AuthorizationStatus::denied);
  UrlCatcher desktop;
  manager->isPhotoLibraryAuthorized = true;
  manager->requestPhotoLibraryAuthorization();
  clock.runUntilIdle();
  EXPECT_EQ(desktop.opened.size(), 1);
  EXPECT_TRUE(manager->isPhotoLibraryAuthorized.get()); // unchanged

  photos::PhotoLibrary::shared().injectAuthorization(AuthorizationStatus::restricted,
                                                     AuthorizationStatus::restricted);
  manager->requestPhotoLibraryAuthorization();
  clock.runUntilIdle();
  EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(AccessTest, ResetForgetsAccessEntriesAndCachedColours) {
  grantAccess();
  const auto event = addEvent("Run", berlin(2025, 12, 30, 8), 3600);
  ASSERT_TRUE(fetchYear().ok());
  const QColor first = manager->getAssociatedColor(event->eventIdentifier());

  eventkit::Calendar calendar = *writer.defaultCalendarForNewEvents();
  calendar.color = QColor(10, 20, 30);
  ASSERT_TRUE(writer.saveCalendar(calendar, true).ok());
  EXPECT_EQ(manager->getAssociatedColor(event->eventIdentifier()), first); // cached

  clock.advance(60);
  manager->reset();
  EXPECT_EQ(manager->startDate, foundation::Date::now());
  EXPECT_EQ(manager->getAssociatedColor(event->eventIdentifier()), QColor(10, 20, 30));
  clock.runUntilIdle();
  EXPECT_TRUE(manager->entries.get().empty());
  EXPECT_FALSE(manager->isCalendarAccessGranted.get() || manager->isRemindersAccessGranted.get() ||
               manager->isPhotoLibraryAuthorized.get());
}

} // namespace

#include "AuthorizationManagerAccessTests.moc"
