#pragma once
// The device the program runs on. On Linux the user-interface idiom is a
// setting, `deviceIdiom` (mac by default; pad or phone), so that every layout
// branch of the screens can be reached and tested; it is read afresh on every
// call.

#include <QString>

namespace uikit {

enum class UIUserInterfaceIdiom { unspecified = -1, phone = 0, pad = 1, mac = 5 };

class UIDevice {
public:
  static UIDevice& current();
  UIUserInterfaceIdiom userInterfaceIdiom() const;
  QString systemName() const; // "Linux"
};

} // namespace uikit
