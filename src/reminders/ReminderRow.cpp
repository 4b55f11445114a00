#include "reminders/ReminderRow.h"

#include "controls/Looks.h"
#include "foundation/Calendar.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"

#include <QDateTime>

using namespace ui;
using eventkit::ReminderPtr;
using foundation::Date;
using foundation::logLine;
using looks::rounded;

namespace {

const QString placeholderTitle = QStringLiteral("Enter title");
const QString notFoundLine = QStringLiteral("Error: Reminder not found in the event store.");

// The date as the log describes it, in UTC.
QString describe(Date date) {
  return date.toQDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
}

// A time slot's chip.
Element createTimeButton(const QString& label) {
  return looks::pill(
      HStack(VerticalAlignment::center,
             {looks::blueSymbol("clock"), Text(label).font(rounded()).foregroundColor(Color::blue)}),
      Color::blue.opacity(0.2));
}

} // namespace

namespace {

// The date of due-date components; none without a day.
std::optional<Date> dateOf(const std::optional<foundation::DateComponents>& components) {
  if (!components || !components->year || !components->month || !components->day) return std::nullopt;
  return foundation::Calendar::current().date(*components);
}

} // namespace

std::optional<Date> ReminderRow::dueDateOf(const eventkit::Reminder& reminder) {
  return dateOf(reminder.dueDateComponents);
}

foundation::DateComponents ReminderRow::dueDateComponents(Date date) {
  using C = foundation::Calendar::Component;
  return foundation::Calendar::current().dateComponents({C::year, C::month, C::day, C::hour, C::minute}, date);
}

foundation::DateComponents ReminderRow::dayComponents(Date date) {
  using C = foundation::Calendar::Component;
  return foundation::Calendar::current().dateComponents({C::year, C::month, C::day}, date);
}

ReminderPtr ReminderRow::liveReminder() const {
  auto live = std::dynamic_pointer_cast<eventkit::Reminder>(
      given_.eventStore->calendarItemWithIdentifier(given_.reminder->calendarItemIdentifier()));
  if (!live) report(notFoundLine);
  return live;
}

void ReminderRow::report(const QString& line) const {
  logLine(line);
  state_.failure.set(line);
}

void ReminderRow::appear() const {
  given_.isLoadingAgain.set(false);
  const auto due = dueDateOf(*given_.reminder);
  state_.hadInitialDueDate.set(due.has_value());
  state_.editedDueDate.set(due);
  state_.dueDate.set(due);
  if (due) logLine("onAppear - Initial Date Set: ", describe(*due));
  else logLine("onAppear - No Initial Date");
  const ReminderRow self = *this;
  *state_.titleKeeper = [self](EntrySwitch::Answer answer) { self.keepTypedTitle(std::move(answer)); };
  EntrySwitch::shared()->attachRow(state_.titleKeeper.shared());
}

void ReminderRow::disappear() const { *state_.titleKeeper = {}; }

void ReminderRow::followStoredDueDate(const std::optional<foundation::DateComponents>& components) const {
  const auto due = dateOf(components);
  state_.editedDueDate.set(due);
  state_.dueDate.set(due);
}

void ReminderRow::followStoredTitle(const QString& title) const {
  if (state_.isTextFieldFocused.get() || state_.editedTitleTextField.get() != state_.savedTitle.get()) return;
  state_.editedTitleTextField.set(title);
  state_.savedTitle.set(title);
}

void ReminderRow::keepTypedTitle(EntrySwitch::Answer answer) const {
  const QString typed = state_.editedTitleTextField.get();
  if (typed != state_.savedTitle.get()) {
    const QString title = typed.isEmpty() ? placeholderTitle : typed;
    const ReminderPtr live = liveReminder();
    if (live && live->title != title) {
      live->title = title;
      const auto saved = given_.eventStore->saveReminder(live, true);
      if (saved) logLine("Reminder saved successfully.");
      else report("Error saving reminder: " + saved.error().localizedDescription());
    }
    if (live) state_.savedTitle.set(typed);
  }
  answer(true);
}

