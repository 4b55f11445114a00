#pragma once
// The tip that reminds the user to convert handwriting to text before the AI
// summarises an entry. Its learn-more action posts "switchToHelpTab".

#include "textinput/Tip.h"

struct ConvertToTextTip : Tip {
  static inline const QString identifier = QStringLiteral("convertToTextTip");

  QString title() const override;
  std::optional<QString> description() const override { return std::nullopt; }
  std::optional<TipAction> learnMoreAction() const override;
};
