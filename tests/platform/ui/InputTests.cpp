// Hit testing, gestures, controls, focus and keys through the test host.
#include "ui/HostingWidget.h"
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QKeySequence>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSlider>
#include <QWheelEvent>
#include <gmock/gmock.h>

using namespace ui;

namespace {

// The tests share one counter, and those that loop over cases set it back to 0 for each. The clock
// and the counter are members, so they outlive the hosts and windows that a test body makes.
struct InputTest : testing::Test {
  foundation::ManualClock clock;
  int taps = 0;
  // The action refers to the fixture, not to a copy of the counter, so a test reads the result
  // from `taps` directly.
  std::function<void()> count() {
    return [this] { ++taps; };
  }
};

TEST_F(InputTest, ButtonsFireUnlessDisabledAndDisabledIsInherited) {
  TestHost host(VStack({Button("Enabled", count()), VStack({Button("Inner", count())}).disabled(true)}));
  EXPECT_TRUE(host.tap("Enabled"));
  EXPECT_EQ(taps, 1);
  // The result of tap() is not checked here, the unchanged counter is. `disabled` stands on the
  // stack around the button, not on the button itself.
  host.tap("Inner");
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(host.isEnabled(host.text("Inner")));
  EXPECT_TRUE(host.isEnabled(host.text("Enabled")));
}

TEST_F(InputTest, AViewThatDoesNotTakeHitsLetsTapsThrough) {
  for (bool passes : {false, true}) {
    taps = 0;
    // Later children of a ZStack lie on top. Both are centred in the 300 by 200 host, so the tap
    // at (150, 100) meets the 200 by 80 colour first and the button below it. The colour has no
    // action, yet it swallows the tap unless it lets hits through.
    TestHost host(ZStack({Button("Below", count()).frame(FixedFrame{100, 40}),
                          Element(Color::red.opacity(0.3))
                              .frame(FixedFrame{200, 80})
                              .allowsHitTesting(passes ? false : true)}),
                  {.size = {300, 200}});
    host.tapAt({150, 100});
    EXPECT_EQ(taps, passes ? 1 : 0) << passes;
  }
}

TEST_F(InputTest, ContentShapeMakesTheWholeFrameTappable) {
  for (bool shaped : {false, true}) {
    taps = 0;
    Element row = HStack({Text("Row"), Spacer()}).frame(FixedFrame{300, 40});
    if (shaped) row = row.contentShape();
    TestHost host(row.onTapGesture(count()), {.size = {300, 40}});
    // x 250 lies over the Spacer, right of the text. Without a content shape nothing there takes
    // the hit, so the counts run 0 then 1. With one they run 1 then 2.
    host.tapAt({250, 20});
    EXPECT_EQ(taps, shaped ? 1 : 0);
    host.tap("Row");
    EXPECT_EQ(taps, shaped ? 2 : 1);
  }
}

// A tile's label of an icon over a caption: a click anywhere in the button,
// the gap between the two included, presses it, through the hosting
// widget's own mouse handling. The button lies centred in the window, at
// x 110 to 130 and y 55 to 105; the gap at y 75 to 85.
TEST_F(InputTest, AMouseClickAnywhereInAButtonPressesIt) {
  // The column is 20 + 10 + 20 = 50 high and 20 wide. The first three points are the upper square,
  // the gap and the lower square. The fourth is level with the gap but 20 to the right of the
  // button, and must not press it.
  const struct {
    QPointF at;
    int taps;
  } clicks[] = {{{120, 65}, 1}, {{120, 80}, 1}, {{120, 100}, 1}, {{150, 80}, 0}};
  for (const ButtonStyle& style : {ButtonStyle::automatic(), ButtonStyle::plain()})
    for (const auto& click : clicks) {
      taps = 0;
      const Element square = Element(Color::blue).frame(FixedFrame{20, 20});
      // A new window for each click, so no press or focus is carried from one case to the next.
      HostingWidget window(
          Button(count(), VStack(HorizontalAlignment::center, 10, {square, square})).buttonStyle(style));
      window.resize(240, 160);
      window.show();
      // Runs what showing the window scheduled and then lays it out. The events below are aimed at
      // fixed points, so the button must have its frame by then.
      clock.runUntilIdle();
      window.runtime().update();
      for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt's `buttons` are those held after the event, so the release carries NoButton while
        // `button` still names the left one.
        QMouseEvent event(type, click.at, window.mapToGlobal(click.at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
      }
      clock.runUntilIdle();
      EXPECT_EQ(taps, click.taps) << click.at.x() << "," << click.at.y();
    }
}

TEST_F(InputTest, TapGesturesMatchTheirCountAndTheInnermostWins) {
  int outer = 0;
  TestHost host(
      VStack({Text("Item").onTapGesture(2, count()), Text("Other")}).onTapGesture([&] { ++outer; }));
  // One tap does not match the inner count of 2, so it goes on to the gesture of the stack around
  // it.
  host.tap("Item");
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(outer, 1);
  // Two taps match the inner gesture, which keeps them: `outer` stays at 1.
  host.tap("Item", 2);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(outer, 1);
}

struct Controls {
  State<bool> on{false};
  State<QString> word{QStringLiteral("b")};
  // An empty optional is a choice of its own here ("None"), not a missing selection.
  State<std::optional<QString>> topic{QStringLiteral("Work")};
  Element body() const {
    auto on = this->on;
    auto word = this->word;
    auto topic = this->topic;
    QString topicText = topic->value_or("none");
    // The text joins the three values, as in "off b Work", so one lookup after an action also
    // shows that the other two were left alone.
    return VStack(
        {Toggle("Wi-Fi", on.binding()), Text(QString("%1 %2 %3").arg(*on ? "on" : "off", *word, topicText)),
         Picker<QString>("Word", word.binding(), {{"a", "Alpha"}, {"b", "Beta"}}, PickerStyle::segmented),
         Picker<std::optional<QString>>(
             "Topic", topic.binding(),
             {{std::nullopt, "None"}, {QStringLiteral("Work"), "Work"}, {QStringLiteral("Home"), "Home"}})});
  }
};

TEST_F(InputTest, TogglesAndPickersWriteTheirBindings) {
  TestHost host(Controls{});
  ASSERT_NE(host.text("off b Work"), nullptr);
  host.tap(host.role("toggle", "Wi-Fi"));
  EXPECT_NE(host.text("on b Work"), nullptr);
  EXPECT_TRUE(host.pick(host.role("picker", "Word"), "Alpha"));
  EXPECT_NE(host.text("on a Work"), nullptr);
  EXPECT_TRUE(host.pick(host.role("picker", "Topic"), "None"));
  EXPECT_NE(host.text("on a none"), nullptr) << host.texts().join("|").toStdString();
  // The choices must be gone once one has been picked, or they would lie over the controls used
  // next.
  EXPECT_TRUE(host.presentations().empty());
  EXPECT_TRUE(host.pick(host.role("picker", "Topic"), "Home"));
  EXPECT_NE(host.text("on a Home"), nullptr);
}

struct Fields {
  State<QString> name{};
  State<QString> notes{QStringLiteral("first line")};
  State<bool> nameFocused{false};
  // A counter shared with the test, since the host holds the view and the submit action runs
  // inside it.
  std::shared_ptr<int> submits;
  Element body() const {
    auto name = this->name, notes = this->notes;
    auto focused = this->nameFocused;
    auto submits = this->submits;
    return VStack(
        {TextField("Name", name.binding()).focused(focused.binding()).onSubmit([submits] { ++*submits; }),
         TextEditor(notes.binding()), Text("name=" + *name), Text("notes=" + *notes),
         Text(*focused ? "focused" : "unfocused"), Button("Clear", [notes] { notes.set(""); }),
         Button("Focus", [focused] { focused.set(true); })});
  }
};

TEST_F(InputTest, HostedTextControlsFlowBothWaysThroughTheirBindings) {
  auto submits = std::make_shared<int>(0);
  TestHost host(Fields{.submits = submits});
  host.type(host.role("textField", "Name"), "Ada");
  EXPECT_NE(host.text("name=Ada"), nullptr);

  // The editor's node and widget are fetched once and used again after the updates below, so the
  // test also relies on the host keeping the same widget through them.
  Node* editor = host.role("textEditor");
  auto* widget = qobject_cast<QPlainTextEdit*>(hostedWidget(*editor));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->toPlainText(), "first line");
  // Typing goes in at the cursor, so it is put behind the existing text first.
  widget->moveCursor(QTextCursor::End);
  host.type(editor, "\nsecond");
  EXPECT_NE(host.text("notes=first line\nsecond"), nullptr);
  // The other direction: the button writes the state, and the native widget must follow.
  host.tap("Clear");
  EXPECT_EQ(widget->toPlainText(), "");

  auto* line = qobject_cast<QLineEdit*>(hostedWidget(*host.role("textField", "Name")));
  // Sent to the native line edit itself, as a real Return would arrive there, and not through the
  // host's own key handling.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(line, &enter);
  host.settle();
  EXPECT_EQ(*submits, 1);
}

// Ctrl+V in the text editor inserts the clipboard's text through the binding;
// a clipboard that holds no data at all (nothing copied yet in the session)
// inserts nothing.
TEST_F(InputTest, PastingIntoTheTextEditorInsertsTheClipboardsTextAndNothingFromAnEmptyClipboard) {
  struct Case {
    const char* clipboard; // no data at all when null
    const char* notes;
  };
  // The first case puts mime data without any format on the clipboard, and the editor must keep
  // its text.
  for (const Case& c : {Case{nullptr, "first line"}, Case{" pasted", "first line pasted"}}) {
    // The clipboard takes ownership of the mime data, so each case makes a new object and the test
    // does not delete it.
    auto* data = new QMimeData;
    if (c.clipboard) data->setText(c.clipboard);
    QGuiApplication::clipboard()->setMimeData(data);
    TestHost host(Fields{.submits = std::make_shared<int>(0)});
    auto* widget = qobject_cast<QPlainTextEdit*>(hostedWidget(*host.role("textEditor")));
    ASSERT_NE(widget, nullptr);
    // With the cursor at the end, " pasted" gives "first line pasted".
    widget->moveCursor(QTextCursor::End);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &paste);
    host.settle();
    EXPECT_EQ(widget->toPlainText(), c.notes);
    // The widget's text alone would not show that the paste went through the binding. This line is
    // drawn from the state.
    EXPECT_NE(host.text(QStringLiteral("notes=") + c.notes), nullptr) << c.notes;
  }
}

