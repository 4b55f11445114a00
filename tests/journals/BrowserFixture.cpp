#include "BrowserFixture.h"

#include "journals/EntryViewTopics.h"

#include "CalendarFiles.h"
#include "SavedEntry.h"

#include "foundation/MainQueue.h"

#include <functional>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;

BrowserFixture::BrowserFixture() {
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::fullAccess);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::fullAccess);
  AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
  AuthorizationManager::shared()->checkRemindersAuthorizationStatus();
  clock.runUntilIdle();
}

BrowserFixture::~BrowserFixture() {
  host.reset();
  foundation::Background::waitForIdle();
  AuthorizationManager::shared()->entries.set({});
  eventkit::EventStore::clearInjectedAuthorizationStatuses();
}

void BrowserFixture::mount(ui::Idiom idiom, QSizeF size) {
  auto c = creator;
  TopicsView view{.selectedTab = ui::bind(c, &BrowserCreator::selectedTab),
                  .screenNumber = ui::bind(c, &BrowserCreator::screenNumber),
                  .done = ui::bind(c, &BrowserCreator::done),
                  .selectedEntry = ui::bind(c, &BrowserCreator::selectedEntry),
                  .photoChecker = photoChecker,
                  .eventStore = eventStore,
                  .isNoteIcon = ui::bind(c, &BrowserCreator::isNoteIcon),
                  .isReminderOn = ui::bind(c, &BrowserCreator::isReminderOn),
                  .isPhotoOn = ui::bind(c, &BrowserCreator::unread),
                  .isCalendarOn = ui::bind(c, &BrowserCreator::unread),
                  .isFolderOn = ui::bind(c, &BrowserCreator::unread),
                  .isTextOn = ui::bind(c, &BrowserCreator::unread),
                  .showReminder = ui::bind(c, &BrowserCreator::showReminder)};
  host = std::make_unique<ui::TestHost>(
      ui::Element(view).environmentObject(appStatePhoto).environmentObject(deleteTriggered),
      ui::TestHost::Options{.size = size, .idiom = idiom});
  host->settle();
}

DiaryEntry BrowserFixture::entry(const QString& id, double daysAgo, const QString& text) const {
  return DiaryEntry{.id = id,
                    .date = clock.now().addingTimeInterval(-daysAgo * 86400),
                    .text = text,
                    .eventName = id,
                    .associatedColor = QColor(Qt::blue)};
}

void BrowserFixture::setStoreEntries(std::vector<DiaryEntry> entries) {
  AuthorizationManager::shared()->entries.set(std::move(entries));
}

namespace {

void visit(ui::Node& node, const std::function<void(ui::Node&)>& action) {
  action(node);
  for (const auto& child : node.children()) visit(*child, action);
}

} // namespace

QStringList BrowserFixture::groupNames() const {
  QStringList names;
  for (ui::Node* box : host->tree().all([](const ui::Node& node) { return node.key().startsWith(u"group:"); }))
    names.append(box->key().mid(6));
  return names;
}

std::vector<ui::Node*> BrowserFixture::cardsOf(const QString& group) const {
  std::vector<ui::Node*> cards;
  ui::Node* box = host->tree().identity("group:" + group);
  if (!box) return cards;
  visit(*box, [&](ui::Node& node) {
    if (node.primitive().type() == typeid(EntryViewTopics)) cards.push_back(&node);
  });
  return cards;
}

const EntryViewTopics& BrowserFixture::cardView(const ui::Node* card) {
  return static_cast<const ui::detail::ViewPrimitive<EntryViewTopics>&>(card->primitive()).view();
}

QRectF BrowserFixture::columnFrame(const ui::Node* card) {
  QRectF found;
  visit(const_cast<ui::Node&>(*card), [&](ui::Node& node) {
    if (found.isNull() && node.frame().width() == 250) found = node.frame();
  });
  return found;
}

DiaryEntry BrowserFixture::savedEvent(const QString& notes, const QString& title, double hoursAgo) {
  const DiaryEntry saved = testsupport::savedThroughSharedStore(
      clock, DiaryEntry{.id = "new", .date = clock.now().addingTimeInterval(-hoursAgo * 3600), .text = notes,
                        .eventName = title});
  fetchStore();
  return saved;
}

DiaryEntry BrowserFixture::savedReminder(const QString& title, const QString& notes, double hoursAgo) {
  auto reminder = eventkit::Reminder::reminderWithEventStore(*eventStore);
  reminder->calendar = eventStore->defaultCalendarForNewReminders();
  reminder->title = title;
  reminder->notes = notes;
  const foundation::Date due = clock.now().addingTimeInterval(-hoursAgo * 3600);
  reminder->dueDateComponents = foundation::Calendar::current().dateComponents(
      {foundation::Calendar::Component::year, foundation::Calendar::Component::month,
       foundation::Calendar::Component::day, foundation::Calendar::Component::hour,
       foundation::Calendar::Component::minute},
      due);
  EXPECT_TRUE(eventStore->saveReminder(reminder, true).ok());
  fetchStore();
  for (const DiaryEntry& entry : AuthorizationManager::shared()->entries.get())
    if (entry.id == reminder->calendarItemIdentifier()) return entry;
  ADD_FAILURE() << "the store did not list the reminder";
  return {};
}

void BrowserFixture::fetchStore() {
  AuthorizationManager::shared()->fetchEntriesAndUpdate();
  clock.runUntilIdle();
}

QString BrowserFixture::fileOf(const QString& uid) const { return icsFileOf(*eventStore, uid); }
