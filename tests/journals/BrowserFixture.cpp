#include "BrowserFixture.h"

#include "lists/EntryView.h"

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
    if (node.primitive().type() == typeid(EntryView)) cards.push_back(&node);
  });
  return cards;
}
