#include "uikit/UIKeyCommand.h"

#include <QHash>

namespace uikit {
namespace {

int keyForInput(const QString& input) {
  static const QHash<QString, int> specialKeys = {
      {UIKeyInputEscape, Qt::Key_Escape},       {UIKeyInputUpArrow, Qt::Key_Up},
      {UIKeyInputDownArrow, Qt::Key_Down},      {UIKeyInputLeftArrow, Qt::Key_Left},
      {UIKeyInputRightArrow, Qt::Key_Right},    {QStringLiteral("\r"), Qt::Key_Return},
      {QStringLiteral("\t"), Qt::Key_Tab},      {QStringLiteral(" "), Qt::Key_Space},
      {QStringLiteral("\b"), Qt::Key_Backspace}};
  if (auto found = specialKeys.constFind(input); found != specialKeys.constEnd()) return *found;
  if (input.size() != 1) return 0;
  const QKeySequence sequence(input.toUpper());
  return sequence.isEmpty() ? 0 : sequence[0].key();
}

} // namespace

QKeySequence UIKeyCommand::keySequence() const {
  const int key = keyForInput(input_);
  if (key == 0) return {};
  Qt::KeyboardModifiers modifiers;
  if (modifierFlags_ & UIKeyModifierFlags::command) modifiers |= Qt::ControlModifier;
  if (modifierFlags_ & UIKeyModifierFlags::control) modifiers |= Qt::MetaModifier;
  if (modifierFlags_ & UIKeyModifierFlags::alternate) modifiers |= Qt::AltModifier;
  if (modifierFlags_ & UIKeyModifierFlags::shift) modifiers |= Qt::ShiftModifier;
  if (modifierFlags_ & UIKeyModifierFlags::numericPad) modifiers |= Qt::KeypadModifier;
  return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

} // namespace uikit
