// The Qt renderer under the offscreen platform, and the gallery screenshot.
#include "TextInk.h"

#include "ui/HostingWidget.h"
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>
#include <gmock/gmock.h>

#include <numeric>

using namespace ui;

namespace {

struct RendererTest : testing::Test {
  foundation::ManualClock clock;

  static void click(QWidget& widget, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
  }
  static Node* find(Runtime& runtime, const QString& key) {
    std::function<Node*(Node&)> search = [&](Node& n) -> Node* {
      if (n.key() == key) return &n;
      for (auto& c : n.children())
        if (Node* f = search(*c)) return f;
      return nullptr;
    };
    return search(runtime.window().root());
  }
  // The first node on any surface that `matches`.
  static Node* findOnAnySurface(Runtime& runtime, const std::function<bool(const Node&)>& matches) {
    std::function<Node*(Node&)> search = [&](Node& n) -> Node* {
      if (matches(n)) return &n;
      for (auto& c : n.children())
        if (Node* f = search(*c)) return f;
      return nullptr;
    };
    for (auto& surface : runtime.surfaces())
      if (Node* found = search(surface->root())) return found;
    return nullptr;
  }
  // Shows `widget` as the active window, with everything pending done.
  void open(HostingWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    widget.activateWindow();
    settle(widget);
  }
  void settle(HostingWidget& widget) {
    clock.runUntilIdle();
    widget.runtime().update();
    QCoreApplication::processEvents();
  }
};

struct Sample {
  std::shared_ptr<int> presses;
  Element body() const {
    auto presses = this->presses;
    return VStack(HorizontalAlignment::center, 20,
                  {Text("Hello")
                       .font(Font::title)
                       .id("text")
                       .padding(20)
                       .background(Color::blue)
                       .cornerRadius(20)
                       .id("card"),
                   Button("Press", [presses] { ++*presses; })
                       .buttonStyle(ButtonStyle::borderedProminent())
                       .id("button")})
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity})
        .background(Color::systemGroupedBackground);
  }
};

TEST_F(RendererTest, ASampleScreenPaintsItsFramesAndAClickRunsTheButton) {
  auto presses = std::make_shared<int>(0);
  HostingWidget widget(Sample{presses});
  widget.resize(400, 300);
  widget.show();
  clock.runUntilIdle();
  const qreal dpr = 2;
  QImage image = widget.renderToImage(dpr);
  ASSERT_EQ(image.size(), QSize(800, 600));
  auto pixel = [&](QPointF p) { return image.pixelColor((p * dpr).toPoint()); };

  EXPECT_EQ(pixel({3, 3}), Color::systemGroupedBackground.value);
  QRectF card = find(widget.runtime(), "card")->frame();
  EXPECT_EQ(pixel({card.left() + 8, card.center().y()}), Color::blue.value);
  EXPECT_EQ(pixel(card.topLeft() + QPointF(1, 1)), Color::systemGroupedBackground.value) << "rounded corner";

  QRect text = (find(widget.runtime(), "text")->frame().toRect());
  int ink = 0;
  for (int y = text.top(); y < text.bottom(); ++y)
    for (int x = text.left(); x < text.right(); ++x)
      if (pixel({double(x), double(y)}).lightness() < 60) ++ink;
  EXPECT_GT(ink, 20) << "the text is drawn inside its frame";

  click(widget, find(widget.runtime(), "button")->frame().center());
  clock.runUntilIdle();
  EXPECT_EQ(*presses, 1);
  click(widget, {3, 3});
  EXPECT_EQ(*presses, 1);
}

struct SheetWithField {
  State<bool> showing{true};
  State<QString> text{};
  Element body() const {
    auto text = this->text;
    return Text("Window").sheet(showing.binding(),
                                [text] { return TextField("Title", text.binding()).padding(); });
  }
};

TEST_F(RendererTest, HostedWidgetsLiveOnTheirPresentationsSurface) {
  HostingWidget widget(SheetWithField{});
  widget.resize(800, 600);
  widget.show();
  clock.runUntilIdle();
  widget.runtime().update();
  ASSERT_EQ(widget.runtime().surfaces().size(), 2u);
  Surface& sheet = widget.runtime().topSurface();
  std::function<Node*(Node&)> field = [&](Node& n) -> Node* {
    if (n.primitive().role() == "textField") return &n;
    for (auto& c : n.children())
      if (Node* f = field(*c)) return f;
    return nullptr;
  };
  Node* node = field(sheet.root());
  ASSERT_NE(node, nullptr);
  QWidget* hosted = hostedWidget(*node);
  ASSERT_NE(hosted, nullptr);
  ASSERT_NE(hosted->parentWidget(), &widget);
  EXPECT_EQ(hosted->parentWidget()->parentWidget(), &widget);
  EXPECT_EQ(hosted->parentWidget()->geometry(), sheet.frame().toAlignedRect());
  EXPECT_EQ(QRectF(hosted->geometry()).translated(sheet.frame().topLeft()), node->frame().toAlignedRect());
}

// A screen with a hosted field, a sheet or popover with one of its own, and a
// field that comes on the screen while the presentation is up.
struct ModalFields : ObservableObject {
  Published<bool> presented{false};
  Published<bool> later{false};
  Published<QString> behind, inPresentation, added;
};

