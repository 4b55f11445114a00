// Views of this layer inside declarative screens, mounted on the test host.
#include "uikit/UITextField.h"
#include "uikit/UIViewRepresentable.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace uikit;

namespace {

using Calls = std::shared_ptr<QStringList>;

// Records each call of the bridge; hosts `existing` when set, a new text
// field otherwise, or nothing when it makes no view.
struct RecordingView {
  Calls calls = std::make_shared<QStringList>();
  int value = 0;
  std::shared_ptr<UITextField> existing = {};
  bool makesNoView = false;

  struct Coordinator {
    Calls calls;
    int madeWith = 0;
  };
  using UIViewType = UITextField;
  using Context = UIViewRepresentableContext<Coordinator>;

  Coordinator makeCoordinator() const {
    calls->append("coordinator");
    return {calls, value};
  }
  std::shared_ptr<UITextField> makeUIView(Context&) const {
    calls->append("view");
    if (makesNoView) return nullptr;
    return existing ? existing : std::make_shared<UITextField>();
  }
  void updateUIView(UITextField&, Context& context) const {
    calls->append(QStringLiteral("update %1, coordinator of %2").arg(value).arg(context.coordinator.madeWith));
  }
  ui::Element body() const { return representedView(*this); }
};

struct Model : ui::ObservableObject {
  ui::Published<int> value{1};
  ui::Published<bool> shown{true};
};

// Shows the recording view while the model says so, with the model's value.
struct Screen {
  ui::ObservedObject<Model> model;
  RecordingView recording = {};
  ui::Element body() const {
    RecordingView view = recording;
    view.value = *model->value;
    return ui::If(*model->shown, ui::Element(view), ui::EmptyView());
  }
};

class RepresentableTest : public testing::Test {
protected:
  UIViewHost* host(const ui::TestHost& testHost) const {
    ui::Node* node = testHost.role("hosted");
    return node ? static_cast<UIViewHost*>(ui::hostedWidget(*node)) : nullptr;
  }

  foundation::ManualClock clock;
  std::shared_ptr<Model> model = std::make_shared<Model>();
  Calls calls = std::make_shared<QStringList>();
};

} // namespace

TEST_F(RepresentableTest, MakesTheCoordinatorThenTheViewOnceAndUpdatesAfterEachEvaluation) {
  ui::TestHost testHost(Screen{model, {.calls = calls}});
  model->value = 2;
  testHost.settle();
  EXPECT_EQ(*calls, QStringList({"coordinator", "view", "update 1, coordinator of 1",
                                 "update 2, coordinator of 1"}));
}

TEST_F(RepresentableTest, TheViewFillsTheNodeAndTakesTheFocusTheNodeIsGiven) {
  ui::TestHost testHost(Screen{model, {.calls = calls}}, {.size = {320, 200}});
  UIViewHost* widget = host(testHost);
  ASSERT_NE(widget, nullptr);
  widget->show(); // headless hosts leave their widgets without a window
  ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
  EXPECT_EQ(widget->view()->frame(), QRectF(0, 0, 320, 200));

  testHost.resize({240, 100});
  EXPECT_EQ(widget->view()->frame(), QRectF(0, 0, 240, 100));

  testHost.tap(testHost.role("hosted"));
  EXPECT_TRUE(widget->view()->isFirstResponder());
}

TEST_F(RepresentableTest, AViewHeldElsewhereOutlivesItsNodeAndIsHostedAgain) {
  auto field = std::make_shared<UITextField>();
  ui::TestHost testHost(Screen{model, {.calls = calls, .existing = field}});
  ASSERT_EQ(host(testHost)->view(), field.get());

  model->shown = false;
  testHost.settle();
  EXPECT_EQ(field->parentWidget(), nullptr);
  field->setText("still here");

  model->shown = true;
  testHost.settle();
  ASSERT_NE(host(testHost), nullptr);
  EXPECT_EQ(host(testHost)->view(), field.get());
  EXPECT_EQ(field->parentWidget(), host(testHost));
}

TEST_F(RepresentableTest, ARepresentableThatMakesNoViewShowsNothing) {
  ui::TestHost testHost(Screen{model, {.calls = calls, .makesNoView = true}});
  model->value = 2;
  testHost.settle();
  ASSERT_NE(host(testHost), nullptr);
  EXPECT_EQ(host(testHost)->view(), nullptr);
  EXPECT_EQ(*calls, QStringList({"coordinator", "view"}));
}
