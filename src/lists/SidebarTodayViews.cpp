// The Today sidebar's views: the wide layout (Mac and tablet), the phone
// layout, the search row and results sheet, the date blocks and popovers,
// the add popover and the calendar row.
#include "lists/SidebarToday.h"

#include "lists/BuiltIf.h"

#include "lists/SearchResultsSidebarView.h"

#include "controls/Looks.h"
#include "foundation/Calendar.h"

using namespace ui;
using looks::blueSymbol;
using looks::rounded;

namespace {

std::optional<QString> selectedIdentifier(const std::optional<DiaryEntry>& entry) {
  return entry ? std::optional<QString>(entry->id) : std::nullopt;
}

// The results sheet's content as a view of its own, so that it follows the
// search state it reads.
struct SearchSheetContent {
  SidebarToday sidebar;
  Element body() const { return sidebar.searchResultsSheet(); }
};

// A plain button on a pill of the grouped background (or `background`).
Element box(Element label, std::function<void()> action, Color background = Color::systemGroupedBackground) {
  return looks::pill(Button(std::move(action), std::move(label)).buttonStyle(ButtonStyle::plain()),
                     background);
}

Element symbolAndText(const QString& symbol, const QString& text) {
  return HStack({blueSymbol(symbol), Text(text).foregroundColor(Color::blue).font(rounded(Font::body))});
}

Element dividerLine() {
  return Rectangle().fill(Color::gray.opacity(0.3)).frame(FixedFrame{.height = 1});
}

// A day step of the wide layout: the chevron on the gray pill over white.
Element dayStep(std::function<void()> action, const QString& chevron) {
  return looks::groupedPill(HStack(
      {Button(std::move(action), blueSymbol(chevron, Font::title2)).buttonStyle(ButtonStyle::plain())}));
}

// Buttons of the results sheet: a blue title on the gray pill.
Element sheetButton(const QString& title, std::function<void()> action) {
  return looks::groupedPill(
      Button(std::move(action), Text(title).foregroundColor(Color::blue)).buttonStyle(ButtonStyle::plain()));
}

} // namespace

Element SidebarToday::body() const {
  const auto view = *this;
  return VStack({builtIf(
                    isPhone(), [&] { return VStack({iPhoneView()}); }, [&] { return wideLayout(); })})
      .onChange<DisplayMode>(*displayMode, [view](const DisplayMode& mode) { view.displayModeChanged(mode); })
      .onChange<SortOrder>(*sortOrder, [view](const SortOrder& order) { view.sortOrderChanged(order); });
}

Element SidebarToday::wideLayout() const {
  const auto view = *this;
  const Element dateRow =
      HStack({dayStep([view] { view.previousDay(); }, "chevron.left").padding(Edge::leading),
              DateView(dayOfWeek(), dayNumber(), month()),
              dayStep([view] { view.nextDay(); }, "chevron.right").padding(Edge::trailing)})
          .padding(Edge::top, 5);
  const bool beforeToday =
      *displayedDate < foundation::Calendar::current().startOfDay(foundation::Date::now());
  const Element dateButton = box(symbolAndText("calendar", "Date"), [view] { view.showCalendar.set(true); })
                                 .popover(showCalendar.binding(), [view] { return view.datePopover(); });
  const Element todayButton =
      box(symbolAndText(beforeToday ? "arrow.uturn.forward" : "arrow.uturn.backward", "Today"),
          [view] { view.displayedDate.set(foundation::Date::now()); });
  const Element buttonRow = HStack({dateButton, If(!isShowingToday(), todayButton), addButton()});
  const Element header =
      VStack({searchPopoverView().sheet(searchSheetPresented(), [view] { return SearchSheetContent{view}; }),
              dateRow, If(!isPhone(), buttonRow), dividerLine()});
  return VStack({calendarChooserSheet(header), ScrollView(dayList()),
                 calendarRow().padding(Edge::top, 10).padding(Edge::bottom, 10)});
}

Element SidebarToday::iPhoneView() const {
  const auto view = *this;
  const Element headerRow =
      HStack({box(blueSymbol("plus.circle", Font::title3), [view] { view.add(AddKind::newOrvel); }), Spacer(),
              box(
                  blueSymbol("chevron.left", Font::subheadline), [view] { view.previousDay(); },
                  Color::systemGroupedBackground)
                  .background(Color::white),
              VStack({HStack({DateViewPhone(dayOfWeek(), dayNumber(), month())})}),
              box(blueSymbol("chevron.right", Font::subheadline), [view] { view.nextDay(); })
                  .background(Color::white),
              Spacer(), box(blueSymbol("calendar"), [view] { view.showCalendar.set(true); })});
  const Element header = VStack(
      {headerRow,
       searchPopoverView()
           .padding(Edge::top, -10)
           .sheet(searchSheetPresented(), [view] { return SearchSheetContent{view}; }),
       dividerLine()});
  return VStack({calendarChooserSheet(header), ScrollView(dayList())});
}

