#pragma once
// The music library: the audio files under one folder, the setting
// `musicFolder` or else the user's music folder (XDG_MUSIC_DIR).
//
// Linux asks no permission for files: access is authorized while the folder
// can be read and denied otherwise. Tests inject a status of their choice.

#include <QString>

#include <functional>
#include <optional>

namespace mediaplayer {

enum class MPMediaLibraryAuthorizationStatus { notDetermined, denied, restricted, authorized };

class MPMediaLibrary {
public:
  static QString folder();
  static MPMediaLibraryAuthorizationStatus authorizationStatus();
  // Answers on the main queue, after the caller has returned.
  static void requestAuthorization(std::function<void(MPMediaLibraryAuthorizationStatus)> handler);

  // Replaces the status the folder would give; nullopt restores it (tests).
  static void setAuthorizationStatusOverride(std::optional<MPMediaLibraryAuthorizationStatus> status);
};

} // namespace mediaplayer