struct FieldsUnderAPresentation {
  std::shared_ptr<ModalFields> model;
  bool popover;
  Element body() const {
    Element content = TextField("Presented", bind(model, &ModalFields::inPresentation))
                          .frame(FixedFrame{.width = 200})
                          .padding(30)
                          .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity})
                          .background(Color::yellow);
    Element screen = VStack(HorizontalAlignment::leading, 20,
                            {TextField("Behind", bind(model, &ModalFields::behind)).frame(FixedFrame{.width = 150}),
                             If(model->later.get(), TextField("Later", bind(model, &ModalFields::added))
                                                        .frame(FixedFrame{.width = 400}))})
                         .padding(40)
                         .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity,
                                              .alignment = Alignment::topLeading});
    auto presented = bind(model, &ModalFields::presented);
    auto make = [content] { return content; };
    if (!popover) return screen.sheet(presented, make);
    Element anchor = Text("Anchor").frame(FixedFrame{100, 20});
    return ZStack({screen, VStack({anchor.popover(presented, make, {.detents = {PresentationDetent::fraction(0.5)}}),
                                   Spacer()})
                               .padding(top, 40)});
  }
};

// Fields that a change of state and a presentation bring for typing.
struct FieldsOpenedForTyping {
  std::shared_ptr<ModalFields> model;
  Element body() const {
    auto model = this->model;
    return VStack({TextField("Behind", bind(model, &ModalFields::behind)),
                   If(model->later.get(), TextField("Later", bind(model, &ModalFields::added)).defaultFocus())})
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity})
        .sheet(bind(model, &ModalFields::presented), [model] {
          return TextField("Presented", bind(model, &ModalFields::inPresentation)).defaultFocus().padding(30);
        });
  }
};

// Clicks and keys arrive at the window, which hands them to the widget under
// the pointer and to the focused widget, as the desktop's events do.
struct WindowInput {
  QWidget& host;
  void click(QPointF at) const {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, at, host.mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(host.windowHandle(), &event);
    }
  }
  void type(const QString& text) const {
    for (const QChar c : text) press(c.toUpper().unicode(), QString(c));
  }
  void press(int key, const QString& text = {}) const {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, key, Qt::NoModifier, text);
      QCoreApplication::sendEvent(host.windowHandle(), &event);
    }
  }
};

Node* textField(const Surface& surface, const QString& placeholder) {
  std::function<Node*(Node&)> search = [&](Node& n) -> Node* {
    if (n.primitive().role() == "textField" && n.primitive().label() == placeholder) return &n;
    for (auto& c : n.children())
      if (Node* f = search(*c)) return f;
    return nullptr;
  };
  return search(surface.root());
}

TEST_F(RendererTest, HostedFieldsBehindAPresentationAreCoveredAndTakeNoInputWhileItsOwnDo) {
  struct Case {
    bool popover;
    QColor behindField; // a blank spot of the field behind, while the presentation is up
  };
  for (const Case& example : {Case{false, QColor(205, 205, 205)}, Case{true, QColor(Qt::white)}}) {
    SCOPED_TRACE(example.popover ? "popover" : "sheet");
    auto model = std::make_shared<ModalFields>();
    HostingWidget widget(FieldsUnderAPresentation{model, example.popover});
    open(widget, {1000, 600});
    auto settle = [&] { this->settle(widget); };
    const WindowInput input{widget};
    Node* behindNode = textField(widget.runtime().window(), "Behind");
    ASSERT_NE(behindNode, nullptr);
    QWidget* behind = hostedWidget(*behindNode);
    const QRectF behindFrame = behindNode->frame();
    const QPoint blank(int(behindFrame.right()) - 10, int(behindFrame.center().y()));
    EXPECT_EQ(widget.renderToImage(1).pixelColor(blank), QColor(Qt::white));

    // Typing in the screen's field, then the presentation comes up over it.
    input.click(behindFrame.center());
    settle();
    input.type("x");
    settle();
    EXPECT_EQ(model->behind.get(), "x");
    model->presented = true;
    settle();
    ASSERT_EQ(widget.runtime().surfaces().size(), 2u);
    input.type("y");
    settle();
    EXPECT_EQ(model->behind.get(), "x") << "keys do not reach the field behind";
    EXPECT_EQ(widget.renderToImage(1).pixelColor(blank), example.behindField);

    if (!example.popover) {
      input.click(behindFrame.center());
      settle();
      EXPECT_NE(QApplication::focusWidget(), behind);
      EXPECT_NE(widget.window()->focusWidget(), behind);
      input.type("z");
      settle();
      EXPECT_EQ(model->behind.get(), "x") << "a click does not focus the field behind";
    }

    Node* ownNode = textField(widget.runtime().topSurface(), "Presented");
    ASSERT_NE(ownNode, nullptr);
    input.click(ownNode->frame().center());
    settle();
    input.type("ab");
    settle();
    EXPECT_EQ(model->inPresentation.get(), "ab");
    EXPECT_EQ(widget.renderToImage(1).pixelColor(ownNode->frame().toRect().topLeft() + QPoint(150, 10)),
              QColor(Qt::white))
        << "the presentation's own field is drawn";

    // A field that comes while the presentation is up lies under it.
    model->later = true;
    settle();
    Node* laterNode = textField(widget.runtime().window(), "Later");
    ASSERT_NE(laterNode, nullptr);
    const QRectF laterFrame = laterNode->frame();
    const QRectF presentation = widget.runtime().topSurface().frame();
    ASSERT_TRUE(presentation.contains(QPointF(laterFrame.right() - 10, laterFrame.center().y())));
    const QImage image = widget.renderToImage(1);
    EXPECT_EQ(image.pixelColor(QPoint(int(laterFrame.right()) - 10, int(laterFrame.center().y()))),
              Color::yellow.value)
        << "the presentation covers the new field";
    EXPECT_EQ(image.pixelColor(QPoint(int(laterFrame.left()) + 100, int(laterFrame.center().y()))),
              example.behindField);
    input.click(QPointF(laterFrame.left() + 100, laterFrame.center().y()));
    settle();
    EXPECT_NE(QApplication::focusWidget(), hostedWidget(*laterNode));

    // Once the presentation has gone, the screen's field has the keys again.
    model->presented = false;
    settle();
    ASSERT_EQ(widget.runtime().surfaces().size(), 1u);
    input.type("v");
    settle();
    EXPECT_EQ(model->behind.get(), "xv");
    EXPECT_EQ(model->added.get(), "");
    EXPECT_EQ(widget.renderToImage(1).pixelColor(blank), QColor(Qt::white));
  }
}

