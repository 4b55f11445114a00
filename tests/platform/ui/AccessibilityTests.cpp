// The painted views as a client of Qt's accessibility finds them: by role and
// name, with the actions a click has, and made only where the client looks.
#include "ui/HostingWidget.h"
#include "ui/Views.h"

#include "foundation/Clock.h"

#include <QAccessible>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>

using namespace ui;

namespace {

struct Counts {
  int saves = 0;
  int trashes = 0;
  int cardTaps = 0;
};

struct Screen {
  std::shared_ptr<Counts> counts;
  State<bool> locked{false};
  State<bool> sheetShown{false};
  State<QString> title{QString()};
  Element body() const {
    auto counts = this->counts;
    auto sheetShown = this->sheetShown;
    return VStack({Text("Morning pages"), Button("Save", [counts] { ++counts->saves; }),
                   Button([counts] { ++counts->trashes; }, SymbolImage("trash")),
                   Toggle("Lock", locked.binding()),
                   VStack({Text("Card title"), Text("Card words")}).onTapGesture([counts] {
                     ++counts->cardTaps;
                   }),
                   Button("New", [sheetShown] { sheetShown.set(true); }),
                   ScrollView(LazyVStack(HorizontalAlignment::leading, 4,
                                         {ForEach(
                                             10000, [](int i) { return i; },
                                             [](int i) { return Text(QStringLiteral("Row %1").arg(i)); })}))
                       .frame(FixedFrame{.height = 200})})
        .sheet(sheetShown.binding(), [title = title, sheetShown] {
          return VStack({Text("New entry"), TextField("Title", title.binding()),
                         Button("Close", [sheetShown] { sheetShown.set(false); })});
        });
  }
};

class AccessibilityTest : public testing::Test {
protected:
  void SetUp() override {
    widget.resize(500, 700);
    widget.show();
    settle();
  }
  void settle() {
    clock.runUntilIdle();
    widget.runtime().update();
    QCoreApplication::processEvents();
  }
  QAccessibleInterface* root() { return QAccessible::queryAccessibleInterface(&widget); }
  // The first interface below `from`, depth first, with that role and name.
  static QAccessibleInterface* find(QAccessibleInterface* from, QAccessible::Role role, const QString& name) {
    if (!from) return nullptr;
    if (from->role() == role && from->text(QAccessible::Name) == name) return from;
    for (int i = 0; i < from->childCount(); ++i)
      if (QAccessibleInterface* found = find(from->child(i), role, name)) return found;
    return nullptr;
  }
  static void press(QAccessibleInterface* face,
                    const QString& action = QAccessibleActionInterface::pressAction()) {
    ASSERT_TRUE(face);
    ASSERT_TRUE(face->actionInterface());
    ASSERT_TRUE(face->actionInterface()->actionNames().contains(action));
    face->actionInterface()->doAction(action);
  }

  foundation::ManualClock clock;
  std::shared_ptr<Counts> counts = std::make_shared<Counts>();
  HostingWidget widget{Screen{counts}};
};

TEST_F(AccessibilityTest, ButtonsTextsAndTogglesAreFoundByRoleAndNameAndPressedAsAClickWould) {
  ASSERT_TRUE(root());
  EXPECT_TRUE(find(root(), QAccessible::StaticText, "Morning pages"));

  press(find(root(), QAccessible::Button, "Save"));
  settle();
  EXPECT_EQ(counts->saves, 1);

  // A button of a symbol alone is named by the symbol.
  press(find(root(), QAccessible::Button, "trash"));
  settle();
  EXPECT_EQ(counts->trashes, 1);

  // A view with a tap action is a button named by its texts.
  press(find(root(), QAccessible::Button, "Card title Card words"));
  settle();
  EXPECT_EQ(counts->cardTaps, 1);

  QAccessibleInterface* lock = find(root(), QAccessible::CheckBox, "Lock");
  ASSERT_TRUE(lock);
  EXPECT_FALSE(lock->state().checked);
  press(lock, QAccessibleActionInterface::toggleAction());
  settle();
  EXPECT_TRUE(lock->state().checked);
  EXPECT_EQ(lock->text(QAccessible::Value), "1");
  // The same view answers with the same interface.
  EXPECT_EQ(find(root(), QAccessible::CheckBox, "Lock"), lock);
}

TEST_F(AccessibilityTest, ASheetIsADialogWhoseFieldIsTheHostedWidgetsOwn) {
  press(find(root(), QAccessible::Button, "New"));
  settle();
  QAccessibleInterface* dialog = find(root(), QAccessible::Dialog, "New entry Close");
  ASSERT_TRUE(dialog);
  QAccessibleInterface* field = find(dialog, QAccessible::EditableText, "Title");
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->object());
  press(find(dialog, QAccessible::Button, "Close"));
  settle();
  EXPECT_FALSE(find(root(), QAccessible::Dialog, "New entry Close"));
}

TEST_F(AccessibilityTest, AListOfTenThousandRowsShowsTheClientOnlyTheRowsMade) {
  std::function<QAccessibleInterface*(QAccessibleInterface*)> list = [&](QAccessibleInterface* at) {
    if (!at || at->role() == QAccessible::List) return at;
    for (int i = 0; i < at->childCount(); ++i)
      if (QAccessibleInterface* found = list(at->child(i))) return found;
    return static_cast<QAccessibleInterface*>(nullptr);
  };
  QAccessibleInterface* rows = list(root());
  ASSERT_TRUE(rows);
  ASSERT_GT(rows->childCount(), 0);
  EXPECT_LT(rows->childCount(), 100);
  EXPECT_EQ(rows->child(0)->text(QAccessible::Name), "Row 0");
  EXPECT_EQ(rows->child(0)->parent(), rows);
  EXPECT_EQ(rows->indexOfChild(rows->child(1)), 1);
}

} // namespace
