#pragma once
// The new-entry screen on the editor's first screen: the "New Orvel" button
// and two sub-screens, "Start New Orvel" (the title, the flavour buttons and
// the topic or project chooser) and "Add Event" (title, start, end and
// duration of a calendar event). A sub-screen is a sheet on the Mac and a
// popover on a phone or tablet. "triggerNewOrvel" and "triggerNewEvent" open
// them while the screen is shown.
//
// Nearly every value belongs to the editor and arrives as a binding; the
// screen owns the presentation state, the journal-choices flag, the flavour,
// the event's start, end and duration, and a bookmark model. Whenever a
// sub-screen's content goes (Close, a completed choice, the editor leaving
// its first screen, a dismissal by the system) the leave rule decides the
// editor's screen: 1 after "Close", 2 otherwise, with the topic path emptied.

#include "browser/BrowserViewModel.h"
#include "browser/Website.h"
#include "entrytext/TopicBlock.h"
#include "foundation/Date.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <optional>

// The duration menu's label for `minutes`: "2 hours", "1 hour", else "<n> min".
QString durationLabel(int minutes);
// The menu's choices in minutes, in menu order.
const std::vector<int>& durationChoices();
// `start` plus `minutes` in the current calendar; `start` itself when the
// calendar gives no date.
foundation::Date eventEnd(foundation::Date start, int minutes);

struct Screen1View {
  using Flavor = EntryFlavor;

  ui::State<ui::PresentationDetent> selectedDetent{ui::PresentationDetent::fraction(0.25)};
  ui::Binding<QString> text;
  ui::Binding<int> screenNumber;
  ui::Binding<bool> showChoices;
  ui::Binding<bool> showCategoryRowSide; // presents the start sub-screen
  ui::Binding<bool> convertOrvel;
  ui::Binding<bool> detailViewSheet;
  ui::Binding<bool> done;
  ui::Binding<std::optional<QString>> selectedTopLevel;
  ui::Binding<std::optional<QString>> selectedCategory;
  ui::Binding<std::optional<QString>> selectedSubcategory;
  ui::Binding<std::optional<QString>> selectedSubSubcategory;
  ui::Binding<bool> showCategoryRow;
  ui::Binding<bool> isProjectSelected;
  ui::Binding<QStringList> projectTags;
  ui::Binding<QStringList> subprojectTags;
  ui::Binding<QStringList> subSubprojectTags;
  ui::Binding<std::optional<QString>> selectedProject;
  ui::Binding<std::optional<QString>> selectedSubproject;
  ui::Binding<std::optional<QString>> selectedSubSubproject;
  ui::Binding<QString> projectTitle;
  ui::Binding<QString> subprojectTitle;
  ui::Binding<QString> subsubprojectTitle;
  ui::Binding<QString> extractedReferences;
  ui::Binding<bool> showWebPage;
  ui::Binding<QString> newBookmarkURL;
  std::function<void()> newEntryAction;
  std::function<void()> SaveorUpdate;
  // Puts a picked bookmark's page line in the entry and saves it.
  std::function<void(const QString& address)> addWebPage;
  ui::Binding<bool> closeScreen1; // "Close" keeps the editor on its first screen
  ui::Binding<DiaryEntry> entry;
  ui::State<bool> showJournalChoices{true};
  ui::State<Flavor> selectedFlavor{Flavor::topic};
  std::function<void()> onSelectionComplete;
  ui::State<bool> showScreenEvent{false}; // presents the event sub-screen
  ui::State<foundation::Date> eventStartDate{foundation::Date::now()};
  ui::State<foundation::Date> eventEndDate{foundation::Date::now().addingTimeInterval(900)};
  ui::State<std::optional<int>> selectedDuration{};
  ui::StateObject<BrowserViewModel> browserViewModel{[] { return BrowserViewModel::make(); }};

  ui::Element body() const;

  // The start choices and the event form.
  ui::Element screen0() const;
  ui::Element screenEvent() const;
  ui::Element buttonContent(const QString& imageName, const QString& text, bool isSelected) const;
  ui::Element TopicPick() const;
  ui::Element ProjectPick() const;

  // --- actions ----------------------------------------------------------------
  void appear() const;
  void newOrvel() const;
  void newOrvelNotified() const;
  void newEventNotified() const;
  void closeEvent() const;
  void closeStart() const;
  void leave() const;
  void durationChosen(const std::optional<int>& minutes) const;
  void startChanged(const foundation::Date& start) const;
  void doneWithEvent() const;
  // A bookmark picked in the topic chooser; with a category selected the
  // editor's web-page panel opens a second later.
  void bookmarkSelected(const Website& site, bool opensPanel) const;

  // What a sub-screen shows: its "Close" row, its title and its form.
  ui::Element subScreenContent(bool isEvent, bool isSheet) const;

private:
  ui::Element mainContent() const;
  ui::Element subScreen(bool isEvent) const;
  ui::Element titleBlock(const QString& title) const;
  ui::Element titleRow(const QString& placeholder) const;
  ui::Element timeRow() const;
  ui::Element flavorButton(const QString& title, const QString& symbol, Flavor flavor) const;
  ui::Element topicChooser(bool opensPanel) const;
};
