#include "app/PrivacySettings.h"

#include "foundation/Log.h"
#include "uikit/UIApplication.h"

namespace {

struct PrivacyPane {
  const char* address;
  const char* invalidLine;
  const char* openedLine;
  const char* failedLine;
};

void openPrivacyPane(const PrivacyPane& pane) {
  const QUrl url(QString::fromUtf8(pane.address), QUrl::StrictMode);
  if (!url.isValid()) {
    foundation::logLine(pane.invalidLine);
    return;
  }
  uikit::UIApplication::shared().open(
      url, [pane](bool opened) { foundation::logLine(opened ? pane.openedLine : pane.failedLine); });
}

} // namespace

void openRemindersPrivacySettings() {
  openPrivacyPane({"x-apple.systempreferences:com.apple.preference.security?Privacy_Reminders",
                   "Invalid URL for Privacy > Reminders settings.",
                   "Opened Privacy > Reminders settings successfully.",
                   "Failed to open Privacy > Reminders settings."});
}

void openPhotosPrivacySettings() {
  openPrivacyPane({"x-apple.systempreferences:com.apple.preference.security?Privacy_Photos",
                   "Invalid URL for Privacy > Photos settings.",
                   "Opened Privacy > Photos settings successfully.",
                   "Failed to open Privacy > Photos settings."});
}

void openCalendarPrivacySettings() {
  openPrivacyPane({"x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars",
                   "Invalid URL for Privacy > Calendar settings.",
                   "Opened Privacy > Calendar settings successfully.",
                   "Failed to open Privacy > Calendar settings."});
}
