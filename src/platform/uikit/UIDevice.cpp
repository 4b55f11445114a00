#include "uikit/UIDevice.h"

#include "foundation/Settings.h"

namespace uikit {

UIDevice& UIDevice::current() {
  static UIDevice device;
  return device;
}

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const {
  const QString idiom = foundation::Settings::value(QStringLiteral("deviceIdiom"), QStringLiteral("mac"));
  if (idiom == QLatin1String("phone")) return UIUserInterfaceIdiom::phone;
  if (idiom == QLatin1String("pad")) return UIUserInterfaceIdiom::pad;
  return UIUserInterfaceIdiom::mac;
}

QString UIDevice::systemName() const { return QStringLiteral("Linux"); }

} // namespace uikit
