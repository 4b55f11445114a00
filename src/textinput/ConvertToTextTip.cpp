#include "textinput/ConvertToTextTip.h"

#include "appstate/NotificationNames.h"

#include "foundation/NotificationCenter.h"

QString ConvertToTextTip::title() const {
  return QStringLiteral("Be sure to press Convert to Text if you want the AI to generate summaries");
}

std::optional<TipAction> ConvertToTextTip::learnMoreAction() const {
  return TipAction{QStringLiteral("Learn More"),
                   [] { foundation::NotificationCenter::defaultCenter().post(NotificationName::switchToHelpTab); }};
}
