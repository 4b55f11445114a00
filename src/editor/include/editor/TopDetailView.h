#pragma once
// The entry header shown above both editor screens: the entry's date and time
// (a button that opens the "Set Date & Time" sheet on the editing screen), its
// title field, and the text-box button. It owns no data: what it changes goes
// through the editor's bindings, and the editor alone saves.

#include "foundation/Date.h"
#include "foundation/DateFormatter.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <memory>

// Whether the entry shows a single date and time (a journal or project entry)
// rather than a start and an end.
bool isJournalOrProjectText(const QString& text);
// The end an entry without one shows: the start plus 15 minutes in the
// current calendar, or the start itself when that cannot be computed.
foundation::Date defaultEventEnd(foundation::Date start);
// The header's date text: the editor's formatter for a journal or project
// entry, otherwise "9:30am - 9:45am, Monday 5 May" in the current locale and
// time zone.
QString entryDateText(const DiaryEntry& entry, const foundation::DateFormatter& journalFormatter);

struct TopDetailView {
  ui::Binding<int> screenNumber{};
  ui::Binding<bool> setCover{};
  ui::Binding<bool> showDatePicker{};
  ui::Binding<bool> showTextBox{};
  ui::Binding<bool> isProjectListOn{};
  ui::Binding<bool> showPhotoCol{};
  ui::Binding<DiaryEntry> entry{};
  std::shared_ptr<const foundation::DateFormatter> dateFormatter{};
  QString projectTitle{};
  QStringList categoryTags{};
  QStringList projectTags{};
  std::function<void()> loadUserSettings{};
  std::function<bool(const QString&)> containsPhotoIdentifiers{};
  std::function<ui::Element()> LiveDateTimeView{};

  ui::Element body() const;

private:
  ui::Element contentView() const;
  ui::Element coverView() const;
  ui::Element nonCoverView() const;
  ui::Element dateText() const;
  ui::Element dateTimeButton() const;
  ui::Element titleField() const;
  ui::Element textEditor() const;
  ui::Element eventTextFieldWithTapGesture() const;
  ui::Element actionButtons() const;
  static ui::Element toggleButton(const QString& imageName, std::function<void()> action);
  ui::Element datePickerPopover() const;
};
