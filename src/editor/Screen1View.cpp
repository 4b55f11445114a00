// The new-entry screen: its "New Orvel" button, the two notifications, the
// sub-screens as sheets or popovers, "Close" and the leave rule.

#include "editor/Screen1View.h"

#include "appstate/NotificationNames.h"
#include "controls/Looks.h"

using namespace ui;

namespace {

const PresentationDetent sheetDetent = PresentationDetent::fraction(0.25);
const PresentationDetent popoverDetent = PresentationDetent::fraction(0.6);

// A sub-screen's content as a view of its own: evaluated on its sheet or
// popover, it follows what it reads there and sees that surface's idiom.
struct SubScreenContent {
  Screen1View screen;
  bool isEvent;
  bool isSheet;
  Element body() const { return screen.subScreenContent(isEvent, isSheet); }
};

} // namespace

// --- actions -------------------------------------------------------------------

void Screen1View::appear() const {
  selectedTopLevel.set(selectedFlavor.get() == Flavor::topic ? std::optional<QString>(QStringLiteral("Journal"))
                                                             : std::nullopt);
  showJournalChoices.set(false);
}

void Screen1View::newOrvel() const {
  showCategoryRowSide.set(true);
  newEntryAction();
  selectedCategory.set(std::nullopt);
  selectedProject.set(std::nullopt);
}

void Screen1View::newOrvelNotified() const {
  newOrvel();
  screenNumber.set(1);
}

void Screen1View::newEventNotified() const {
  showScreenEvent.set(true);
  newEntryAction();
  selectedCategory.set(std::nullopt);
  selectedProject.set(std::nullopt);
  screenNumber.set(1);
}

void Screen1View::closeEvent() const {
  showScreenEvent.set(false);
  screenNumber.set(1);
  closeScreen1.set(true);
}

void Screen1View::closeStart() const {
  showCategoryRowSide.set(false);
  screenNumber.set(1);
  closeScreen1.set(true);
}

void Screen1View::leave() const {
  const bool stays = closeScreen1.get();
  detailViewSheet.set(true);
  convertOrvel.set(false);
  done.set(false);
  screenNumber.set(stays ? 1 : 2);
  if (stays) closeScreen1.set(false);
  selectedTopLevel.set(std::nullopt);
  selectedCategory.set(std::nullopt);
  selectedSubcategory.set(std::nullopt);
  selectedSubSubcategory.set(std::nullopt);
}

// --- views ---------------------------------------------------------------------

Element Screen1View::mainContent() const {
  const Screen1View self = *this;
  const Element button =
      Button(
          [self] { self.newOrvel(); },
          HStack({SymbolImage(QStringLiteral("plus.circle")).foregroundColor(Color::blue).font(Font::title3),
                  Text("New Orvel").foregroundColor(Color::blue).font(looks::rounded(TextStyle::title3))}))
          .buttonStyle(ButtonStyle::plain())
          .padding(Edge::top, 5);
  return HStack({If(screenNumber.get() == 1 && !showChoices.get(), button.padding(5))})
      .onReceive<foundation::Notification>(notificationPublisher(NotificationName::triggerNewOrvel),
                                           [self](const foundation::Notification&) { self.newOrvelNotified(); })
      .onReceive<foundation::Notification>(notificationPublisher(NotificationName::triggerNewEvent),
                                           [self](const foundation::Notification&) { self.newEventNotified(); });
}

Element Screen1View::titleBlock(const QString& title) const {
  return VStack({looks::logo(), Text(title).font(looks::rounded(TextStyle::headline))});
}

Element Screen1View::subScreenContent(bool isEvent, bool isSheet) const {
  const Screen1View self = *this;
  const Font closeFont = isSheet ? looks::rounded(TextStyle::subheadline) : Font::subheadline;
  const Element close = Button([self, isEvent] { isEvent ? self.closeEvent() : self.closeStart(); },
                               Text("Close").foregroundColor(Color::blue).font(closeFont))
                            .buttonStyle(ButtonStyle::plain());
  Element content;
  if (isEvent) {
    const Element title = titleBlock(QStringLiteral("Add Event"));
    content = isSheet ? VStack({title.padding(verticalEdges), screenEvent()})
                      : VStack({title.padding(verticalEdges, 10), ScrollView(screenEvent())});
  } else {
    content = VStack({titleBlock(QStringLiteral("Start New Orvel")).padding(verticalEdges, 10).padding(Edge::top, -40),
                      ScrollView(VStack({HStack({screen0()})}))});
  }
  Element subScreen = VStack({HStack({Spacer(), close}), content})
                          .padding(5)
                          .background(Color::systemGroupedBackground)
                          .background(Color::white)
                          .clipShape(Shape{ShapeKind::roundedRectangle, 15});
  if (isEvent)
    subScreen = subScreen
                    .onChange<foundation::Date>(eventStartDate.get(),
                                                [self](const foundation::Date& start) { self.startChanged(start); })
                    .onChange<std::optional<int>>(selectedDuration.get(), [self](const std::optional<int>& minutes) {
                      self.durationChosen(minutes);
                    });
  const PresentationDetent opening = isSheet ? sheetDetent : popoverDetent;
  return subScreen.onAppear([self, opening] { self.selectedDetent.set(opening); }).onDisappear([self] { self.leave(); });
}

// An empty anchor that presents the sub-screen while its flag is true: a
// popover on a phone or tablet, a sheet elsewhere.
Element Screen1View::subScreen(bool isEvent) const {
  const Screen1View self = *this;
  const Binding<bool> presented = isEvent ? showScreenEvent.binding() : showCategoryRowSide;
  const Element anchor = Element(Color::clear).frame(FixedFrame{.width = 0, .height = 0});
  const Idiom idiom = environment().idiom;
  Element presenting;
  if (idiom == Idiom::phone || idiom == Idiom::pad) {
    presenting = anchor.popover(
        presented, [self, isEvent] { return Element(SubScreenContent{self, isEvent, false}); },
        PopoverOptions{.detents = {popoverDetent, PresentationDetent::medium}, .selection = selectedDetent.binding()});
  } else {
    presenting = anchor.sheet(
        presented, [self, isEvent] { return Element(SubScreenContent{self, isEvent, true}); },
        SheetOptions{.detents = {sheetDetent, PresentationDetent::medium},
                     .selection = selectedDetent.binding(),
                     .interactiveDismissDisabled = true});
  }
  return presenting.padding(Edge::bottom, -10);
}

Element Screen1View::body() const {
  const Screen1View self = *this;
  return HStack({VStack(HorizontalAlignment::leading, {mainContent(), subScreen(true), subScreen(false)})
                     .padding(5)
                     .background(Color::systemGroupedBackground)
                     .background(Color::white)
                     .cornerRadius(15)
                     .padding(Edge::bottom)})
      .onAppear([self] { self.appear(); });
}
