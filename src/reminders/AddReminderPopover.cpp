#include "reminders/AddReminderPopover.h"

#include "reminders/ReminderListModel.h"
#include "reminders/ReminderRow.h"

#include "controls/Looks.h"
#include "eventkit/Reminder.h"
#include "foundation/Calendar.h"
#include "foundation/Log.h"

using namespace ui;
using foundation::Date;
using looks::rounded;

namespace {

// A blue text on the blue-on-blue pill.
Element blueTextButton(const QString& title, std::function<void()> action) {
  return looks::blueButton(std::move(action), Text(title).foregroundColor(Color::blue));
}

Element grayBox(Element content) {
  return content.frame(FlexibleFrame{.minWidth = 100})
      .padding(verticalEdges, 8)
      .padding(horizontalEdges, 12)
      .background(Color::systemGray6)
      .cornerRadius(8);
}

std::shared_ptr<const foundation::DateFormatter> shortDateFormatter() {
  auto formatter = std::make_shared<foundation::DateFormatter>();
  formatter->setDateStyle(foundation::DateFormatter::Style::shortStyle);
  formatter->setTimeStyle(foundation::DateFormatter::Style::noStyle);
  return formatter;
}

} // namespace

AddReminderPopover::AddReminderPopover(std::vector<eventkit::Calendar> availableCalendars,
                                       const eventkit::Calendar& initialCalendar,
                                       std::shared_ptr<eventkit::EventStore> eventStore,
                                       std::function<void()> completion, Binding<bool> showAddReminderPopover)
    : availableCalendars(std::move(availableCalendars)), eventStore(std::move(eventStore)),
      completion(std::move(completion)), showAddReminderPopover(std::move(showAddReminderPopover)),
      selectedCalendarID(initialCalendar.calendarIdentifier), dateFormatter(shortDateFormatter()) {}

void AddReminderPopover::setDueDate(Date date) const {
  dueDate.set(date);
  updateDatePreset();
  updateSuggestedTime();
}

void AddReminderPopover::setDefaultDateTime() const { setDueDate(defaultDueDate(Date::now())); }

void AddReminderPopover::selectPresetDate(DatePreset preset) const {
  selectedDatePreset.set(preset);
  setDueDate(formDateForPreset(preset, dueDate.get(), Date::now()));
}

void AddReminderPopover::selectSuggestedTime(const QString& time) const {
  setDueDate(formDateForTime(time, dueDate.get()));
}

void AddReminderPopover::updateDatePreset() const {
  selectedDatePreset.set(presetOfDueDate(dueDate.get(), Date::now()));
}

void AddReminderPopover::updateSuggestedTime() const {
  selectedSuggestedTime.set(suggestedTimeOfDueDate(dueDate.get()));
}

void AddReminderPopover::report(const QString& line) const {
  foundation::logLine(line);
  failure.set(line);
}

void AddReminderPopover::save() const {
  const auto reminder = eventkit::Reminder::reminderWithEventStore(*eventStore);
  reminder->title = title.get();
  reminder->dueDateComponents = ReminderRow::dueDateComponents(dueDate.get());
  const QString identifier = selectedCalendarID.get();
  const bool offered = std::any_of(availableCalendars.begin(), availableCalendars.end(),
                                   [&](const eventkit::Calendar& list) { return list.calendarIdentifier == identifier; });
  const auto list = offered ? currentReminderList(*eventStore, identifier) : std::nullopt;
  if (!list) {
    report(QStringLiteral("Error: No valid calendar found"));
    return;
  }
  reminder->calendar = *list;
  const auto saved = eventStore->saveReminder(reminder, true);
  if (!saved) {
    report("Error saving reminder: " + saved.error().localizedDescription());
    return;
  }
  if (completion) completion();
  showAddReminderPopover.set(false);
}

