/*
 * Mounts the Today sidebar over the fixture's models and records what it posts. The constructor
 * sets the clock and subscribes to three notifications, whose names land in `posted`. mount()
 * requests calendar access, lets the clock run idle, then builds the host around Root, whose body
 * asks sidebarValue() for a new sidebar whenever it is evaluated. The creator, the search state
 * and `initialEntries` are shared by these values, so they outlive a rebuild, and whatever a test
 * wants seen on appearing must be set before mount().
 */
#include "SidebarFixture.h"

#include "appstate/NotificationNames.h"
#include "lists/EntryView.h"

using namespace ui;

SidebarFixture::SidebarFixture() {
  clock.setNow(berlin(2026, 3, 5, 10));
  for (const QString& name :
       {NotificationName::triggerNewOrvel, NotificationName::triggerNewReminder, NotificationName::triggerNewEvent})
    observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        name, [this, name](const foundation::Notification&) { posted << name; }));
}

SidebarFixture::~SidebarFixture() {
  // The tree goes first, while the injected access statuses and the observers are still in place.
  host.reset();
  eventkit::EventStore::clearInjectedAuthorizationStatuses();
}

SidebarToday SidebarFixture::sidebarValue() const {
  return sidebarBoundTo(creator, {search, std::make_shared<SharedViewModel>(), photoChecker, eventStore},
                        initialEntries);
}

namespace {
// Builds a new sidebar value at each of its redraws, as the main screen does.
struct Root {
  std::function<SidebarToday()> make;
  std::shared_ptr<SidebarCreator> creator;
  Element body() const {
    (void)creator->rebuilds.get();
    return If(creator->shown.get(), make());
  }
};
} // namespace

void SidebarFixture::mount(Idiom idiom, QSizeF size) {
  // The main screen checks the shared store's access when it appears.
  AuthorizationManager::shared()->checkAndRequestAccess();
  clock.runUntilIdle();
  host = std::make_unique<TestHost>(Element(Root{.make = [this] { return sidebarValue(); }, .creator = creator})
                                        .environmentObject(search)
                                        .environmentObject(appStatePhoto)
                                        .environmentObject(deleteTriggered),
                                    TestHost::Options{.size = size, .idiom = idiom});
  host->settle();
}

QStringList SidebarFixture::cardTitles() const {
  QStringList titles;
  // The filter compares exact types, which is what makes the static_cast below valid.
  for (const Node* node : host->tree().all([](const Node& n) { return n.primitive().type() == typeid(EntryView); }))
    titles << static_cast<const detail::ViewPrimitive<EntryView>&>(node->primitive()).view().state.entry.get().eventName;
  return titles;
}