void ReminderRow::appearTitleEditor() const {
  const auto state = state_;
  const ReminderPtr reminder = given_.reminder;
  foundation::MainQueue::async([state, reminder] {
    state.editedTitleTextField.set(reminder->title);
    state.savedTitle.set(reminder->title);
  });
  if (state_.editedTitleTextField.get() == placeholderTitle) state_.isTextFieldFocused.set(true);
}

void ReminderRow::tapTitle() const {
  if (state_.editedTitleTextField.get() == placeholderTitle) state_.editedTitleTextField.set(QString());
  state_.isTextFieldFocused.set(true);
}

void ReminderRow::commitTitle() const {
  const ReminderPtr live = liveReminder();
  if (!live) return;
  if (state_.editedTitleTextField.get().isEmpty()) state_.editedTitleTextField.set(placeholderTitle);
  const ReminderRow self = *this;
  foundation::MainQueue::async([self, live] {
    live->title = self.state_.editedTitleTextField.get();
    self.state_.savedTitle.set(live->title);
    self.saveReminder(live);
    if (self.given_.variant.commit == Variant::Commit::clearsFocusThenFetchesLists) {
      self.state_.isTextFieldFocused.set(false);
      if (self.given_.fetchReminderLists) self.given_.fetchReminderLists();
    }
  });
  if (given_.variant.commit == Variant::Commit::clearsFocusAtOnce) state_.isTextFieldFocused.set(false);
}

void ReminderRow::completeOnTap() const {
  const ReminderPtr live = liveReminder();
  if (!live) return;
  live->isCompleted = true;
  const auto saved = given_.eventStore->saveReminder(live, true);
  if (!saved) {
    live->isCompleted = false;
    report("Error updating reminder: " + saved.error().localizedDescription());
    return;
  }
  fetchAndRefreshReminders();
}

void ReminderRow::selectPresetDate(DatePreset preset) const {
  state_.selectedDatePreset.set(preset);
  state_.editedDueDate.set(rowDateForPreset(preset, state_.editedDueDate.get(), Date::now()));
}

void ReminderRow::selectSuggestedTime(const QString& time) const {
  if (const auto date =
          rowDateForTime(time, state_.editedDueDate.get(), state_.selectedDatePreset.get(), Date::now()))
    state_.editedDueDate.set(*date);
}

void ReminderRow::finalizeSelection() const {
  if (!state_.hadInitialDueDate.get()) given_.authorizationManager->checkAndRequestAccess();
  state_.showDatePicker.set(false);
}

void ReminderRow::prefillToday() const {
  const auto edited = state_.editedDueDate.get();
  const Date now = Date::now();
  if (!edited || *edited < foundation::Calendar::current().startOfDay(now)) selectPresetDate(DatePreset::today);
}

void ReminderRow::choosePreset(DatePreset preset) const {
  selectPresetDate(preset);
  writeDueDate(state_.editedDueDate.get(), DueForm::keepsDateOnly);
}

void ReminderRow::chooseTime(const QString& time) const {
  const ReminderRow self = *this;
  foundation::MainQueue::async([self, time] {
    self.selectSuggestedTime(time);
    self.finalizeSelection();
    self.saveDate();
  });
}

void ReminderRow::pickCustomDate(Date date) const {
  state_.editedDueDate.set(date);
  writeDueDate(date);
}

void ReminderRow::writeDueDate(std::optional<Date> date, DueForm form) const {
  const ReminderPtr live = liveReminder();
  if (!live) return;
  const bool dateOnly = form == DueForm::keepsDateOnly && live->dueDateComponents && !live->dueDateComponents->hour;
  std::optional<foundation::DateComponents> components;
  if (date) components = dateOnly ? dayComponents(*date) : dueDateComponents(*date);
  if (live->dueDateComponents == components) return;
  live->dueDateComponents = components;
  const auto saved = given_.eventStore->saveReminder(live, true);
  if (!saved) {
    report((date ? "Error saving reminder: " : "Error clearing reminder due date: ") +
           saved.error().localizedDescription());
    return;
  }
  state_.dueDate.set(date);
  logLine(date ? "Reminder updated successfully." : "Reminder due date cleared successfully.");
}

