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
  host.reset();
  eventkit::EventStore::clearInjectedAuthorizationStatuses();
}

SidebarToday SidebarFixture::sidebarValue() const {
  const auto c = creator;
  const auto flag = bind(c, &SidebarCreator::flag);
  return SidebarToday{.isNoteIcon = bind(c, &SidebarCreator::isNoteIcon),
                      .isSheetLoading = bind(search, &AppStateSidebars::isSheetLoading),
                      .selectedTab = bind(c, &SidebarCreator::selectedTab),
                      .screenNumber = bind(c, &SidebarCreator::screenNumber),
                      .done = bind(c, &SidebarCreator::done),
                      .newEntryAction = [] {},
                      .showCategoryRow = flag,
                      .showCategoryRowSide = flag,
                      .isAiOn = bind(c, &SidebarCreator::isAiOn),
                      .selectedCalendars = bind(c, &SidebarCreator::selectedCalendars),
                      .showingCalendarChooser = bind(c, &SidebarCreator::showingCalendarChooser),
                      .sharedViewModel = std::make_shared<SharedViewModel>(),
                      .selectedEntry = bind(c, &SidebarCreator::selectedEntry),
                      .entries = initialEntries,
                      .showMiddleColumn = bind(c, &SidebarCreator::showMiddleColumn),
                      .showLeftColumn = bind(c, &SidebarCreator::showLeftColumn),
                      .photoChecker = photoChecker,
                      .toggleMiddleColumn = [] {},
                      .eventStore = eventStore,
                      .isReminderOn = flag,
                      .isPhotoOn = flag,
                      .isFolderOn = flag,
                      .isCalendarOn = flag,
                      .isTextOn = flag,
                      .showReminder = bind(c, &SidebarCreator::showReminder),
                      .showingSearchResults = bind(search, &AppStateSidebars::showingSearchResults),
                      .showSearchPopover = bind(search, &AppStateSidebars::showSearchPopover),
                      .pickerSelection = bind(c, &SidebarCreator::pickerSelection),
                      .searchText = bind(search, &AppStateSidebars::searchText)};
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
  for (const Node* node : host->tree().all([](const Node& n) { return n.primitive().type() == typeid(EntryView); }))
    titles << static_cast<const detail::ViewPrimitive<EntryView>&>(node->primitive()).view().entry.get().eventName;
  return titles;
}