// Typed text is drawn in the environment's foreground colour: the colour
// set around a field, follows when it changes, and none for a field outside it.
struct TintedFields {
  State<QString> text{};
  State<bool> red{false};
  Element body() const {
    auto red = this->red;
    // The colour is set on the inner stack, around the two tinted controls. "Plain" shares their
    // text but stands outside, so it must keep the default colour.
    return VStack({VStack({TextField("Tinted", text.binding()), TextEditor(text.binding())})
                       .foregroundColor(*red ? Color::red : Color::black.opacity(0.8)),
                   TextField("Plain", text.binding()), Button("Red", [red] { red.set(true); })});
  }
};

TEST_F(InputTest, HostedTextControlsTakeTheForegroundColour) {
  TestHost host(TintedFields{});
  // The alpha is part of the comparison: a control that took the black but dropped the opacity
  // would fail.
  const QRgb blackAt80 = QColor::fromRgbF(0, 0, 0, 0.8).rgba();
  const auto textColour = [&](Node* node, QPalette::ColorGroup group = QPalette::Active) {
    return hostedWidget(*node)->palette().color(group, QPalette::Text).rgba();
  };
  for (Node* node : {host.role("textField", "Tinted"), host.role("textEditor")}) {
    EXPECT_EQ(textColour(node), blackAt80);
    // Qt draws from the inactive group when the window does not have the focus, so the colour has
    // to be set there as well.
    EXPECT_EQ(textColour(node, QPalette::Inactive), blackAt80);
  }
  EXPECT_EQ(textColour(host.role("textField", "Plain")), QPalette().color(QPalette::Active, QPalette::Text).rgba());

  // Typing writes the shared text and so updates the controls. The colour must survive such an
  // update.
  host.type(host.role("textField", "Tinted"), "a");
  EXPECT_EQ(textColour(host.role("textEditor")), blackAt80);
  host.tap("Red");
  // qRgb is opaque, so the earlier opacity of 0.8 must be gone together with the black.
  EXPECT_EQ(textColour(host.role("textField", "Tinted")), qRgb(255, 59, 48));
  EXPECT_EQ(textColour(host.role("textEditor")), qRgb(255, 59, 48));
}