bool ReminderRow::belongsToStore(const eventkit::Reminder& reminder) const {
  if (!reminder.calendar) return false;
  for (const eventkit::Calendar& list : given_.eventStore->calendarsForEntityType(eventkit::EntityType::reminder))
    if (list.calendarIdentifier == reminder.calendar->calendarIdentifier) return true;
  return false;
}

void ReminderRow::saveDate() const {
  const ReminderPtr live = liveReminder();
  if (!live) return;
  const bool checked = given_.variant.dateSave == Variant::DateSave::checksOwnership;
  if (checked && !belongsToStore(*live)) {
    report(QStringLiteral("Error: Reminder does not belong to the current event store."));
    return;
  }
  const Date date = state_.editedDueDate.get().value_or(Date::now());
  const foundation::DateComponents components = dueDateComponents(date);
  if (live->dueDateComponents != components) {
    live->dueDateComponents = components;
    const auto saved = given_.eventStore->saveReminder(live, true);
    if (!saved) {
      report("Error updating reminder: " + saved.error().localizedDescription());
      state_.showDatePicker.set(false);
      return;
    }
    if (checked) {
      logLine("Reminder updated successfully.");
    } else {
      fetchAndRefreshReminders();
      logLine("Reminder saved successfully.");
    }
  }
  state_.dueDate.set(date);
  state_.showDatePicker.set(false);
}

void ReminderRow::clearDate() const {
  state_.editedDueDate.set(std::nullopt);
  const ReminderPtr live = liveReminder();
  if (!live) return;
  if (live->dueDateComponents) {
    live->dueDateComponents = std::nullopt;
    const auto saved = given_.eventStore->saveReminder(live, true);
    if (!saved) {
      report("Error updating reminder: " + saved.error().localizedDescription());
      state_.showDatePicker.set(false);
      return;
    }
    fetchAndRefreshReminders();
    logLine("Reminder due date cleared successfully.");
  }
  state_.dueDate.set(std::nullopt);
  state_.showDatePicker.set(false);
}

void ReminderRow::saveReminder(const ReminderPtr& reminder) const {
  if (!reminder->calendar) {
    report(QStringLiteral("Error: Reminder does not have a valid calendar."));
    return;
  }
  const QString identifier = reminder->calendar->calendarIdentifier;
  if (!currentReminderList(*given_.eventStore, identifier)) {
    report("Error: Calendar with identifier " + identifier + " does not exist.");
    return;
  }
  const ReminderRow self = *this;
  foundation::MainQueue::async([self, reminder] {
    const auto saved = self.given_.eventStore->saveReminder(reminder, true);
    if (!saved) {
      self.report("Error saving reminder: " + saved.error().localizedDescription());
      return;
    }
    self.fetchAndRefreshReminders();
    logLine("Reminder saved successfully.");
  });
}

void ReminderRow::fetchAndRefreshReminders() const {
  const auto store = given_.eventStore;
  const auto lists = store->calendarsForEntityType(eventkit::EntityType::reminder);
  const auto reminders = given_.reminders;
  store->fetchRemindersMatchingPredicate(
      store->predicateForRemindersInCalendars(lists),
      [lists, reminders](std::optional<std::vector<ReminderPtr>> fetched) {
        if (!fetched) return;
        RemindersByList byList = reminders.get();
        for (const eventkit::Calendar& list : lists) {
          std::vector<ReminderPtr> open;
          for (const ReminderPtr& reminder : *fetched)
            if (!reminder->isCompleted && reminder->calendar &&
                reminder->calendar->calendarIdentifier == list.calendarIdentifier)
              open.push_back(reminder);
          byList[list.calendarIdentifier] = std::move(open);
        }
        reminders.set(byList);
      });
}