TEST_F(RendererTest, AFieldOpenedForTypingTakesTheKeysTheWindowReceives) {
  auto model = std::make_shared<ModalFields>();
  HostingWidget widget(FieldsOpenedForTyping{model});
  open(widget, {1000, 600});
  const WindowInput input{widget};
  model->later = true;
  settle(widget);
  input.type("a");
  settle(widget);
  EXPECT_EQ(model->added.get(), "a");
  model->presented = true;
  settle(widget);
  input.type("b");
  settle(widget);
  EXPECT_EQ(model->inPresentation.get(), "b");
  EXPECT_EQ(model->added.get(), "a");
  EXPECT_EQ(model->behind.get(), "");
}

// The screen moves its focus from one field to another while a sheet covers
// them: the keys reach the newly focused field once the sheet has gone, not
// before.
TEST_F(RendererTest, AFieldFocusedUnderASheetTakesTheKeysOnceTheSheetHasGone) {
  auto model = std::make_shared<ModalFields>();
  model->later = true;
  HostingWidget widget(FieldsUnderAPresentation{model, false});
  open(widget, {1000, 600});
  auto settle = [&] { this->settle(widget); };
  const WindowInput input{widget};
  widget.runtime().setFocus(textField(widget.runtime().window(), "Behind"));
  model->presented = true;
  settle();
  ASSERT_EQ(widget.runtime().surfaces().size(), 2u);
  widget.runtime().setFocus(textField(widget.runtime().window(), "Later"));
  input.type("k");
  settle();
  EXPECT_EQ(model->behind.get(), "");
  EXPECT_EQ(model->added.get(), "");
  model->presented = false;
  settle();
  input.type("m");
  settle();
  EXPECT_EQ(model->behind.get(), "");
  EXPECT_EQ(model->added.get(), "m");
}

// An editor with two lines of text, on the window or on a sheet.
struct EditorOn {
  bool sheet;
  Element body() const {
    Element editor = TextEditor(Binding<QString>::constant("abc\ndef ghi jkl")).frame(FixedFrame{300, 150});
    if (!sheet) return editor;
    return Text("Window").sheet(Binding<bool>::constant(true), [editor] { return editor; });
  }
};

TEST_F(RendererTest, AClickInAHostedEditorPutsItsCursorThereOnTheWindowAndOnASheet) {
  for (const bool sheet : {false, true}) {
    SCOPED_TRACE(sheet ? "sheet" : "window");
    HostingWidget widget(EditorOn{sheet});
    open(widget, {800, 600});
    auto* editor = widget.findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->textCursor().position(), 0);
    WindowInput{widget}.click(editor->mapTo(&widget, QPoint(250, 5)));
    settle(widget);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->textCursor().position(), 3) << "the end of the first line";
  }
}

// Two editors with a red hint over their top-leading corner while they are
// empty, as a question field shows its placeholder; a sheet covers the second.
// The rounded-border style: a white field in a thin grey border whose
// corners are rounded, so the corner itself shows what lies behind.
TEST_F(RendererTest, ARoundedBorderFieldIsWhiteInAThinGreyRoundedBorder) {
  struct Fields {
    Element body() const {
      return VStack({TextField("Username", Binding<QString>::constant("")).textFieldStyle(TextFieldStyle::roundedBorder),
                     TextField("Plain", Binding<QString>::constant(""))})
          .frame(FixedFrame{.width = 240})
          .padding()
          .background(Color::black);
    }
  };
  HostingWidget widget{Fields{}};
  open(widget, {400, 200});
  const auto fields = widget.findChildren<QLineEdit*>();
  ASSERT_EQ(fields.size(), 2);
  QLineEdit* rounded = fields[0]->placeholderText() == "Username" ? fields[0] : fields[1];
  QLineEdit* automatic = rounded == fields[0] ? fields[1] : fields[0];
  const QImage image = widget.renderToImage(1);
  const QRect frame = rounded->geometry();
  const QColor corner = image.pixelColor(frame.topLeft());
  const QColor edge = image.pixelColor(frame.left(), frame.center().y());
  const QColor inside = image.pixelColor(frame.center() + QPoint(frame.width() / 3, 0));
  EXPECT_LT(corner.lightness(), 60) << "the black behind shows at the rounded corner";
  EXPECT_EQ(edge, QColor(196, 196, 199)) << "the border";
  EXPECT_EQ(inside, QColor(Qt::white));
  EXPECT_TRUE(automatic->styleSheet().isEmpty()) << "the automatic style keeps the platform's frame";
}