TEST_F(InputTest, TheTextEditorDrawsNoBorderOfItsOwn) {
  // 200 by 60 with 20 of padding on each side is exactly the 240 by 100 of the window, which fixes
  // where the editor's edges lie.
  HostingWidget window(TextEditor(Binding<QString>::constant("first line"))
                           .frame(FixedFrame{.width = 200, .height = 60})
                           .padding(20));
  window.resize(240, 100);
  window.show();
  clock.runUntilIdle();
  window.runtime().update();
  // Rendered at scale 1, so points and pixels agree. The points probed below are the middle of
  // each side, on the outermost pixels: the right and bottom ones are 219 and 79, as 220 and 80
  // are already outside.
  const QImage image = window.renderToImage(1);
  // The editor spans 20...220 by 20...80 on a white window.
  for (const QPoint edge : {QPoint(20, 50), QPoint(219, 50), QPoint(120, 20), QPoint(120, 79)})
    EXPECT_EQ(image.pixelColor(edge), QColor(Qt::white)) << edge.x() << "," << edge.y();
}

// A real click lands on the native widget, not on the hosting widget.
// A key typed into a hosted editor reaches the binding without a relayout:
// the window repaints the editor's area alone, not the views around it.
struct TitledNotes {
  State<QString> notes{QStringLiteral("first line")};
  Element body() const {
    // The body passes the binding on without reading the text, and the fixed sizes keep a typed
    // character from moving anything.
    return VStack({Text("Title").frame(FixedFrame{.height = 40}),
                   TextEditor(notes.binding()).frame(FixedFrame{.width = 200, .height = 60})});
  }
};

// Depth first, a node before its children, so the match is the first in tree order. The pointer
// belongs to the tree, and null means that no node has the role.
const Node* firstWithRole(const Node& node, const QString& role) {
  if (node.primitive().role() == role) return &node;
  for (const auto& child : node.children())
    if (const Node* found = firstWithRole(*child, role)) return found;
  return nullptr;
}

class PaintRegions : public QObject {
public:
  // Regions add up and are not cleared, so the filter must go in after the first paint of the
  // window is done.
  QRegion painted;
  bool eventFilter(QObject*, QEvent* event) override {
    // The cast holds because Qt sends a QPaintEvent for this type.
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    // False passes the event on, so the window still paints as usual.
    return false;
  }
};

TEST_F(InputTest, AKeyTypedIntoTheTextEditorRepaintsOnlyItsArea) {
  HostingWidget window{Element(TitledNotes{})};
  window.resize(240, 140);
  window.show();
  clock.runUntilIdle();
  window.runtime().update();
  // Delivers the paint events still waiting from show(). Left in the queue, they would reach the
  // filter and count the title as repainted.
  QCoreApplication::processEvents();
  auto* editor = qobject_cast<QPlainTextEdit*>(hostedWidget(*firstWithRole(window.runtime().window().root(), "textEditor")));
  ASSERT_NE(editor, nullptr);
  PaintRegions regions;
  // A filter sees the events of the object it is installed on, so the paints of the editor's own
  // widgets are not collected, just what the hosting window is asked to repaint.
  window.installEventFilter(&regions);
  editor->moveCursor(QTextCursor::End);
  editor->insertPlainText(QStringLiteral("!"));
  // First the work the change put on the clock, then Qt's queue with the paint events that came of
  // it. In the other order a repaint asked for by that work could be missed.
  clock.runUntilIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->toPlainText(), "first line!");
  // The aligned rectangle is the smallest whole one around the frame, so a repaint touching a
  // fraction of a pixel of the title counts too.
  const QRect title = firstWithRole(window.runtime().window().root(), "text")->frame().toAlignedRect();
  EXPECT_FALSE(regions.painted.intersects(title)) << "the title is not repainted";
  window.removeEventFilter(&regions);
}

