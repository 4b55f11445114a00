#pragma once
// The notification names of the application shell and of the Today sidebar.
// Every post goes to the default centre with no object and no user information.

#include <QString>

namespace NotificationName {

inline const QString showOrvelHelp = QStringLiteral("showOrvelHelp");
inline const QString openSettings = QStringLiteral("openSettingsNotification");
inline const QString switchToHelpTab = QStringLiteral("switchToHelpTab");
inline const QString triggerNewOrvel = QStringLiteral("triggerNewOrvel");
inline const QString triggerNewEvent = QStringLiteral("triggerNewEvent");
inline const QString triggerNewReminder = QStringLiteral("triggerNewReminder");

} // namespace NotificationName