struct HintedEditors : ObservableObject {
  Published<bool> presented{false};
  Published<QString> left, middle;
};

Element hinted(Binding<QString> text, const QString& hint) {
  return TextEditor(text)
      .frame(FixedFrame{150, 100})
      .overlay(If(text.get().isEmpty(), Text(hint)
                                            .foregroundColor(Color::red)
                                            .padding(top | leading, 5)
                                            .allowsHitTesting(false)
                                            .id(hint)),
               Alignment::topLeading);
}

struct EditorsWithHints {
  std::shared_ptr<HintedEditors> model;
  Element body() const {
    return HStack(VerticalAlignment::top, 250,
                  {hinted(bind(model, &HintedEditors::left), "Left hint"),
                   hinted(bind(model, &HintedEditors::middle), "Middle hint")})
        .padding(40)
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
        .sheet(bind(model, &HintedEditors::presented),
               [] { return Element(Color::yellow).frame(FixedFrame{.height = 560}); });
  }
};

// The pixels in `frame` close to red, and those exactly red.
struct RedInk {
  int reddish = 0, red = 0;
};
RedInk redInk(const QImage& image, const QRectF& frame) {
  RedInk ink;
  const QRect area = frame.toAlignedRect() & image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++ink.reddish;
      if (c == Color::red.value) ++ink.red;
    }
  return ink;
}

struct HintedEditorsTest : RendererTest {
  std::shared_ptr<HintedEditors> model = std::make_shared<HintedEditors>();
  HostingWidget widget{EditorsWithHints{model}};
  WindowInput input{widget};
  void SetUp() override { open(widget, {1000, 600}); }
  void settle() { RendererTest::settle(widget); }
  QRectF frameOf(const QString& key) {
    Node* node = find(widget.runtime(), key);
    return node ? node->frame() : QRectF();
  }
  QWidget* leftEditor() {
    Node* node =
        findOnAnySurface(widget.runtime(), [](const Node& n) { return n.primitive().role() == "textEditor"; });
    return node ? hostedWidget(*node) : nullptr;
  }
};

TEST_F(HintedEditorsTest, AHintOverAHostedEditorShowsOverItAndPassesClicksToIt) {
  QWidget* editor = leftEditor();
  ASSERT_NE(editor, nullptr);
  const QRectF hint = frameOf("Left hint");
  ASSERT_FALSE(hint.isEmpty());
  ASSERT_TRUE(QRectF(editor->geometry()).contains(hint.center()));
  const QImage hinted = widget.renderToImage(1);
  EXPECT_GT(redInk(hinted, hint).red, 20) << "the hint is drawn over the editor";
  EXPECT_GT(redInk(hinted, frameOf("Middle hint")).red, 20);

  input.click(hint.center());
  settle();
  EXPECT_EQ(QApplication::focusWidget(), editor) << "the click reaches the editor under the hint";
  input.type("hi");
  settle();
  EXPECT_EQ(model->left.get(), "hi");

  // The hint has gone with the typing: the editor shows as it draws itself.
  const QImage typed = widget.renderToImage(1);
  const QImage own = editor->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(redInk(typed, hint).reddish, 0);
  EXPECT_EQ(typed.copy(editor->geometry()), own);
  EXPECT_GT(redInk(typed, frameOf("Middle hint")).red, 20) << "the other editor keeps its hint";
}

TEST_F(HintedEditorsTest, ASheetDimsAnEditorAndItsHintBesideItAndHidesThoseUnderIt) {
  QWidget* editor = leftEditor();
  ASSERT_NE(editor, nullptr);
  const QRectF left = frameOf("Left hint"), middle = frameOf("Middle hint");
  model->presented = true;
  settle();
  ASSERT_EQ(widget.runtime().surfaces().size(), 2u);
  const QRectF sheet = widget.runtime().topSurface().frame();
  ASSERT_FALSE(sheet.intersects(left));
  ASSERT_TRUE(sheet.contains(middle));

  const QImage image = widget.renderToImage(1);
  const RedInk dimmed = redInk(image, left);
  EXPECT_GT(dimmed.reddish, 20) << "the hint is still drawn, under the dim";
  EXPECT_EQ(dimmed.red, 0) << "no part of the hint lies above the dim";
  const QRect under = middle.toAlignedRect();
  int yellow = 0;
  for (int y = under.top(); y <= under.bottom(); ++y)
    for (int x = under.left(); x <= under.right(); ++x) yellow += image.pixelColor(x, y) == Color::yellow.value;
  EXPECT_EQ(yellow, under.width() * under.height()) << "the sheet hides the editor and its hint";

  input.click(left.center());
  settle();
  EXPECT_NE(QApplication::focusWidget(), editor);
  input.type("z");
  settle();
  EXPECT_EQ(model->left.get(), "") << "the click on the hint does not reach the editor under the sheet";
}

