#include "uikit/UISearchBar.h"
#include "uikit/UITextField.h"
#include "uikit/UIView.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace uikit;

namespace {

constexpr unsigned flexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

struct AutoresizingCase {
  const char* name;
  unsigned mask;
  QSizeF superviewSize;
  QRectF expected;
};

void PrintTo(const AutoresizingCase& item, std::ostream* out) { *out << item.name; }

class AutoresizingTest : public testing::TestWithParam<AutoresizingCase> {};

} // namespace

// The superview starts at 200 × 100; the subview sits at (10, 20), 50 × 30.
TEST_P(AutoresizingTest, SubviewFollowsTheSuperviewsNewFrame) {
  UIView superview(QRectF(0, 0, 200, 100));
  auto subview = std::make_shared<UIView>(QRectF(10, 20, 50, 30));
  subview->setAutoresizingMask(GetParam().mask);
  superview.addSubview(subview);
  superview.setFrame(QRectF(QPointF(5, 5), GetParam().superviewSize));
  EXPECT_EQ(subview->frame(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, AutoresizingTest,
    testing::Values(AutoresizingCase{"none", UIViewAutoresizingNone, {260, 80}, {10, 20, 50, 30}},
                    AutoresizingCase{"width", UIViewAutoresizingFlexibleWidth, {260, 80}, {10, 20, 110, 30}},
                    AutoresizingCase{"height", UIViewAutoresizingFlexibleHeight, {260, 80}, {10, 20, 50, 10}},
                    AutoresizingCase{"both", flexibleSize, {260, 80}, {10, 20, 110, 10}},
                    AutoresizingCase{"both shrunk past zero", flexibleSize, {100, 50}, {10, 20, 0, 0}}));

TEST(UIViewTest, SubviewsFollowResizesOfAShownWindow) {
  UIView window(QRectF(0, 0, 200, 100));
  auto subview = std::make_shared<UIView>(window.bounds());
  subview->setAutoresizingMask(flexibleSize);
  window.addSubview(subview);
  window.show();
  window.resize(300, 150);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(subview->frame(), QRectF(0, 0, 300, 150));
}

TEST(UIViewTest, AddingASubviewMovesItFromItsFormerSuperview) {
  UIView first;
  UIView second;
  auto view = std::make_shared<UIView>();
  first.addSubview(view);
  second.addSubview(view);
  EXPECT_TRUE(first.subviews().empty());
  ASSERT_EQ(second.subviews().size(), 1u);
  EXPECT_EQ(second.subviews().front(), view);
  EXPECT_EQ(view->superview(), &second);
}

TEST(UIViewTest, ASubviewHeldElsewhereOutlivesItsSuperview) {
  auto view = std::make_shared<UIView>();
  {
    UIView superview;
    superview.addSubview(view);
  }
  EXPECT_EQ(view->superview(), nullptr);
  EXPECT_EQ(view->parentWidget(), nullptr);
}

TEST(UIViewTest, OnlyAViewHiddenExplicitlyStaysHiddenInAShownSuperview) {
  UIView window(QRectF(0, 0, 200, 100));
  window.show();
  auto shown = std::make_shared<UIView>(QRectF(0, 0, 10, 10));
  auto hidden = std::make_shared<UIView>(QRectF(0, 0, 10, 10));
  EXPECT_FALSE(shown->isHidden());
  hidden->setHidden(true);
  window.addSubview(shown);
  window.addSubview(hidden);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_TRUE(hidden->isHidden());
}

TEST(UISearchBarTest, SizeToFitTakesTheFieldsHeightAndKeepsAWidthItHas) {
  UISearchBar unsized;
  unsized.sizeToFit();
  const qreal fieldHeight = unsized.searchTextField().qLineEdit()->sizeHint().height();
  EXPECT_GT(unsized.frame().width(), 0);
  EXPECT_EQ(unsized.frame().height(), fieldHeight);

  UISearchBar wide(QRectF(5, 6, 300, 100));
  wide.sizeToFit();
  EXPECT_EQ(wide.frame(), QRectF(5, 6, 300, fieldHeight));
  EXPECT_EQ(wide.searchTextField().frame(), wide.bounds());
}

TEST(UISearchBarTest, TheDelegateHearsTheUsersEditsButNotTextSetByTheProgram) {
  struct Delegate : UISearchBarDelegate {
    QStringList texts;
    void textDidChange(UISearchBar&, const QString& searchText) override { texts << searchText; }
  } delegate;
  UISearchBar bar(QRectF(0, 0, 300, 40));
  bar.setDelegate(&delegate);
  QTest::keyClicks(bar.searchTextField().qLineEdit(), "ab");
  QTest::keyClick(bar.searchTextField().qLineEdit(), Qt::Key_Backspace);
  bar.setText("set by the program");
  EXPECT_EQ(delegate.texts, QStringList({"a", "ab", "a"}));
}

TEST(UIViewTest, OnlyAViewThatCanBecomeFirstResponderInAShownWindowDoes) {
  UIView window(QRectF(0, 0, 200, 100));
  auto plain = std::make_shared<UIView>(QRectF(0, 0, 10, 10));
  window.addSubview(plain);
  window.show();
  EXPECT_FALSE(plain->becomeFirstResponder());
  UITextField unshown;
  EXPECT_FALSE(unshown.becomeFirstResponder());
  EXPECT_FALSE(unshown.isFirstResponder());
}

namespace {

struct RecordingDelegate : UITextFieldDelegate {
  QStringList events;
  void textFieldDidBeginEditing(UITextField&) override { events << "begin"; }
  void textFieldDidEndEditing(UITextField&) override { events << "end"; }
};

// Two text fields in a shown, active window; the first has a delegate.
class FirstResponderTest : public testing::Test {
protected:
  void SetUp() override {
    window.addSubview(field);
    window.addSubview(other);
    field->setDelegate(&delegate);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  RecordingDelegate delegate; // outlives the fields, which tell it when the window goes
  UIView window{QRectF(0, 0, 300, 200)};
  std::shared_ptr<UITextField> field = std::make_shared<UITextField>(QRectF(10, 10, 200, 30));
  std::shared_ptr<UITextField> other = std::make_shared<UITextField>(QRectF(10, 50, 200, 30));
};

} // namespace

TEST_F(FirstResponderTest, BecomingAndResigningTellTheDelegateOnceEach) {
  EXPECT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(field->isEditing());
  EXPECT_EQ(delegate.events, QStringList({"begin"}));

  EXPECT_TRUE(field->resignFirstResponder());
  EXPECT_TRUE(field->resignFirstResponder());
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(delegate.events, QStringList({"begin", "end"}));
}

TEST_F(FirstResponderTest, AClickOnAnotherFieldEndsEditing) {
  field->becomeFirstResponder();
  QTest::mouseClick(other->qLineEdit(), Qt::LeftButton);
  EXPECT_TRUE(other->isFirstResponder());
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(delegate.events, QStringList({"begin", "end"}));
}

TEST_F(FirstResponderTest, AClickOnTheFieldBeginsEditing) {
  QTest::mouseClick(field->qLineEdit(), Qt::LeftButton);
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(delegate.events, QStringList({"begin"}));
}

TEST_F(FirstResponderTest, AHiddenFieldBecomesFirstResponderAndGetsTheKeys) {
  field->setHidden(true);
  ASSERT_TRUE(field->becomeFirstResponder());
  for (char key : {'h', 'i'}) QTest::keyClick(window.windowHandle(), key);
  EXPECT_EQ(field->text(), "hi");
}

TEST_F(FirstResponderTest, AnotherWindowGoingActiveKeepsTheFirstResponderOfThisOne) {
  field->becomeFirstResponder();
  QWidget otherWindow;
  otherWindow.show();
  otherWindow.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&otherWindow));
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(delegate.events, QStringList({"begin"}));
}

TEST_F(FirstResponderTest, ASearchBarPassesTheFocusToItsField) {
  auto bar = std::make_shared<UISearchBar>(QRectF(10, 90, 200, 30));
  window.addSubview(bar);
  EXPECT_TRUE(bar->becomeFirstResponder());
  EXPECT_TRUE(bar->searchTextField().isFirstResponder());
  EXPECT_TRUE(bar->resignFirstResponder());
  EXPECT_FALSE(bar->searchTextField().isFirstResponder());
}