Binding<bool> SidebarToday::searchSheetPresented() const {
  const auto view = *this;
  return Binding<bool>([view] { return view.showingSearchResults.get(); },
                       [view](const bool& shown) {
                         // Every way of closing the sheet starts the next search afresh.
                         if (shown) view.showingSearchResults.set(true);
                         else view.resetSearch();
                       });
}

Element SidebarToday::calendarChooserSheet(Element header) const {
  const auto view = *this;
  return header.sheet(showingCalendarChooser, [view] {
    return CalendarChooserView{.selectedCalendars = view.selectedCalendars,
                               .onSelectionChange = [view] { view.fetchAllCalendarsAndSelectThem(); }};
  });
}

Element SidebarToday::searchPopoverView() const {
  const auto view = *this;
  const auto submit = [view] { view.submitSearch(); };
  return HStack({HStack({TextField("Search Orvels", searchText)
                             .foregroundColor(Color::black)
                             .font(rounded(Font::subheadline))
                             .onSubmit(submit),
                         Button(submit, SymbolImage("magnifyingglass").foregroundColor(Color::blue))
                             .buttonStyle(ButtonStyle::plain())})
                     .padding(5)
                     .background(Color::white)
                     .cornerRadius(15)})
      .padding(1)
      .background(Color::systemGroupedBackground)
      .cornerRadius(15);
}

Element SidebarToday::searchResultsSheet() const {
  const auto view = *this;
  Element content;
  switch (sheetState()) {
  case SheetState::loading:
    content = HStack({looks::logo(25, 9),
                      Text("Searching...").font(Font::headline).foregroundColor(Color::gray), ProgressView()})
                  .padding();
    break;
  case SheetState::empty:
    content = VStack({HStack({looks::logo(25, 9),
                              Text("No search results found. Try restarting your Orvel app if this persists")
                                  .font(Font::headline)
                                  .foregroundColor(Color::gray)})
                          .padding(),
                      HStack(VerticalAlignment::center, 20,
                             {sheetButton("Try Again?", [view] { view.performSearch(); }),
                              sheetButton("New Search", [view] {
                                view.showSearchPopover.set(true);
                                view.searchText.set(QString());
                              })})});
    break;
  case SheetState::newSearch:
    content = VStack({Spacer(), looks::logo(25, 9),
                      Text("New Search").font(Font::headline).foregroundColor(Color::gray),
                      searchPopoverView().defaultFocus().padding(), Spacer()});
    break;
  case SheetState::results:
    content = SearchResultsSidebarView{.searchResults = searchResults.binding(),
                                       .searchText = searchText,
                                       .selectedEntry = selectedEntry,
                                       .onSelect = [view](const DiaryEntry&) { view.resultChosen(); },
                                       .onClose = [view] { view.resetSearch(); }};
    break;
  }
  const bool offersNewSearch = !searchResults->empty() && !showSearchPopover.get();
  const Element bottomRow =
      HStack({Spacer(), If(offersNewSearch, sheetButton("New Search", [view] { view.startNewSearch(); })),
              box(Text("Close").foregroundColor(Color::blue).font(rounded(Font::body)), [view] { view.resetSearch(); })})
          .padding();
  return VStack({content, Spacer(), bottomRow})
      .frame(FixedFrame{.height = 800})
      .onAppear([view] { view.isSheetLoading.set(true); })
      .onChange<std::vector<DiaryEntry>>(
          *searchResults, [view](const std::vector<DiaryEntry>&) { view.isSheetLoading.set(false); })
      .environmentObject(appStateSearch.shared());
}

Element SidebarToday::dayList() const {
  const auto view = *this;
  const auto showMiddle = showMiddleColumn;
  return Element(DayDisclosureGroupToday{.selectedTab = selectedTab,
                                         .screenNumber = screenNumber,
                                         .done = done,
                                         .day = todaysDayGroup(),
                                         .selectedEntry = selectedEntry,
                                         .dayExpansionStates = dayExpansionStates.binding(),
                                         .photoChecker = photoChecker,
                                         .toggleMiddleColumn = [showMiddle] { showMiddle.set(true); },
                                         .showLeftColumn = showLeftColumn,
                                         .eventStore = eventStore,
                                         .authManager = authManager.shared(),
                                         .isNoteIcon = isNoteIcon,
                                         .isReminderOn = isReminderOn,
                                         .isPhotoOn = isPhotoOn,
                                         .isCalendarOn = isCalendarOn,
                                         .isFolderOn = isFolderOn,
                                         .isTextOn = isTextOn,
                                         .showReminder = showReminder,
                                         .isAiOn = isAiOn})
      .padding(Edge::trailing, 5)
      .onAppear([view] { view.isPhone() ? view.onPhoneDayListAppear() : view.onDayListAppear(); })
      .onDisappear([view] { view.onDayListDisappear(); })
      // Another entry chosen: edits of the open one (a title typed) leave the
      // sidebar as it is.
      .onChange<std::optional<QString>>(selectedEntry.part(selectedIdentifier),
                                        [view](const std::optional<QString>&) {
                                          view.selectedEntryChanged(view.selectedEntry.get());
                                        });
}

