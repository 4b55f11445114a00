#include "store/SettingsManager.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/SharedPerHome.h"

#include <QFileInfo>

using foundation::logLine;

const std::shared_ptr<SettingsManager>& SettingsManager::shared() {
  static foundation::SharedPerHome<SettingsManager> instances(
      [] { return std::make_shared<SettingsManager>(); });
  return instances.get();
}

SettingsManager::SettingsManager()
    : fileURL(foundation::Paths::documentsDirectory() + QStringLiteral("/UserSettings.json")) {
  userSettings = load();
  write(userSettings.get());
  writeOnChange_ = userSettings.publisher().dropFirst().sink([this](const UserSettings& settings) {
    if (!publishingSavedValue_) write(settings);
  });
}

void SettingsManager::save(const UserSettings& settings) {
  write(settings);
  if (userSettings.get() == settings) return;
  publishingSavedValue_ = true;
  userSettings = settings;
  publishingSavedValue_ = false;
}

void SettingsManager::write(const UserSettings& settings) {
  if (fileUnreadable_ && QFileInfo::exists(fileURL)) {
    const auto kept = foundation::keepUnreadableCopy(fileURL);
    if (!kept) {
      logLine("Error saving settings: ", kept.error().description());
      return;
    }
    logLine("Kept the unreadable settings file as ", foundation::Private(kept.value()));
  }
  fileUnreadable_ = false;
  if (const auto written =
          foundation::writeFileAtomically(fileURL, settings.encoded(), foundation::ownerOnly);
      !written) {
    logLine("Error saving settings: ", written.error().description());
    return;
  }
  logLine("User settings saved successfully.");
}

UserSettings SettingsManager::load() {
  if (!QFileInfo::exists(fileURL)) {
    logLine("UserSettings file not found, returning default settings.");
    return {};
  }
  const foundation::FileRead read = foundation::readFile(fileURL);
  if (read.status == foundation::FileRead::Status::noFile) {
    logLine("Failed to load UserSettings: ", read.error);
    logLine("File not found, returning default UserSettings.");
    return {};
  }
  if (read.status == foundation::FileRead::Status::unreadable) {
    logLine("Failed to load UserSettings: ", read.error);
    logLine("Unexpected error loading settings: ", read.error);
    fileUnreadable_ = true;
    return {};
  }
  auto decoded = UserSettings::decoded(read.data);
  if (!decoded) {
    logLine("Failed to load UserSettings: ", decoded.error().localizedDescription());
    logLine("Unexpected error loading settings: ", decoded.error().description());
    fileUnreadable_ = true;
    return {};
  }
  return std::move(decoded).value();
}