// --- layout ------------------------------------------------------------------------

Element ReminderRow::dueDateLine() const {
  const auto due = state_.dueDate.get();
  if (!due) return EmptyView();
  foundation::DateFormatter formatter;
  formatter.setDateFormat(QStringLiteral("h:mm a, EEE d MMM"));
  const Color color = *due < Date::now() ? Color::black.opacity(0.7) : Color::blue;
  const auto show = state_.showDatePicker;
  return Button([show] { show.set(true); },
                Text(formatter.string(*due)).font(Font::subheadline).foregroundColor(color))
      .buttonStyle(ButtonStyle::plain())
      .padding(Edge::top, 10)
      .padding(Edge::bottom, -10);
}

Element ReminderRow::completionCircle() const {
  const Variant& variant = given_.variant;
  Element circle = SymbolImage("circle.fill")
                       .resizable()
                       .frame(FixedFrame{.width = 12, .height = 12})
                       .foregroundColor(Color::white)
                       .overlay(Circle().stroke(Color::gray.opacity(0.7), 1));
  if (variant.circleLeadingPadding != 0) circle = circle.padding(Edge::leading, variant.circleLeadingPadding);
  const ReminderRow self = *this;
  return HStack(variant.circleAlignment, {circle})
      .contentShape()
      .onTapGesture([self] { self.completeOnTap(); });
}

Element ReminderRow::titleEditor() const {
  const bool focused = state_.isTextFieldFocused.get();
  const ReminderRow self = *this;
  const Element editor =
      ZStack({TextEditor(state_.editedTitleTextField.binding())
                  .frame(FlexibleFrame{.minHeight = 28, .idealHeight = 44, .maxHeight = 88})
                  .font(rounded(Font::subheadline))
                  .background(focused ? Color::white : Color::clear)
                  .cornerRadius(15)
                  .focused(state_.isTextFieldFocused.binding()),
              If(!focused, Element(Color::clear).contentShape().onTapGesture([self] { self.tapTitle(); }))});
  const Element inner = HStack({editor})
                            .padding(Edge::top, focused ? 10 : 0)
                            .padding(Edge::trailing, focused ? 0 : -5)
                            .padding(Edge::leading, given_.variant.titleEditorLeadingPadding);
  return given_.variant.titleEditorFrame(inner, [self] { self.appearTitleEditor(); });
}

Element ReminderRow::focusBar() const {
  const Variant& variant = given_.variant;
  const auto show = state_.showDatePicker;
  const ReminderRow self = *this;
  const Element calendar =
      Button([show] { show.set(true); },
             SymbolImage("calendar").foregroundColor(variant.calendarColor))
          .buttonStyle(ButtonStyle::plain());
  const Element done = Button([self] { self.commitTitle(); },
                              Text("Done").foregroundColor(Color::blue).font(rounded(Font::caption2)))
                           .buttonStyle(ButtonStyle::plain());
  return HStack({Spacer(), HStack(VerticalAlignment::center,
                                  {variant.calendarInOwnStack ? HStack(VerticalAlignment::center, {calendar}) : calendar,
                                   done})
                               .padding(5)
                               .background(Color::white.opacity(0.2))
                               .cornerRadius(15)});
}