TEST_F(InputTest, AMouseClickOnAHostedTextInputReachesTheTapActionsAroundIt) {
  HostingWidget window(VStack({TextField("Title", Binding<QString>::constant("Walk")).onTapGesture(count()),
                               TextEditor(Binding<QString>::constant("Notes")).frame(FixedFrame{.height = 60})
                                   .onTapGesture(count())})
                           .frame(FixedFrame{.width = 200, .height = 120}));
  window.resize(240, 160);
  window.show();
  clock.runUntilIdle();
  window.runtime().update();
  // Sends the press and release to the given native widget at its centre, then runs the clock,
  // since the tap is counted only after that.
  const auto click = [&](QWidget* target) {
    const QPointF centre = QRectF(target->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, centre, target->mapToGlobal(centre), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &event);
    }
    clock.runUntilIdle();
  };
  auto* line = window.findChild<QLineEdit*>();
  auto* editor = window.findChild<QPlainTextEdit*>();
  ASSERT_TRUE(line && editor);
  click(line);
  EXPECT_EQ(taps, 1);
  ASSERT_NE(window.runtime().focusedNode(), nullptr);
  // The tap action must not take the click away from the field: it is focused as well.
  EXPECT_EQ(window.runtime().focusedNode()->primitive().role(), "textField");
  // Mouse events of a QPlainTextEdit arrive at its viewport, not at the widget itself. A count of
  // 2 means one tap for this click, not one for each native widget it passes.
  click(editor->viewport());
  EXPECT_EQ(taps, 2);
}

TEST_F(InputTest, FocusStateAndTheTabKeyMoveFocusBetweenControls) {
  TestHost host(Fields{.submits = std::make_shared<int>(0)});
  // The button only writes `nameFocused`; the focus has to follow the state.
  host.tap("Focus");
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textField", "Name"));
  EXPECT_NE(host.text("focused"), nullptr);
  // The way back: moving the focus by key must write false into the state, or the text would still
  // say "focused".
  host.pressKey(Qt::Key_Tab);
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textEditor"));
  EXPECT_NE(host.text("unfocused"), nullptr);
}

// Tab goes through the fields in the order they are laid out, from the top
// and then from the leading edge, wherever the tree holds them.
TEST_F(InputTest, TabMovesTheFocusInLayoutOrder) {
  // The tree holds the editor first, but a clear block 100 high pushes it down, while the field
  // after it lies at the top of the ZStack. Tab in tree order would reach the editor first.
  TestHost host(ZStack(Alignment::top,
                       {VStack({Element(Color::clear).frame(FixedFrame{.height = 100}),
                                TextEditor(Binding<QString>::constant(""))}),
                        TextField("Title", Binding<QString>::constant(""))}),
                {.size = {400, 400}});
  // With no focus yet, Tab takes the first field of the order, and Backtab below walks the same
  // order in reverse.
  host.pressKey(Qt::Key_Tab);
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textField", "Title"));
  host.pressKey(Qt::Key_Tab);
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textEditor"));
  host.pressKey(Qt::Key_Backtab);
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textField", "Title"));
}

// A field that a change of state or a presentation brings for typing takes
// the keyboard focus once, as it appears.
struct OpenedForTyping {
  State<bool> searching{false};
  State<bool> presented{false};
  State<QString> other{}, query{}, inSheet{};
  Element body() const {
    auto searching = this->searching, presented = this->presented;
    auto inSheet = this->inSheet;
    return VStack({TextField("Other", other.binding()), Button("Search", [searching] { searching.set(true); }),
                   If(*searching, TextField("Query", query.binding()).defaultFocus()),
                   Button("Sheet", [presented] { presented.set(true); })})
        .sheet(presented.binding(), [inSheet] {
          // Asked for on the stack, not on the field, so the first text field inside has to be
          // found behind the Cancel button.
          return VStack({Button("Cancel", [] {}), TextField("In sheet", inSheet.binding())}).defaultFocus();
        });
  }
};

TEST_F(InputTest, AFieldOpenedForTypingTakesTheFocusAsItAppears) {
  TestHost host(OpenedForTyping{});
  // A field present from the start without `defaultFocus` does not take the focus by itself.
  EXPECT_EQ(host.runtime().focusedNode(), nullptr);
  host.tap("Search");
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textField", "Query"));
  // Later passes leave the focus where the user puts it.
  host.tap(host.role("textField", "Other"));
  // Typing changes the state while the "Query" field is still shown. If its request were honoured
  // on each pass, the focus would jump back there.
  host.type(host.role("textField", "Other"), "x");
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textField", "Other"));
  host.tap("Sheet");
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textField", "In sheet")) << "the first field, past the button";
}

TEST_F(InputTest, ReturnRunsTheDefaultActionAndSpaceTheFocusedButton) {
  int saves = 0;
  TestHost host(VStack({Button("Other", count()),
                        Button("Save", [&] { ++saves; }).keyboardShortcut(KeyboardShortcut::defaultAction)}));
  // Nothing is focused, so Return goes to the button marked as the default action, although it is
  // the second one.
  host.pressKey(Qt::Key_Return);
  EXPECT_EQ(saves, 1);
  // Tab focuses "Other", the first in order. Its count ends at 1, so the Return before had not
  // pressed it.
  host.pressKey(Qt::Key_Tab);
  host.pressKey(Qt::Key_Space);
  EXPECT_EQ(taps, 1);
}

