#pragma once
// The user's profile in its settings file "UserSettings.json" in the
// documents folder (mode 0600), published for the views and services.
//
// Every assignment of `userSettings`, whole or of one field, publishes the new
// profile and then writes the whole file. A settings file that exists but
// cannot be read or decoded loads as the defaults and is kept beside itself
// (renamed with a time stamp) before anything is written over it.

#include "store/UserSettings.h"

#include "ui/ObservableObject.h"

#include <memory>

class SettingsManager : public ui::ObservableObject {
public:
  static const std::shared_ptr<SettingsManager>& shared(); // one per home (foundation/SharedPerHome.h)
  // Loads the file (or the defaults) and writes it back, so the file exists.
  SettingsManager();

  ui::Published<UserSettings> userSettings;
  const QString fileURL;

  // Writes `settings` to the file and makes it the published profile, so a
  // later field assignment builds on it (the first-run name prompt saves a
  // changed copy of load()).
  void save(const UserSettings& settings);
  // The file's profile, or the defaults when there is none or it is unreadable.
  UserSettings load();

private:
  void write(const UserSettings& settings);

  bool fileUnreadable_ = false; // the file at fileURL is to be kept before a write
  bool publishingSavedValue_ = false;
  ui::Cancellable writeOnChange_;
};