Element ReminderRow::presetPage() const {
  const ReminderRow self = *this;
  std::vector<Element> items;
  for (const DatePreset preset : rowPresets())
    items.push_back(Button(displayText(preset), [self, preset] { self.choosePreset(preset); }));
  Element menu = Menu(HStack({Text(displayText(state_.selectedDatePreset.get())).font(rounded()), Spacer(),
                              SymbolImage("chevron.down")})
                          .padding(10)
                          .background(Color::gray.opacity(0.2))
                          .cornerRadius(10),
                      std::move(items));
  if (given_.variant.prefillsToday) menu = menu.onAppear([self] { self.prefillToday(); });
  std::vector<Element> times;
  for (const SuggestedTime& slot : suggestedTimes()) {
    Element button = Button([self, value = slot.value] { self.chooseTime(value); }, createTimeButton(slot.label));
    if (given_.variant.timeButtonStyle) button = button.buttonStyle(*given_.variant.timeButtonStyle);
    times.push_back(button);
  }
  const auto custom = state_.showCustomDatePicker;
  return VStack(HorizontalAlignment::center,
                {looks::logo(),
                 Text("Select Date & Time").font(rounded(Font::headline)).padding(Edge::bottom),
                 HStack(VerticalAlignment::center, {menu}).frame(FlexibleFrame{.maxWidth = 70}),
                 VStack(HorizontalAlignment::leading, std::move(times)).padding(verticalEdges),
                 Button([custom] { custom.set(true); },
                        Text("Custom Due-Date").font(rounded()).foregroundColor(Color::blue))});
}

Element ReminderRow::customPage() const {
  const ReminderRow self = *this;
  const auto edited = state_.editedDueDate;
  const Binding<Date> picked([edited] { return edited.get().value_or(Date::now()); },
                             [self](const Date& date) { self.pickCustomDate(date); });
  const auto state = state_;
  const bool clearsFocus = given_.variant.customDoneClearsFocus;
  return VStack(
      HorizontalAlignment::center,
      {looks::logo(), Text(given_.variant.customPageTitle).font(rounded(Font::headline)),
       HStack({Spacer(),
               DatePicker(QString(), picked, DatePickerComponents::date | DatePickerComponents::hourAndMinute,
                          DatePickerStyle::graphical),
               Spacer()}),
       HStack({looks::groupedPill(
           HStack(VerticalAlignment::center, {Button(
                                                  [state, clearsFocus] {
                                                    state.showCustomDatePicker.set(false);
                                                    state.showDatePicker.set(false);
                                                    if (clearsFocus) state.isTextFieldFocused.set(false);
                                                  },
                                                  Text("Done").foregroundColor(Color::blue))
                                                  .buttonStyle(ButtonStyle::plain())}))})});
}

Element ReminderRow::datePanel() const {
  const ReminderRow self = *this;
  return VStack(HorizontalAlignment::center,
                {If(state_.showCustomDatePicker.get(), customPage(), presetPage()),
                 HStack({looks::blueButton([self] { self.clearDate(); },
                                           Text("Clear Date").font(rounded()).foregroundColor(Color::blue))})
                     .padding(verticalEdges, 10)})
      .padding()
      .frame(FlexibleFrame{.minWidth = 300});
}

Element ReminderRow::presentingDatePanel(Element titleLine) const {
  const ReminderRow self = *this;
  const auto panel = [self] { return self.datePanel(); };
  if (given_.variant.panel == Variant::Panel::popover)
    return titleLine.popover(state_.showDatePicker.binding(), panel);
  return titleLine.sheet(state_.showDatePicker.binding(), panel);
}

Element ReminderRow::background() const {
  const Color color(given_.list.color);
  return HStack(VerticalAlignment::center, 0,
                {Element(color).frame(FixedFrame{.width = 4}).cornerRadius(2), Element(color.opacity(0.2))});
}

Element ReminderRow::withBehaviour(Element row) const {
  const ReminderRow self = *this;
  const auto failure = state_.failure;
  const Binding<bool> failed([failure] { return !failure.get().isEmpty(); },
                             [failure](const bool& shown) {
                               if (!shown) failure.set(QString());
                             });
  return row.onAppear([self] { self.appear(); })
      .onDisappear([self] { self.disappear(); })
      .onChange<std::optional<foundation::DateComponents>>(
          given_.reminder->dueDateComponents,
          [self](const std::optional<foundation::DateComponents>& due) { self.followStoredDueDate(due); })
      .onChange<QString>(given_.reminder->title, [self](const QString& title) { self.followStoredTitle(title); })
      .alert(state_.failure.get(), failed);
}
