// The general pasteboard, ending editing application-wide, and the read-only
// text view.
#include "uikit/UIApplication.h"
#include "uikit/UIPasteboard.h"
#include "uikit/UITextView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace uikit;

namespace {

TEST(Pasteboard, ItsStringIsTheDesktopClipboardsText) {
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(UIPasteboard::general().string(), std::nullopt);
  UIPasteboard::general().setString("Copied reply\nsecond line");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Copied reply\nsecond line");
  QGuiApplication::clipboard()->setText("From another program");
  EXPECT_EQ(UIPasteboard::general().string(), "From another program");
}

TEST(SendAction, ResigningWithoutATargetEndsEditingInEveryWindow) {
  QWidget first, second;
  auto* field = new QLineEdit(&first);
  auto* editor = new QTextEdit(&second);
  first.show();
  second.show();
  field->setFocus();
  editor->setFocus();
  ASSERT_EQ(first.focusWidget(), field);
  ASSERT_EQ(second.focusWidget(), editor);

  EXPECT_TRUE(UIApplication::shared().sendAction(UIResponderAction::resignFirstResponder, nullptr, nullptr, nullptr));
  EXPECT_EQ(first.focusWidget(), nullptr);
  EXPECT_EQ(second.focusWidget(), nullptr);
  EXPECT_FALSE(field->hasFocus());
  EXPECT_FALSE(UIApplication::shared().sendAction(UIResponderAction::resignFirstResponder, nullptr, nullptr, nullptr))
      << "nothing held the focus";
}

TEST(TextView, ReadOnlyItKeepsItsTextButLetsTheUserSelectAndCopy) {
  QWidget window;
  auto view = std::make_shared<UITextView>(QRectF(0, 0, 300, 120));
  view->setParent(&window);
  view->setText("A reply to keep");
  view->setEditable(false);
  view->setSelectable(true);
  view->setTextContainerInset({10, 10, 10, 10});
  view->setCornerRadius(15);
  window.show();
  view->becomeFirstResponder();

  QTest::keyClicks(view->qTextEdit(), "typed");
  EXPECT_EQ(view->text(), "A reply to keep");
  view->qTextEdit()->selectAll();
  view->qTextEdit()->copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "A reply to keep");
  EXPECT_EQ(view->qTextEdit()->geometry(), QRect(10, 10, 280, 100)) << "inset 10 on each edge";
  EXPECT_EQ(view->cornerRadius(), 15);

  view->setSelectable(false);
  EXPECT_EQ(view->qTextEdit()->textInteractionFlags(), Qt::NoTextInteraction);
  view->setEditable(true);
  QTest::keyClicks(view->qTextEdit(), "!");
  EXPECT_TRUE(view->text().contains('!'));
  view->setParent(nullptr);
}

} // namespace