// A red mark above or below a hosted editor, on the window or on a sheet.
struct MarkedEditor {
  std::function<Element(Element editor, Element mark)> arrange;
  bool onSheet;
  Element body() const {
    Element editor = TextEditor(Binding<QString>::constant(QString())).frame(FixedFrame{200, 100});
    Element mark = Rectangle().fill(Color::red).frame(FixedFrame{30, 20}).id("mark");
    Element screen = arrange(editor, mark).padding(40).frame(
        FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
    if (!onSheet) return screen;
    return Text("Window").sheet(Binding<bool>::constant(true), [screen] { return screen; });
  }
};

TEST_F(RendererTest, APaintedViewAboveAHostedWidgetShowsOverItAndOneBelowStaysUnderIt) {
  using Arrange = std::function<Element(Element, Element)>;
  struct Case {
    const char* name;
    Arrange arrange;
    bool above;
  };
  const Arrange overlay = [](Element editor, Element mark) { return editor.overlay(mark, Alignment::topLeading); };
  const std::vector<Case> cases{
      {"overlay", overlay, true},
      {"later in a z-stack", [](Element editor, Element mark) { return ZStack(Alignment::topLeading, {editor, mark}); },
       true},
      {"raised by its z-index",
       [](Element editor, Element mark) { return ZStack(Alignment::topLeading, {mark.zIndex(1), editor}); }, true},
      {"background", [](Element editor, Element mark) { return editor.background(mark, Alignment::topLeading); },
       false},
      {"earlier in a z-stack",
       [](Element editor, Element mark) { return ZStack(Alignment::topLeading, {mark, editor}); }, false},
  };
  for (const bool onSheet : {false, true})
    for (const Case& example : cases) {
      SCOPED_TRACE(std::string(example.name) + (onSheet ? ", on a sheet" : ""));
      if (!example.above && onSheet) continue;
      HostingWidget widget(MarkedEditor{example.arrange, onSheet});
      open(widget, {800, 600});
      Node* mark = findOnAnySurface(widget.runtime(), [](const Node& n) { return n.key() == "mark"; });
      ASSERT_NE(mark, nullptr);
      EXPECT_EQ(widget.renderToImage(1).pixelColor(mark->frame().center().toPoint()),
                example.above ? Color::red.value : QColor(Qt::white));
    }
}

// An editor in a scroll view that shows only its top, with a red mark over
// its top corner and one over its bottom corner.
struct EditorCutByAScrollView {
  Element body() const {
    auto mark = [](const char* key) { return Rectangle().fill(Color::red).frame(FixedFrame{30, 20}).id(key); };
    return ScrollView(TextEditor(Binding<QString>::constant(QString()))
                          .frame(FixedFrame{200, 100})
                          .overlay(mark("top"), Alignment::topLeading)
                          .overlay(mark("bottom"), Alignment::bottomLeading))
        .frame(FixedFrame{200, 60})
        .padding(40)
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
        .background(Color::green);
  }
};

TEST_F(RendererTest, ViewsOverAHostedWidgetAreCutAsTheWidgetIsByItsScrollView) {
  HostingWidget widget(EditorCutByAScrollView{});
  open(widget, {400, 300});
  Node* top = find(widget.runtime(), "top");
  Node* bottom = find(widget.runtime(), "bottom");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  ASSERT_GT(bottom->frame().top(), 100.0) << "the bottom mark lies below the scroll view";
  const QImage image = widget.renderToImage(1);
  EXPECT_EQ(image.pixelColor(top->frame().center().toPoint()), Color::red.value);
  EXPECT_EQ(image.pixelColor(bottom->frame().center().toPoint()), Color::green.value);
}

// A button in the corner of a stack laid over a whole editor takes its clicks;
// the rest of the editor takes its own.
struct ButtonOverEditor {
  std::shared_ptr<int> presses;
  Element body() const {
    auto presses = this->presses;
    return ZStack({TextEditor(Binding<QString>::constant(QString())).frame(FixedFrame{300, 150}),
                   VStack({HStack({Spacer(), Button("Go", [presses] { ++*presses; }).padding(4).id("go")}),
                           Spacer()})
                       .frame(FixedFrame{300, 150})})
        .padding(40)
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
  }
};

TEST_F(RendererTest, AButtonOverAHostedEditorTakesItsClicksAndTheEditorTheRest) {
  auto presses = std::make_shared<int>(0);
  HostingWidget widget(ButtonOverEditor{presses});
  open(widget, {600, 400});
  const WindowInput input{widget};
  Node* go = find(widget.runtime(), "go");
  ASSERT_NE(go, nullptr);
  auto* editor = widget.findChild<QPlainTextEdit*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QRectF(editor->geometry()).contains(go->frame()));

  input.click(go->frame().center());
  settle(widget);
  EXPECT_EQ(*presses, 1);
  EXPECT_NE(QApplication::focusWidget(), editor);
  input.click(QPointF(editor->geometry().center()));
  settle(widget);
  EXPECT_EQ(*presses, 1);
  EXPECT_EQ(QApplication::focusWidget(), editor);
}

// A field and an editor each in an outline drawn over it, as a form borders
// its fields, on the window or on a sheet.
struct OutlinedFields : ObservableObject {
  Published<QString> name{};
  Published<QString> text{};
};
struct OutlinedForm {
  std::shared_ptr<OutlinedFields> model;
  bool sheet;
  Element body() const {
    const auto outlined = [](Element field) {
      return field.overlay(RoundedRectangle(8).stroke(Color::gray.opacity(0.5), 1))
          .clipShape(Shape{ShapeKind::roundedRectangle, 8});
    };
    const Element form =
        VStack({outlined(TextField("Name", bind(model, &OutlinedFields::name)).padding(5)),
                outlined(TextEditor(bind(model, &OutlinedFields::text)).frame(FixedFrame{.height = 100}))})
            .frame(FixedFrame{.width = 300});
    if (!sheet) return form;
    return Text("Window").sheet(Binding<bool>::constant(true), [form] { return form; });
  }
};

