#pragma once
// Runtime settings: service endpoints, keys, identifiers, page addresses and
// the stand-ins' own settings (store folders, device idiom, ...).
//
// They live in $XDG_CONFIG_HOME/orvel/orvel.conf, one `name = value` line
// each ('#' starts a comment), created with mode 0600 on first use since keys
// may be kept there. An environment variable ORVEL_<NAME> (the name in upper
// snake case, an acronym one word: calendarsFolder -> ORVEL_CALENDARS_FOLDER,
// encryptedAPIKey -> ORVEL_ENCRYPTED_API_KEY) overrides the file; the spelling
// of earlier versions, which split no acronym (ORVEL_ENCRYPTED_APIKEY), is
// still read after it.
// Secrets have no default and never reach a log line.

#include <QString>

#include <optional>

namespace foundation::Settings {

QString filePath();
// The setting's value: environment, else the file, else `defaultValue`.
// The file is re-read when it changes on disk.
QString value(const QString& name, const QString& defaultValue = {});
// "calendarsFolder" -> "ORVEL_CALENDARS_FOLDER", "encryptedAPIKey" -> "ORVEL_ENCRYPTED_API_KEY"
QString environmentName(const QString& name);

} // namespace foundation::Settings

namespace foundation {

// Sets a setting through its environment variable while it lives (tests).
class ScopedSetting {
public:
  ScopedSetting(const QString& name, const QString& value);
  ~ScopedSetting();
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
  QByteArray variable_;
  std::optional<QByteArray> previous_;
};

} // namespace foundation
