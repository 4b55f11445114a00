#include "controls/PageSetting.h"

#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "uikit/UIApplication.h"

std::optional<QUrl> pageSetting(const QString& name, const std::optional<QString>& unusable) {
  const QUrl url(foundation::Settings::value(name), QUrl::StrictMode);
  if (url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https")) return url;
  if (unusable) foundation::logLine("The setting ", name, " holds no http or https address: ", *unusable);
  return std::nullopt;
}

void openPrivacyPage() {
  if (const auto url =
          pageSetting(QStringLiteral("privacyPageURL"), QStringLiteral("the link does nothing.")))
    uikit::UIApplication::shared().open(*url);
}