// A key that moves the focus repaints the window, so the ring shows at once.
TEST_F(InputTest, TabRepaintsTheButtonItFocuses) {
  HostingWidget window{Element(VStack({Button("First", count()), Button("Second", count())}))};
  window.resize(240, 140);
  window.show();
  clock.runUntilIdle();
  window.runtime().update();
  // Empties the queue of the first paints, so what the filter collects comes from the Tab key.
  QCoreApplication::processEvents();
  PaintRegions regions;
  window.installEventFilter(&regions);
  // Goes to the window as a native key event, because the repaint under test is the hosting
  // widget's.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &tab);
  clock.runUntilIdle();
  QCoreApplication::processEvents();
  const Node* first = firstWithRole(window.runtime().window().root(), "button");
  // Stops here if the focus went elsewhere, since the region check below would then look at the
  // wrong button.
  ASSERT_EQ(window.runtime().focusedNode(), first);
  EXPECT_TRUE(regions.painted.intersects(first->frame().toAlignedRect()));
  window.removeEventFilter(&regions);
}

// Tab from a title goes to the text below it, past the buttons between.
TEST_F(InputTest, TabFromATitleGoesToTheTextPastTheButtonsBetween) {
  // The button lies between the two text controls in layout order, so Tab has to skip it, and
  // Backtab has to skip it on the way back.
  TestHost host(VStack({TextField("Title", Binding<QString>::constant("")), Button("Zoom", count()),
                        TextEditor(Binding<QString>::constant(""))}));
  host.tap(host.role("textField", "Title"));
  host.pressKey(Qt::Key_Tab);
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textEditor"));
  host.pressKey(Qt::Key_Backtab);
  EXPECT_EQ(host.runtime().focusedNode(), host.role("textField", "Title"));
}

struct ConfirmedDeletion {
  // Counts how often the destructive action ran, which tells "Yes" from "No" after the dialog has
  // closed.
  std::shared_ptr<int> deletions;
  State<bool> asking{false};
  Element body() const {
    auto asking = this->asking;
    auto deletions = this->deletions;
    return VStack({Button("Other", [] {}), Button("Delete", [asking] { asking.set(true); })})
        .confirmationDialog("Delete", asking.binding(),
                            {AlertButton{"Yes", [deletions] { ++*deletions; }, ButtonRole::destructive},
                             AlertButton{"No", {}, ButtonRole::cancel}},
                            "Are you sure?");
  }
};

// A confirmation dialog opens with the focus on its cancel button, so Return
// at once keeps what it asks about; a focus the keyboard gave shows a ring,
// and a click's focus none.
TEST_F(InputTest, AConfirmationDialogOpensOnItsCancelButtonAndTheKeyboardsFocusShowsARing) {
  auto deletions = std::make_shared<int>(0);
  TestHost host(ConfirmedDeletion{deletions}, {.size = {400, 300}});
  // Climbs from the text to the button around it, since focus and frame belong to the button. The
  // result is null if the text is not shown or stands in no button.
  const auto button = [&](const QString& title) {
    Node* node = host.text(title);
    while (node && node->primitive().role() != "button") node = node->parent();
    return node;
  };
  // A point on the inner edge of the button's frame, where the ring lies.
  const auto ringed = [&](const Node* shown) {
    // Looks at one pixel, halfway along the top edge and 1 below it. White, black and grey have
    // equal blue and red and give 0, so a difference above 60 needs a clearly blue edge. The node
    // must not be null.
    const QColor edge = host.render().pixelColor(QPointF(shown->frame().center().x(), shown->frame().top() + 1).toPoint());
    return edge.blue() - edge.red() > 60;
  };
  host.tap("Other");
  EXPECT_EQ(host.runtime().focusedNode(), button("Other"));
  EXPECT_FALSE(ringed(button("Other"))) << "a click shows no ring";
  host.pressKey(Qt::Key_Tab);
  EXPECT_TRUE(ringed(button("Delete")));
  EXPECT_FALSE(ringed(button("Other")));

  host.tap("Delete");
  ASSERT_EQ(host.presentations().size(), 1u);
  // "Yes" comes first in the list of buttons, so it is the cancel role and not the order that
  // decides where the focus starts.
  EXPECT_EQ(host.runtime().focusedNode(), button("No"));
  EXPECT_TRUE(ringed(button("No")));
  EXPECT_FALSE(ringed(button("Yes")));
  // Return presses the focused "No": the dialog closes and nothing is deleted.
  host.pressKey(Qt::Key_Return);
  EXPECT_TRUE(host.presentations().empty());
  EXPECT_EQ(*deletions, 0);

  host.tap("Delete");
  // From "No" one Tab leads to "Yes". The ring is checked before Return, as that key will now
  // delete.
  host.pressKey(Qt::Key_Tab);
  EXPECT_TRUE(ringed(button("Yes"))) << "what Return presses is in sight";
  host.pressKey(Qt::Key_Return);
  EXPECT_EQ(*deletions, 1);
}