TEST_F(RendererTest, AnOutlineOverHostedFieldsLeavesTheirClicksAndKeysToThem) {
  for (const bool sheet : {false, true}) {
    SCOPED_TRACE(sheet ? "sheet" : "window");
    auto model = std::make_shared<OutlinedFields>();
    HostingWidget widget(OutlinedForm{model, sheet});
    open(widget, {800, 600});
    const WindowInput input{widget};
    for (const auto& [role, typed] : {std::pair{"textField", &OutlinedFields::name}, {"textEditor", &OutlinedFields::text}}) {
      Node* field = findOnAnySurface(widget.runtime(), [role](const Node& n) { return n.primitive().role() == role; });
      ASSERT_NE(field, nullptr);
      input.click(field->frame().center());
      settle(widget);
      EXPECT_EQ(QApplication::focusWidget(), hostedWidget(*field)) << role;
      input.type("Ada");
      settle(widget);
      EXPECT_EQ(((*model).*typed).get(), "Ada") << role;
    }
  }
}

struct TitleAndTextFields : ObservableObject {
  Published<QString> title{};
  Published<QString> text{};
  Published<bool> textFocused{false};
};
struct TitleAndText {
  std::shared_ptr<TitleAndTextFields> model;
  Element body() const {
    return VStack({TextField("Title", bind(model, &TitleAndTextFields::title)), Button("Zoom", [] {}),
                   TextEditor(bind(model, &TitleAndTextFields::text))
                       .focused(bind(model, &TitleAndTextFields::textFocused))
                       .frame(FixedFrame{.height = 100})})
        .frame(FixedFrame{.width = 300});
  }
};

// The keys go where the focus is: Tab from the title into the text, past the
// button between; once the text's focus binding drops it, into neither.
TEST_F(RendererTest, TheTypedKeysFollowTheFocus) {
  auto model = std::make_shared<TitleAndTextFields>();
  HostingWidget widget(TitleAndText{model});
  open(widget, {800, 600});
  const WindowInput input{widget};
  Node* title = textField(widget.runtime().window(), "Title");
  ASSERT_NE(title, nullptr);
  input.click(title->frame().center());
  settle(widget);
  input.type("A");
  input.press(Qt::Key_Tab, "\t");
  settle(widget);
  input.type("B");
  settle(widget);
  EXPECT_EQ(model->title.get(), "A");
  EXPECT_EQ(model->text.get(), "B");

  ASSERT_TRUE(model->textFocused.get());
  model->textFocused = false;
  settle(widget);
  input.type("C");
  settle(widget);
  EXPECT_EQ(model->title.get(), "A");
  EXPECT_EQ(model->text.get(), "B") << "the text has no focus";
}

// A widget lent to the view, like a drawing canvas its screen keeps.
struct LentWidget {
  QWidget* widget;
  State<bool> shown{true};
  Element body() const {
    QWidget* lent = widget;
    return VStack({Button("Toggle", [shown = shown] { shown.set(!shown.get()); }),
                   If(shown.get(), Hosted({.make = [lent] { return lent; }, .borrowed = true}))});
  }
};

TEST_F(RendererTest, ABorrowedWidgetIsHiddenAndUnparentedWhenItsViewGoesNeverDeleted) {
  auto lent = std::make_unique<QWidget>();
  QPointer<QWidget> watched = lent.get();
  {
    HostingWidget widget(LentWidget{lent.get()});
    widget.resize(400, 300);
    widget.show();
    clock.runUntilIdle();
    EXPECT_EQ(lent->parentWidget(), &widget);
    EXPECT_TRUE(lent->isVisible());

    std::function<Node*(Node&)> button = [&](Node& n) -> Node* {
      if (n.primitive().role() == "button") return &n;
      for (auto& c : n.children())
        if (Node* f = button(*c)) return f;
      return nullptr;
    };
    Node* node = button(widget.runtime().window().root());
    ASSERT_NE(node, nullptr);
    click(widget, node->frame().center());
    clock.runUntilIdle();
    ASSERT_TRUE(watched);
    EXPECT_EQ(lent->parentWidget(), nullptr);
    EXPECT_FALSE(lent->isVisible());

    click(widget, node->frame().center());
    clock.runUntilIdle();
    EXPECT_EQ(lent->parentWidget(), &widget);
    EXPECT_TRUE(lent->isVisible());
  }
  // The window went while the widget was on show: it is let go, not deleted.
  ASSERT_TRUE(watched);
  EXPECT_EQ(lent->parentWidget(), nullptr);
}

// A menu item's click closes the menu at once, before the pass that takes
// its surface's widget away: painted in between, that widget shows nothing.
TEST_F(RendererTest, AMenuClosedByItsItemsClickPaintsNothingUntilItsWidgetGoes) {
  int picks = 0;
  HostingWidget widget(VStack({Menu(Text("Menu"), {Button("One", [&] { ++picks; })}), Spacer()})
                           .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity}));
  open(widget, {300, 200});
  const auto label = [&](const QString& text) {
    return findOnAnySurface(widget.runtime(), [&](const Node& n) {
      return n.primitive().role() == "text" && n.primitive().label() == text;
    });
  };
  click(widget, label("Menu")->frame().center());
  settle(widget);
  ASSERT_EQ(widget.runtime().surfaces().size(), 2u);
  ASSERT_NE(label("One"), nullptr);

  click(widget, label("One")->frame().center());
  EXPECT_EQ(picks, 1);
  ASSERT_EQ(widget.runtime().surfaces().size(), 1u);
  const QImage before = widget.grab().toImage();
  settle(widget);
  EXPECT_EQ(widget.grab().toImage(), before);
}

