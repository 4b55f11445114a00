#pragma once
// A tip: a title, an optional description and an optional action that tells
// more.

#include <QString>

#include <functional>
#include <optional>

struct TipAction {
  QString title = {};
  std::function<void()> action = {};
};

class Tip {
public:
  virtual ~Tip() = default;
  virtual QString title() const = 0;
  virtual std::optional<QString> description() const = 0;
  virtual std::optional<TipAction> learnMoreAction() const = 0;
};