// Two columns of 30 rows 50 high, each a scroll view 300 high, the right
// one with a button on top.
Element twoColumns() {
  const auto column = [](const QString& name, bool withButton) {
    std::vector<Element> rows;
    // The button takes the place of row 0, so both columns have 30 rows and are 30 * 50 = 1500
    // high. In a view 300 high that leaves 1200 to scroll.
    if (withButton) rows.push_back(Button(name + " button", [] {}).frame(FixedFrame{.height = 50}));
    for (int i = withButton ? 1 : 0; i < 30; ++i)
      rows.push_back(Text(QString("%1 %2").arg(name).arg(i)).frame(FixedFrame{.height = 50}));
    return ScrollView(VStack(HorizontalAlignment::leading, 0, rows)).frame(FixedFrame{.width = 200, .height = 300});
  };
  return HStack(VerticalAlignment::top, 0, {column("left", false), column("right", true)});
}

// The arrows, Page Up and Down, Home and End scroll the scroll view that
// holds the focus, else the one under the pointer.
TEST_F(InputTest, TheScrollingKeysMoveTheFocusedOrPointedScrollView) {
  TestHost host(twoColumns(), {.size = {400, 300}});
  // Row 1 exists in both columns at the same height, and its frame moves with the scrolling.
  const auto top = [&](const QString& column) { return host.tree().text(column + " 1")->frame().top(); };
  const double leftTop = top("left"), rightTop = top("right");
  // How far the row has moved up since the start, which is the scroll offset: 0 before the first
  // key.
  const auto offset = [&](const QString& column) { return (column == "left" ? leftTop : rightTop) - top(column); };
  EXPECT_FALSE(host.pressKey(Qt::Key_Down)) << "no pointer, no focus: nothing to scroll";
  host.hover(host.text("left 1"));
  // An arrow moves 40 and a page 260, the view's 300 less one arrow step: 0 + 40 = 40, + 260 =
  // 300, - 40 = 260. End goes to 1200 and Page Down stays there, Page Up gives 940, Home 0, and Up
  // stays at 0.
  const struct {
    int key;
    double offset;
  } steps[] = {{Qt::Key_Down, 40},     {Qt::Key_PageDown, 300}, {Qt::Key_Up, 260}, {Qt::Key_End, 1200},
               {Qt::Key_PageDown, 1200}, {Qt::Key_PageUp, 940},  {Qt::Key_Home, 0}, {Qt::Key_Up, 0}};
  for (const auto& step : steps) {
    // The key counts as handled even at an end where it moves nothing, unlike the first key above,
    // which found no scroll view.
    EXPECT_TRUE(host.pressKey(step.key));
    EXPECT_EQ(offset("left"), step.offset) << QKeySequence(step.key).toString().toStdString();
  }
  host.pressKey(Qt::Key_Tab); // the focus on the right column's button
  host.pressKey(Qt::Key_End);
  EXPECT_EQ(offset("right"), 1200);
  EXPECT_EQ(offset("left"), 0) << "the focus decides over the pointer";
}

TEST_F(InputTest, SliderAndDatePickerValuesFlowFromTheirWidgets) {
  // Plain shared values behind bindings made of a getter and a setter, so the test sees exactly
  // what the widgets write.
  auto value = std::make_shared<double>(0.25);
  auto date = std::make_shared<foundation::Date>(foundation::Date::sinceReferenceDate(0));
  TestHost host(VStack(
      {Slider(Binding<double>([value] { return *value; }, [value](const double& v) { *value = v; }), 0, 2),
       DatePicker("When", Binding<foundation::Date>([date] { return *date; },
                                                    [date](const foundation::Date& d) { *date = d; }))}));
  auto* slider = qobject_cast<QSlider*>(hostedWidget(*host.role("slider")));
  ASSERT_NE(slider, nullptr);
  // 0.25 in a range of 0 to 2 is one eighth of the way, shown as position 125. The full range is
  // thus 1000 positions, and 500 below stands for 1.0.
  EXPECT_EQ(slider->value(), 125);
  host.setHostedValue(host.role("slider"), [](QWidget* w) { static_cast<QSlider*>(w)->setValue(500); });
  EXPECT_DOUBLE_EQ(*value, 1.0);
  host.setHostedValue(host.role("datePicker", "When"), [](QWidget* w) {
    static_cast<QDateTimeEdit*>(w)->setDateTime(QDateTime(QDate(2026, 3, 4), QTime(10, 30), Qt::UTC));
  });
  EXPECT_EQ(date->timeIntervalSince1970(),
            QDateTime(QDate(2026, 3, 4), QTime(10, 30), Qt::UTC).toSecsSinceEpoch());
}