TEST_F(RendererTest, SectorsRunClockwiseFromTwelveInPaletteOrderWithTheLegendBelow) {
  TestHost host(SectorChart({{"First", 1}, {"Second", 3}}, 0).frame(FixedFrame{200, 240}),
                {.size = {200, 240}});
  Node* plot = host.role("chart");
  ASSERT_NE(plot, nullptr);
  QImage image = host.render();
  QPointF c = plot->frame().center();
  double r = plot->frame().height() / 4;
  EXPECT_EQ(image.pixelColor((c + QPointF(r, -r)).toPoint()), chartPalette()[0].value)
      << "first quarter: 12 to 3";
  EXPECT_EQ(image.pixelColor((c + QPointF(r, r)).toPoint()), chartPalette()[1].value);
  EXPECT_EQ(image.pixelColor((c + QPointF(-r, -r)).toPoint()), chartPalette()[1].value);
  EXPECT_GT(host.text("First")->frame().top(), plot->frame().bottom());
}

// Every primitive and modifier on one screen, for a person to look at.
struct Gallery {
  State<bool> toggled{true};
  State<int> segment{0};
  State<QString> field{QStringLiteral("Text field")};
  State<QString> notes{QStringLiteral("A hosted\nmulti-line editor")};
  State<double> level{0.4};
  Element body() const {
    QImage bitmap(40, 40, QImage::Format_ARGB32);
    bitmap.fill(Color::orange.value);
    std::vector<SectorMark> marks{{"Work", 3, {}, "3"}, {"Health", 2, {}, "2"}, {"Family", 1, {}, "1"}};
    Element column1 = VStack(
        HorizontalAlignment::leading, 10,
        {Text("Large title").font(Font::largeTitle),
         Text("Headline, rounded").font(Font::system(TextStyle::headline, FontDesign::rounded)),
         Text("Monospaced 12:30").font(Font::body.monospaced()),
         Text("Blue ") + Text("and red").foregroundColor(Color::red),
         Text("A long line that is cut off at the end by its line limit")
             .lineLimit(1)
             .frame(FixedFrame{.width = 200}),
         HStack({SymbolImage("calendar").foregroundColor(Color::blue), SymbolImage("gearshape"),
                 SymbolImage("no.such.symbol"), Image(bitmap),
                 Image(bitmap).resizable().scaledToFit().frame(FixedFrame{20, 30})}),
         HStack({Rectangle().fill(Color::red).frame(FixedFrame{30, 30}),
                 RoundedRectangle(8).fill(Color::green).frame(FixedFrame{30, 30}),
                 Circle().fill(Color::purple).frame(FixedFrame{30, 30}),
                 Capsule().fill(Color::yellow).frame(FixedFrame{50, 30}),
                 Ellipse().stroke(Color::black, 2).frame(FixedFrame{50, 30})}),
         Text("Padded, bordered, shadowed")
             .padding(8)
             .background(Color::white)
             .cornerRadius(8)
             .shadow()
             .border(Color::gray),
         Text("Overlay").padding(8).overlay(Circle().fill(Color::red).frame(FixedFrame{10, 10}),
                                            Alignment::topTrailing),
         Text("Negative padding").padding(8).background(Color::yellow.opacity(0.5)).padding(leading, -15),
         Text("Offset and opacity").offset(10, 0).opacity(0.5), Divider()});
    auto toggled = this->toggled;
    Element column2 = VStack(
        HorizontalAlignment::leading, 10,
        {HStack({Button("Automatic", [] {}), Button("Plain", [] {}).buttonStyle(ButtonStyle::plain()),
                 Button("Bordered", [] {}).buttonStyle(ButtonStyle::bordered()),
                 Button("Prominent", [] {}).buttonStyle(ButtonStyle::borderedProminent())}),
         Button("Disabled", [] {}).disabled(true).help("Unavailable"), Toggle("Toggle", toggled.binding()),
         Picker("Segments", segment.binding(), {"Day", "Week", "Month"}, PickerStyle::segmented),
         Picker("Menu", segment.binding(), {"Day", "Week", "Month"}, PickerStyle::menu),
         TextField("Placeholder", field.binding()),
         SecureField("Password", Binding<QString>::constant("secret")),
         TextEditor(notes.binding()).frame(FixedFrame{.height = 60}), Slider(level.binding()),
         HStack({ProgressView(), ProgressView(0.6).frame(FixedFrame{.width = 120})}),
         DatePicker("Date",
                    Binding<foundation::Date>::constant(foundation::Date::sinceReferenceDate(788918400))),
         SectorChart(marks).frame(FixedFrame{.height = 180})});
    std::vector<int> items{1, 2, 3, 4, 5, 6};
    Element column3 =
        VStack(HorizontalAlignment::leading, 10,
               {ScrollView(LazyVStack(HorizontalAlignment::leading, 4,
                                      {ForEach(
                                          items, [](int i) { return i; },
                                          [](int i) { return Text("Scrolled row " + QString::number(i)); })}))
                    .frame(FixedFrame{160, 60})
                    .border(Color::separator),
                LazyVGrid({GridItem::flexible(), GridItem::flexible()}, 4,
                          {ForEach(
                              items, [](int i) { return i; },
                              [](int i) {
                                return Text(QString::number(i))
                                    .frame(FlexibleFrame{.maxWidth = infinity})
                                    .background(Color::blue.opacity(0.2));
                              })})
                    .frame(FixedFrame{.width = 160}),
                GeometryReader([](GeometryProxy g) {
                  return Text(QString("Geometry %1").arg(g.size().width()));
                }).frame(FixedFrame{160, 20}),
                ZStack({Element(Color::green).frame(FixedFrame{60, 40}), Text("Z").zIndex(1)}),
                Menu(Text("Menu ▾"), {Button("One", [] {})}),
                Text("Context menu").contextMenu({Button("Copy", [] {})}),
                Text("Tap me").onTapGesture(2, [] {}).onHover([](bool) {}), Spacer()});
    return HStack(VerticalAlignment::top, 24, {column1, column2, column3})
        .padding()
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
        .background(Color::systemGroupedBackground);
  }
};

