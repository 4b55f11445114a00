// The hidden keyboard field in a shown, active window beside another field.
#include "textinput/KeyboardTextField.h"

#include "foundation/Clock.h"
#include "ui/HostingWidget.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Focus : ui::ObservableObject {
  ui::Published<bool> isFirstResponder{false};
  ui::Published<QString> otherText;
};

struct FieldBesideAnother {
  ui::ObservedObject<Focus> focus;
  ui::Element body() const {
    return ui::VStack(
        {ui::Element(KeyboardTextField{focus.binding(&Focus::isFirstResponder)}).frame(ui::FixedFrame{200, 30}),
         ui::TextField("Other", focus.binding(&Focus::otherText))});
  }
};

class KeyboardTextFieldTest : public testing::Test {
protected:
  void SetUp() override {
    hosting.resize(400, 300);
    hosting.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hosting));
    clock.runUntilIdle();
    field = hosting.findChild<uikit::UITextField*>();
    ASSERT_NE(field, nullptr);
    for (auto* line : hosting.findChildren<QLineEdit*>())
      if (line != field->qLineEdit()) other = line;
    ASSERT_NE(other, nullptr);
  }

  void setBinding(bool value) {
    focus->isFirstResponder = value;
    clock.runUntilIdle();
  }

  foundation::ManualClock clock;
  std::shared_ptr<Focus> focus = std::make_shared<Focus>();
  ui::HostingWidget hosting{FieldBesideAnother{focus}};
  uikit::UITextField* field = nullptr;
  QLineEdit* other = nullptr;
};

} // namespace

TEST_F(KeyboardTextFieldTest, TheFieldIsHiddenAndPlainAndTheActiveWindowLeavesItWithoutFocus) {
  EXPECT_TRUE(field->isHidden());
  EXPECT_NE(dynamic_cast<KeyboardTextField::Coordinator*>(field->delegate()), nullptr);
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_TRUE(field->placeholder().isEmpty());
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(*focus->isFirstResponder);
}

TEST_F(KeyboardTextFieldTest, TheBindingGivesAndTakesTheFocus) {
  setBinding(true);
  EXPECT_TRUE(field->isFirstResponder());
  setBinding(true);
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(*focus->isFirstResponder);

  setBinding(false);
  EXPECT_FALSE(field->isFirstResponder());
  other->setFocus();
  setBinding(false);
  EXPECT_TRUE(other->hasFocus());
  EXPECT_FALSE(*focus->isFirstResponder);
}

TEST_F(KeyboardTextFieldTest, FocusMovedElsewhereFlowsBackIntoTheBinding) {
  setBinding(true);
  QTest::mouseClick(other, Qt::LeftButton);
  clock.runUntilIdle();
  EXPECT_FALSE(*focus->isFirstResponder);
  EXPECT_TRUE(other->hasFocus());

  field->becomeFirstResponder();
  clock.runUntilIdle();
  EXPECT_TRUE(*focus->isFirstResponder);
  EXPECT_TRUE(field->isFirstResponder());
}