// A wheel turned over a slider or a time field on a page leaves the value as
// it was and the wheel to the page (Qt hands an event a widget leaves to the
// widget around it), so scrolling past them changes nothing.
TEST_F(InputTest, AWheelOverASliderOrATimeFieldKeepsItsValueAndLeavesTheWheelToThePage) {
  auto value = std::make_shared<double>(1.0);
  const auto noon = foundation::Date::fromQDateTime(QDateTime(QDate(2026, 12, 31), QTime(12, 0), Qt::UTC));
  auto date = std::make_shared<foundation::Date>(noon);
  const Element slider =
      Slider(Binding<double>([value] { return *value; }, [value](const double& v) { *value = v; }), 0, 2);
  const Element timeField = DatePicker(
      "Time", Binding<foundation::Date>([date] { return *date; }, [date](const foundation::Date& d) { *date = d; }),
      DatePickerComponents::hourAndMinute);
  // One window for each control, so a value that changed can be traced to the widget under the
  // wheel.
  for (const auto& [name, control] : {std::pair{"slider", slider}, std::pair{"time field", timeField}}) {
    // The 2000 high block makes the page taller than its 200 high window, so there is something to
    // scroll.
    HostingWidget window(ScrollView(VStack({control, Element(Color::blue).frame(FixedFrame{200, 2000})})));
    window.resize(300, 200);
    window.show();
    clock.runUntilIdle();
    window.runtime().update();
    QWidget* target = window.findChild<QSlider*>();
    // Each window holds one of the two controls: where no slider is found, it must be the time
    // field.
    if (!target) target = window.findChild<QDateTimeEdit*>();
    ASSERT_NE(target, nullptr) << name;
    const QPointF centre = QRectF(target->rect()).center();
    // A wheel notch is 120 units of angle in Qt, so this is three notches down. The first, empty
    // point says that there is no pixel distance, as with an ordinary mouse wheel.
    QWheelEvent wheel(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, -3 * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
    clock.runUntilIdle();
    EXPECT_FALSE(wheel.isAccepted()) << name << ": the wheel is left to the page";
    EXPECT_DOUBLE_EQ(*value, 1.0) << name;
    // Both values are checked in both rounds. Noon is exact, so a single step of the hour or
    // minute would show.
    EXPECT_EQ(*date, noon) << name;
  }
}

TEST_F(InputTest, DatePickersShowAndSetWallTimeInTheUsersZone) {
  // Declared before the host, so the zone is set when the pickers are built and while they are
  // used.
  foundation::ScopedCalendarPreferences berlin(foundation::Locale("en_GB"), foundation::TimeZone("Europe/Berlin"));
  const auto utc = [](int day, int hour, int minute) {
    return foundation::Date::fromQDateTime(QDateTime(QDate(2026, 7, day), QTime(hour, minute), Qt::UTC));
  };
  auto compact = std::make_shared<foundation::Date>(utc(4, 9, 30));
  auto graphical = std::make_shared<foundation::Date>(utc(4, 9, 30));
  // Takes the pointer by value, so the getter and setter share ownership of the date with the
  // test.
  const auto bound = [](std::shared_ptr<foundation::Date> date) {
    return Binding<foundation::Date>([date] { return *date; }, [date](const foundation::Date& d) { *date = d; });
  };
  TestHost host(VStack({DatePicker("Compact", bound(compact)),
                        DatePicker("Graphical", bound(graphical),
                                   DatePickerComponents::date | DatePickerComponents::hourAndMinute,
                                   DatePickerStyle::graphical)}));
  auto* edit = qobject_cast<QDateTimeEdit*>(hostedWidget(*host.role("datePicker", "Compact")));
  ASSERT_NE(edit, nullptr);
  // 9:30 UTC is 11:30 at two hours ahead.
  EXPECT_EQ(edit->time(), QTime(11, 30)) << "summer time in Berlin";
  // The widget's value is labelled UTC but read as wall time in the user's zone: 8:15 on the 5th
  // is stored as 6:15 UTC. Taking the label at its word would be two hours off.
  host.setHostedValue(host.role("datePicker", "Compact"), [](QWidget* w) {
    static_cast<QDateTimeEdit*>(w)->setDateTime(QDateTime(QDate(2026, 7, 5), QTime(8, 15), Qt::UTC));
  });
  EXPECT_EQ(*compact, utc(5, 6, 15));

  // The graphical style hosts a box with a calendar and a time editor in it, so the parts are
  // looked up as its children.
  QWidget* box = hostedWidget(*host.role("datePicker", "Graphical"));
  auto* calendar = box->findChild<QCalendarWidget*>();
  auto* time = box->findChild<QDateTimeEdit*>();
  ASSERT_NE(calendar, nullptr);
  ASSERT_NE(time, nullptr) << "a time editor below the calendar";
  EXPECT_EQ(time->time(), QTime(11, 30));
  // Changes the time alone: 20:45 on the wall is 18:45 UTC, and the day stays the 4th.
  host.setHostedValue(host.role("datePicker", "Graphical"),
                      [](QWidget* w) { w->findChild<QDateTimeEdit*>()->setTime(QTime(20, 45)); });
  EXPECT_EQ(*graphical, utc(4, 18, 45));
  host.setHostedValue(host.role("datePicker", "Graphical"),
                      [](QWidget* w) { w->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 7, 9)); });
  EXPECT_EQ(*graphical, utc(9, 18, 45)) << "a new day keeps the time";
}