// What the tooltip shows: its label's text as the label draws it.
QString shownToolTip() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->inherits("QTipLabel") && widget->isVisible()) {
      const auto* label = static_cast<QLabel*>(widget);
      const bool rich = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
      if (!rich) return label->text();
      QTextDocument document;
      document.setHtml(label->text());
      return document.toPlainText();
    }
  return {};
}

// Help texts show as written, never read as markup; an empty one shows no tooltip.
TEST_F(RendererTest, AHelpTextShowsAsWrittenInItsTooltip) {
  const char* const helps[] = {"<b>Bold</b> & <i>mine</i>", "1 < 2 &amp; 3 > 0",
                               "Two  spaces\nand a new line", "Plain words", ""};
  for (const char* help : helps) {
    HostingWidget widget(Text("Hover").padding(20).help(help));
    widget.resize(200, 100);
    widget.show();
    clock.runUntilIdle();
    const QPoint centre = widget.rect().center();
    QHelpEvent event(QEvent::ToolTip, centre, widget.mapToGlobal(centre));
    QCoreApplication::sendEvent(&widget, &event);
    EXPECT_EQ(QToolTip::isVisible(), *help != '\0') << help;
    EXPECT_EQ(shownToolTip().toStdString(), help);
    QToolTip::hideText();
  }
}

TEST_F(RendererTest, TheGalleryRendersAndItsScreenshotIsWritten) {
  HostingWidget widget(Gallery{});
  widget.resize(1200, 720);
  widget.show();
  clock.runUntilIdle();
  QImage image = widget.renderToImage(1);
  QString path = QStringLiteral(ORVEL_UI_SCREENSHOT_DIR "/ui-gallery.png");
  ASSERT_TRUE(image.save(path)) << path.toStdString();
  int colours = 0;
  QColor previous;
  for (int x = 0; x < image.width(); x += 7)
    if (QColor c = image.pixelColor(x, 40); c != previous) {
      ++colours;
      previous = c;
    }
  EXPECT_GT(colours, 5);
}

TEST_F(RendererTest, ScrollViewsPaintTheirVisibleRowsClipped) {
  for (bool lazy : {false, true}) {
    std::vector<int> items(30);
    std::iota(items.begin(), items.end(), 0);
    auto rows = ForEach(
        items, [](int i) { return i; }, [](int i) { return Text("Row " + QString::number(i)); });
    Element content = lazy ? LazyVStack(HorizontalAlignment::leading, 4, {rows}) : VStack({rows});
    TestHost host(
        VStack(HorizontalAlignment::center, 0, {ScrollView(content).frame(FixedFrame{160, 60}), Spacer()}),
        {.size = {200, 200}});
    QImage image = host.render();
    auto inkIn = [&](int top, int bottom) {
      int dark = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < 200; ++x)
          if (image.pixelColor(x, y).lightness() < 100) ++dark;
      return dark;
    };
    EXPECT_GT(inkIn(0, 60), 50) << lazy;
    EXPECT_EQ(inkIn(61, 200), 0) << lazy;
  }
}

TEST(MultilineTextAlignment, PlacesEachLineOfAWrappedTextWithinItsFrame) {
  foundation::ManualClock clock;
  const QString words = "one two three four five six seven eight nine ten eleven twelve end";
  struct Case {
    TextAlignment alignment;
    double expectedFraction; // where the line's ink sits in the room the frame leaves
  };
  for (const Case& example : {Case{TextAlignment::leading, 0}, Case{TextAlignment::center, 0.5},
                              Case{TextAlignment::trailing, 1}}) {
    SCOPED_TRACE(int(example.alignment));
    TestHost host(VStack({Text(words)
                              .foregroundColor(Color::black)
                              .multilineTextAlignment(example.alignment)
                              .id("words")
                              .frame(FixedFrame{.width = 180})}),
                  TestHost::Options{{400, 300}});
    const QRectF frame = host.frame(host.identity("words"));
    const QImage image = host.render();
    const double lineHeight = QFontMetricsF(host.font(host.identity("words"))).height();
    ASSERT_GT(frame.height(), 2 * lineHeight - 1) << "the text wraps";
    const auto [left, right] = lastLineInk(image, frame, lineHeight);
    ASSERT_LT(left, right);
    const double room = frame.width() - (right - left);
    EXPECT_NEAR(left - frame.left(), example.expectedFraction * room, 4);
  }
}

} // namespace