Element SidebarToday::addButton() const {
  const auto view = *this;
  const auto addRow = [view](const QString& symbol, const QString& text, AddKind kind) {
    return box(symbolAndText(symbol, text), [view, kind] { view.add(kind); }).background(Color::white);
  };
  return box(symbolAndText("plus.circle", "Add"), [view] { view.showAddButtons.set(true); })
      .popover(showAddButtons.binding(), [addRow] {
        return VStack({addRow("plus.circle", "New Orvel", AddKind::newOrvel),
                       addRow("checkmark.circle", "Reminder", AddKind::reminder),
                       addRow("calendar.badge.checkmark", "Event", AddKind::event)})
            .padding(5)
            .background(Color::white)
            .cornerRadius(15);
      });
}

Element SidebarToday::calendarRow() const {
  const auto chooser = showingCalendarChooser;
  return VStack({dividerLine(),
                 looks::pill(HStack({Button([chooser] { chooser.set(true); },
                                            HStack({blueSymbol("calendar"),
                                                    Text("Select Calendars").foregroundColor(Color::blue)}))
                                         .buttonStyle(ButtonStyle::plain())}),
                             chooser.get() ? Color::blue.opacity(0.2) : Color::systemGroupedBackground)
                     .padding(Edge::bottom)});
}

namespace {

Element closeRow(const Binding<bool>& showCalendar) {
  return box(Text("Close").foregroundColor(Color::blue), [showCalendar] { showCalendar.set(false); });
}

// A pick stores the date and closes the popover.
Binding<foundation::Date> pickedDate(const State<foundation::Date>& displayedDate, const State<bool>& showCalendar) {
  return Binding<foundation::Date>([displayedDate] { return displayedDate.get(); },
                                   [displayedDate, showCalendar](const foundation::Date& date) {
                                     displayedDate.set(date);
                                     showCalendar.set(false);
                                   });
}

} // namespace

Element SidebarToday::datePopover() const {
  return VStack({looks::logo(), Text("Select Date").font(rounded(Font::headline)),
                 HStack({Spacer(),
                         DatePicker("", pickedDate(displayedDate, showCalendar), DatePickerComponents::date,
                                    DatePickerStyle::graphical),
                         Spacer()}),
                 HStack({closeRow(showCalendar.binding())}), Spacer()})
      .padding()
      .frame(FlexibleFrame{.minWidth = 300});
}

Element SidebarToday::DateView(const QString& dayOfWeek, const QString& dayNumber, const QString& month) const {
  return VStack(
      {HStack(
           {Text(dayOfWeek)
                .font(rounded(Font::title3))
                .bold()
                .foregroundColor(Color::red)
                .padding(Edge::leading, -5),
            Text(month).font(rounded(Font::title3)).foregroundColor(Color::gray).padding(Edge::leading, -5)}),
       VStack({Text(dayNumber)
                   .font(Font::system(60, FontWeight::bold, FontDesign::rounded))
                   .foregroundColor(Color::black)})
           .frame(FlexibleFrame{.maxHeight = 60})
           .padding(Edge::top, -15)});
}

Element SidebarToday::DateViewPhone(const QString& dayOfWeek, const QString& dayNumber, const QString& month) const {
  const auto view = *this;
  return HStack(
      {Text(dayOfWeek).font(rounded(Font::title2)).bold().foregroundColor(Color::red),
       Text(month).font(rounded(Font::title2)).foregroundColor(Color::gray),
       Text(dayNumber)
           .font(rounded(Font::title2))
           .bold()
           .foregroundColor(Color::black)
           .popover(
               showCalendar.binding(),
               [view] {
                 return VStack({Text("Select Date")
                                    .font(rounded(Font::title3))
                                    .fontWeight(FontWeight::semibold)
                                    .padding(Edge::top)
                                    .padding(Edge::bottom, -15),
                                DatePicker("", pickedDate(view.displayedDate, view.showCalendar),
                                           DatePickerComponents::date, DatePickerStyle::graphical)
                                    .padding(),
                                closeRow(view.showCalendar.binding())})
                     .padding();
               },
               PopoverOptions{.detents = {PresentationDetent::medium, PresentationDetent::large}})});
}