// A picker is at least its usual size and grows where its font needs more,
// so no date, weekday or column of the month is cut.
TEST_F(InputTest, ADatePickerIsLargeEnoughForItsText) {
  const auto date = Binding<foundation::Date>::constant(
      foundation::Date::fromQDateTime(QDateTime(QDate(2026, 12, 29), QTime(10, 30), Qt::UTC)));
  const unsigned day = DatePickerComponents::date;
  const auto graphical = [&](unsigned components) {
    return DatePicker("p", date, components, DatePickerStyle::graphical);
  };
  // `usual` is the least size expected, in small and large fonts alike. The month with a time
  // needs 296 instead of 260, as the editor below the calendar adds 36.
  const struct {
    const char* name;
    Element picker;
    QSizeF usual;
  } cases[] = {
      {"date", DatePicker("p", date, day), {110, 26}},
      {"date and time", DatePicker("p", date), {170, 26}},
      {"date in a large font", DatePicker("p", date, day).font(Font::system(28)), {110, 26}},
      {"date and time in a large font", DatePicker("p", date).font(Font::system(28)), {170, 26}},
      {"month", graphical(day), {300, 260}},
      {"month in a large font", graphical(day).font(Font::system(28)), {300, 260}},
      {"month and time in a large font", graphical(day | DatePickerComponents::hourAndMinute).font(Font::system(28)),
       {300, 296}},
  };
  for (const auto& c : cases) {
    // The Spacer takes the remaining width, so the picker gets the width it asks for and is not
    // stretched to the 900 of the window.
    TestHost host(HStack({c.picker, Spacer()}), {.size = {900, 900}});
    const Node* picker = host.role("datePicker", "p");
    ASSERT_NE(picker, nullptr) << c.name;
    const QWidget* widget = hostedWidget(*picker);
    ASSERT_NE(widget, nullptr) << c.name;
    EXPECT_GE(host.frame(picker).width(), c.usual.width()) << c.name;
    EXPECT_GE(host.frame(picker).height(), c.usual.height()) << c.name;
    // The size hint is what Qt itself wants for the widget's font and contents. A widget narrower
    // than that would cut its text.
    EXPECT_GE(widget->width(), widget->sizeHint().width()) << c.name << ": the text fits";
    // Picks out the month pickers, whose usual height is 260 or more. The one-line pickers are
    // held to their usual height and their width alone.
    if (c.usual.height() > 26) {
      EXPECT_GE(widget->height(), widget->sizeHint().height()) << c.name;
    }
  }
}

TEST_F(InputTest, ASliderWithAStepMovesInWholeStepsWithinItsBounds) {
  auto value = std::make_shared<double>(18);
  TestHost host(
      Slider(Binding<double>([value] { return *value; }, [value](const double& v) { *value = v; }), 8, 30, 1));
  auto* slider = qobject_cast<QSlider*>(hostedWidget(*host.role("slider")));
  ASSERT_NE(slider, nullptr);
  // With a step, positions count steps from the lower bound: (18 - 8) / 1 = 10.
  EXPECT_EQ(slider->value(), 10);
  struct Case {
    int position;
    double value;
  };
  // Position 22 is the last, (30 - 8) / 1, and gives 30. Positions 40 and -3 lie outside and must
  // end at the bounds 30 and 8, not at 48 and 5.
  for (const Case& c : {Case{1, 9}, Case{0, 8}, Case{22, 30}, Case{40, 30}, Case{-3, 8}}) {
    host.setHostedValue(host.role("slider"), [&](QWidget* w) { static_cast<QSlider*>(w)->setValue(c.position); });
    EXPECT_EQ(*value, c.value) << c.position;
  }
  *value = 24.4; // read at the nearest step
  // The shared double tells nobody that it changed, so the tree is invalidated by hand to have the
  // binding read again. 24.4 lies 16.4 steps above 8, which rounds to position 16.
  host.runtime().window().root().invalidate();
  host.settle();
  EXPECT_EQ(slider->value(), 16);
}

TEST_F(InputTest, ADisclosureGroupOpensOnItsTitleAndStaysAsLeft) {
  TestHost host(VStack({DisclosureGroup("About", Text("Details"))}));
  // The content of a closed group is absent from the tree, not merely hidden, so its text cannot
  // be found.
  EXPECT_EQ(host.text("Details"), nullptr);
  EXPECT_NE(host.symbol("chevron.right"), nullptr);
  host.tap("About");
  EXPECT_NE(host.text("Details"), nullptr);
  EXPECT_NE(host.symbol("chevron.down"), nullptr);
  // Forces another pass over the tree. The group must keep its open state through it and not start
  // closed again.
  host.runtime().window().root().invalidate();
  host.settle();
  EXPECT_NE(host.text("Details"), nullptr);
  host.tap("About");
  EXPECT_EQ(host.text("Details"), nullptr);
}

TEST_F(InputTest, AMenuOpensItsItemsAndAPickedItemClosesItFirst) {
  auto log = std::make_shared<QStringList>();
  // `onAppear` stands on the menu as a whole. The exact log at the end shows that it ran once, and
  // that opening the menu and picking an item did not run it again.
  TestHost host(Menu(HStack({SymbolImage("ellipsis.circle"), Text("More")}),
                     {Button("Rename", [log] { *log << "rename"; }),
                      Button(
                          "Delete", [log] { *log << "delete"; }, ButtonRole::destructive)})
                    .onAppear([log] { *log << "label appear"; }));
  host.tap("More");
  // The items live in a presented surface of their own. Tapping "Delete" below finds its button
  // there, not in the main tree.
  ASSERT_EQ(host.presentations().size(), 1u);
  EXPECT_EQ(host.presentations().front()->kind(), Surface::Kind::menu);
  host.tap("Delete");
  EXPECT_TRUE(host.presentations().empty());
  // The picked action ran once, and "rename" is absent, so the tap reached no other item.
  EXPECT_EQ(*log, QStringList({"label appear", "delete"}));
}

TEST_F(InputTest, HoverReportsEnteringAndLeaving) {
  std::vector<bool> seen;
  TestHost host(VStack({Text("Card").onHover([&](bool h) { seen.push_back(h); }), Text("Elsewhere")}));
  // Moving to the other text is what leaves the card: no separate leave event is sent. Exactly two
  // entries are expected, so neither move may be reported twice.
  host.hover(host.text("Card"));
  host.hover(host.text("Elsewhere"));
  EXPECT_EQ(seen, std::vector<bool>({true, false}));
}

} // namespace
