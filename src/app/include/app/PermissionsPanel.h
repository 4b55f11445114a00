#pragma once
// The Home tab's panel for missing access: why the journal needs photos,
// calendars and reminders, and one button per missing access that opens its
// privacy pane. The Home tab shows it only while some access is missing.

#include "ui/Views.h"

struct PermissionsPanel {
  bool isPhotoLibraryAuthorized = false;
  bool isCalendarAccessGranted = false;
  bool isRemindersAccessGranted = false;
  ui::Binding<bool> showLearnMoreAlert;

  ui::Element body() const;
};

// The permissions alert's message: three bullet lines.
QString permissionsAlertMessage();
