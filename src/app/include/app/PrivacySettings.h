#pragma once
// Opening the privacy panes of the system settings for the three accesses the
// journal needs. Each writes one console line with the outcome.

void openRemindersPrivacySettings();
void openPhotosPrivacySettings();
void openCalendarPrivacySettings();
