#pragma once
// A menu command with a keyboard shortcut. The platform's Command key is Ctrl
// on Linux; its Control key is the Meta (Super) key. A letter input matches
// its key whatever its case.

#include "uikit/UIImage.h"

#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace uikit {

namespace UIKeyModifierFlags {
inline constexpr int alphaShift = 1 << 16;
inline constexpr int shift = 1 << 17;
inline constexpr int control = 1 << 18;
inline constexpr int alternate = 1 << 19;
inline constexpr int command = 1 << 20;
inline constexpr int numericPad = 1 << 21;
} // namespace UIKeyModifierFlags

// Inputs for keys without a printable character.
inline const QString UIKeyInputEscape = QStringLiteral("\x1b");
inline const QString UIKeyInputUpArrow = QStringLiteral("UIKeyInputUpArrow");
inline const QString UIKeyInputDownArrow = QStringLiteral("UIKeyInputDownArrow");
inline const QString UIKeyInputLeftArrow = QStringLiteral("UIKeyInputLeftArrow");
inline const QString UIKeyInputRightArrow = QStringLiteral("UIKeyInputRightArrow");

class UIMenuElement {
public:
  explicit UIMenuElement(QString title) : title_(std::move(title)) {}
  virtual ~UIMenuElement() = default;
  const QString& title() const { return title_; }

private:
  QString title_;
};

class UIKeyCommand final : public UIMenuElement {
public:
  UIKeyCommand(QString title, std::optional<UIImage> image, std::function<void()> action, QString input,
               int modifierFlags)
      : UIMenuElement(std::move(title)), image_(std::move(image)), action_(std::move(action)),
        input_(std::move(input)), modifierFlags_(modifierFlags) {}

  const std::optional<UIImage>& image() const { return image_; }
  const std::function<void()>& action() const { return action_; }
  const QString& input() const { return input_; }
  int modifierFlags() const { return modifierFlags_; }
  // The shortcut on this keyboard; empty for an input no key produces.
  QKeySequence keySequence() const;

private:
  std::optional<UIImage> image_;
  std::function<void()> action_;
  QString input_;
  int modifierFlags_;
};

} // namespace uikit