Element AddReminderPopover::datePickerContent() const {
  const AddReminderPopover self = *this;
  std::vector<PickerOption<DatePreset>> presets;
  for (const DatePreset preset : rowPresets()) presets.push_back({preset, displayText(preset)});
  presets.push_back({DatePreset::custom, displayText(DatePreset::custom)});
  const auto presetState = selectedDatePreset;
  const Binding<DatePreset> preset([presetState] { return presetState.get(); },
                                   [self](const DatePreset& chosen) {
                                     if (chosen == self.selectedDatePreset.get()) return;
                                     self.selectedDatePreset.set(chosen);
                                     if (chosen != DatePreset::custom) self.selectPresetDate(chosen);
                                   });
  std::vector<PickerOption<std::optional<QString>>> times{{QStringLiteral("Custom"), QStringLiteral("Select Time")}};
  for (const SuggestedTime& slot : suggestedTimes()) times.push_back({slot.value, slot.label});
  const auto timeState = selectedSuggestedTime;
  const Binding<std::optional<QString>> time([timeState] { return timeState.get(); },
                                             [self](const std::optional<QString>& chosen) {
                                               if (chosen == self.selectedSuggestedTime.get()) return;
                                               self.selectedSuggestedTime.set(chosen);
                                               if (chosen && *chosen != QLatin1String("Custom"))
                                                 self.selectSuggestedTime(*chosen);
                                             });
  const auto due = dueDate;
  const Binding<Date> pickedTime([due] { return due.get(); },
                                 [self](const Date& picked) {
                                   const auto calendar = foundation::Calendar::current();
                                   using C = foundation::Calendar::Component;
                                   if (const auto date = atTimeOfDay(self.dueDate.get(), calendar.component(C::hour, picked),
                                                                     calendar.component(C::minute, picked)))
                                     self.setDueDate(*date);
                                 });
  const auto temp = tempDate;
  const auto sheet = showDateSheet;
  const Element dateButton =
      Button(
          [temp, sheet, due] {
            temp.set(due.get());
            sheet.set(true);
          },
          grayBox(HStack({Text("Date:").font(rounded(Font::subheadline)), Text(dateFormatter->string(dueDate.get()))})))
          .buttonStyle(ButtonStyle::plain())
          .sheet(showDateSheet.binding(), [self] { return self.calendarSheet(); });
  return VStack({HStack({Picker(QString(), preset, presets), Picker(QString(), time, times)}),
                 HStack({dateButton,
                         grayBox(DatePicker("Time:", pickedTime, DatePickerComponents::hourAndMinute)
                                     .font(Font::subheadline)),
                         blueTextButton("Clear Date", [self] { self.setDueDate(Date::now()); })})});
}

Element AddReminderPopover::calendarSheet() const {
  const AddReminderPopover self = *this;
  const auto sheet = showDateSheet;
  const auto done = [self] {
    using C = foundation::Calendar::Component;
    const auto calendar = foundation::Calendar::current();
    const Date due = self.dueDate.get();
    if (const auto date =
            calendar.dateBySettingHour(calendar.component(C::hour, due), calendar.component(C::minute, due),
                                       calendar.component(C::second, due), self.tempDate.get()))
      self.setDueDate(*date);
    self.showDateSheet.set(false);
  };
  return VStack({VStack({looks::logo().padding(Edge::top), Text("Select Date").font(rounded(Font::headline)),
                         DatePicker("Date", tempDate.binding(), DatePickerComponents::date,
                                    DatePickerStyle::graphical),
                         HStack({blueTextButton("Cancel", [sheet] { sheet.set(false); }),
                                 blueTextButton("Done", done)})
                             .padding()})
                     .padding()})
      .padding()
      .frame(FlexibleFrame{.minWidth = 300});
}

Element AddReminderPopover::body() const {
  const AddReminderPopover self = *this;
  std::vector<PickerOption<QString>> lists;
  for (const eventkit::Calendar& list : availableCalendars) lists.push_back({list.calendarIdentifier, list.title});
  const auto shown = showAddReminderPopover;
  const auto failureText = failure;
  const Binding<bool> failed([failureText] { return !failureText.get().isEmpty(); },
                             [failureText](const bool& presented) {
                               if (!presented) failureText.set(QString());
                             });
  const bool blank = title.get().trimmed().isEmpty();
  return VStack(
             {HStack({Spacer(),
                      Button([shown] { shown.set(false); },
                             Text("Close").foregroundColor(Color::blue).font(rounded(Font::subheadline)))
                          .buttonStyle(ButtonStyle::plain())
                          .padding(5)
                          .background(Color::white)
                          .cornerRadius(15)}),
              looks::logo(), Text("Add Reminder").font(rounded(Font::headline)).padding(Edge::bottom),
              HStack(VerticalAlignment::center,
                     {Text("Title:").font(rounded(Font::subheadline)),
                      TextField("Enter your reminder...", title.binding())
                          .defaultFocus()
                          .padding(5)
                          .background(Color::white)
                          .cornerRadius(15),
                      Picker("List:", selectedCalendarID.binding(), lists).font(rounded(Font::subheadline))}),
              VStack({HStack({Text("Due Date:").font(rounded(Font::subheadline)).padding(Edge::leading),
                              Spacer()}),
                      datePickerContent()})
                  .padding(5)
                  .background(Color::white)
                  .cornerRadius(15),
              Spacer(), blueTextButton("Done", [self] { self.save(); }).disabled(blank)})
      .buttonStyle(ButtonStyle::plain())
      .onAppear([self] {
        // The time menu reads "Select Time" when it comes on screen; the
        // default due time then sets both menus.
        self.selectedSuggestedTime.set(QStringLiteral("Custom"));
        self.setDefaultDateTime();
      })
      .alert(failure.get(), failed);
}
