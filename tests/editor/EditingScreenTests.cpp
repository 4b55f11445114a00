// The editing screen: its header labels, the AI-journal box, the font-size
// slider, the closing buttons and the writing column on each idiom, and what
// a key typed into its title or text evaluates again.

#include "EditorFixture.h"

#include <QPlainTextEdit>
#include <QSlider>

namespace {

class EditingScreenTest : public EditorFixture {
protected:
  bool shows(const char* text) const { return host->text(text) != nullptr; }
};

// A text too long to edit comfortably opens read-only, its beginning shown
// under a notice; its title is still typed and saved, and its text kept.
TEST_F(EditingScreenTest, ATextOfMoreThan100000CharactersOpensReadOnlyAndIsKept) {
  const QString notice = "This text is longer than 100,000 characters, so only its beginning is shown and it cannot "
                         "be edited here. Its title can still be changed.";
  const QString oneLine = QStringLiteral("Woke early and wrote for a while. ").repeated(3000);
  for (const qsizetype length : {100'000, 100'001}) {
    const bool readOnly = length > 100'000;
    creator = std::make_shared<Creator>();
    mount();
    const QString notes = oneLine.left(length);
    const DiaryEntry stored = open(notes);
    EXPECT_EQ(shows(notice.toUtf8().constData()), readOnly) << length;
    const ui::Node* field = host->role("textEditor");
    ASSERT_NE(field, nullptr);
    QString shown;
    host->setHostedValue(field, [&](QWidget* widget) { shown = static_cast<QPlainTextEdit*>(widget)->toPlainText(); });
    EXPECT_TRUE(shown == notes.left(100'000)) << length << ": " << shown.size() << " characters shown";
    EXPECT_EQ(host->type(field, "a"), !readOnly) << length;
    if (!readOnly) continue;
    ASSERT_TRUE(host->type(host->role("textField"), " long"));
    host->tap("Save");
    host->settle();
    EXPECT_EQ(creator->entry.get().eventName, "Walk long");
    EXPECT_TRUE(notesInCalendarFile(stored.id) == notes) << "the text as it was";
  }
}

TEST_F(EditingScreenTest, AGuidedModeShowsTheAiJournalBoxExceptOnAPhone) {
  for (ui::Idiom idiom : {ui::Idiom::mac, ui::Idiom::pad, ui::Idiom::phone}) {
    creator = std::make_shared<Creator>();
    mount(idiom);
    EXPECT_FALSE(shows("AI Journal"));
    editor->selectedTop.set(mode("Guided Journaling", "book"));
    editor->selectedSubSub.set(mode("Small wins", "star"));
    editor->selectedSubSubSub.set(mode("Fourth level", "leaf"));
    host->settle();
    const bool box = idiom != ui::Idiom::phone;
    EXPECT_EQ(shows("AI Journal"), box) << int(idiom);
    EXPECT_EQ(shows("Guided Journaling"), box);
    EXPECT_EQ(shows("Small wins"), box);
    EXPECT_FALSE(shows("Fourth level"));
  }
}

// The content is framed 120 to 180 wide; the paddings (15 on top, 5 all
// round) lie outside that frame, inside the tint.
TEST_F(EditingScreenTest, TheAiJournalBoxPadsItsFramedContentInsideTheTint) {
  mount();
  editor->selectedTop.set(mode("Guided Journaling", "book"));
  host->settle();
  std::vector<QRectF> frames;
  for (const ui::Node* node = host->text("AI Journal"); node; node = node->parent()) frames.push_back(node->frame());
  // The first frame wider than the box's content is the tinted box itself.
  const auto tinted =
      std::find_if(frames.begin(), frames.end(), [](const QRectF& f) { return f.width() > 180; });
  ASSERT_NE(tinted, frames.end());
  const QRectF content(tinted->left() + 5, tinted->top() + 20, tinted->width() - 10, tinted->height() - 25);
  EXPECT_GE(content.width(), 120);
  EXPECT_LE(content.width(), 180);
  EXPECT_NE(std::find(frames.begin(), tinted, content), tinted) << "the framed content inside the paddings";
  host->tap("AI Journal");
  EXPECT_EQ(creator->selectedTab.get(), 1);
}

TEST_F(EditingScreenTest, TheSliderSizesTheTextInWholeStepsFrom8To30) {
  mount();
  ui::Node* slider = host->role("slider");
  ASSERT_NE(slider, nullptr);
  struct Case {
    int position;
    double size;
  };
  for (const Case& c : {Case{0, 8}, Case{16, 24}, Case{22, 30}, Case{40, 30}}) {
    host->setHostedValue(slider, [&](QWidget* w) { static_cast<QSlider*>(w)->setValue(c.position); });
    EXPECT_EQ(editor->fontSize.get(), c.size);
    EXPECT_EQ(host->view<TextEditorView>()->fontSize.get(), c.size);
  }
}

TEST_F(EditingScreenTest, TheClosingButtonsShowOnlyOnScreenTwoWhileTheAiIsOff) {
  struct Case {
    int screen;
    bool aiOn;
    bool buttons;
  };
  for (const Case& c : {Case{2, false, true}, Case{3, false, false}, Case{2, true, false}, Case{3, true, false}}) {
    creator = std::make_shared<Creator>();
    creator->screenNumber.set(c.screen);
    creator->isAiOn.set(c.aiOn);
    mount();
    EXPECT_EQ(shows("New Orvel"), c.buttons) << c.screen << c.aiOn;
    EXPECT_NE(host->symbol("tag.fill"), nullptr);
  }
}

TEST_F(EditingScreenTest, SwitchingTheAiOffSavesOnceAndOnNever) {
  creator->isAiOn.set(true);
  mount();
  const DiaryEntry stored = savedEntry("Talked");
  creator->entry.set(stored); // opening an entry switches the AI off: one save
  host->settle();
  advance(1.5);
  const int afterOpening = saves;
  creator->isAiOn.set(true);
  host->settle();
  EXPECT_EQ(saves, afterOpening);
  creator->editingText.set("Talked more");
  creator->isAiOn.set(false);
  host->settle();
  EXPECT_EQ(saves, afterOpening + 1);
  EXPECT_EQ(notesInCalendarFile(stored.id), "Talked more\n");
}

TEST_F(EditingScreenTest, TheWritingColumnOnEachIdiom) {
  struct Case {
    ui::Idiom idiom;
    bool toggles, sideColumn;
  };
  for (const Case& c : {Case{ui::Idiom::mac, false, true}, Case{ui::Idiom::pad, true, true},
                        Case{ui::Idiom::phone, false, false}}) {
    creator = std::make_shared<Creator>();
    creator->entry.set({.id = "p", .text = "Day\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z"});
    mount(c.idiom);
    host->resize({1200, 1600});
    editor->showKeyboard.set(false); // no effect off the pad
    editor->showPencil.set(true);
    host->settle();
    EXPECT_EQ(shows("Apple Pencil"), c.toggles) << int(c.idiom);
    EXPECT_EQ(host->view<TextEditorView>() != nullptr, c.idiom != ui::Idiom::pad) << int(c.idiom);
    EXPECT_EQ(host->role("canvas") != nullptr, c.idiom == ui::Idiom::pad) << int(c.idiom);
    EXPECT_EQ(host->symbol("photo") != nullptr, c.sideColumn) << int(c.idiom);
  }
}

TEST_F(EditingScreenTest, TheInputTogglesOnThePad) {
  mount(ui::Idiom::pad);
  host->resize({1200, 1600}); // the panel and the toggles below it in sight
  creator->showPhotoCol.set(true);
  host->settle();
  const TextEditorView* first = host->view<TextEditorView>();
  ASSERT_NE(first, nullptr);
  host->tap("Keyboard"); // already the input: nothing changes
  EXPECT_TRUE(editor->showKeyboard.get());
  EXPECT_TRUE(creator->showPhotoCol.get());
  host->tap("Apple Pencil");
  EXPECT_FALSE(editor->showKeyboard.get());
  EXPECT_TRUE(editor->showPencil.get());
  EXPECT_FALSE(creator->showPhotoCol.get());
  EXPECT_EQ(host->view<TextEditorView>(), nullptr);
  EXPECT_NE(host->role("canvas"), nullptr);
  creator->showPhotoCol.set(true);
  host->tap("Apple Pencil"); // again: only the photo panel closes
  EXPECT_FALSE(creator->showPhotoCol.get());
  EXPECT_TRUE(editor->showPencil.get());
  creator->showPhotoCol.set(true);
  host->tap("Keyboard");
  EXPECT_TRUE(editor->showKeyboard.get());
  EXPECT_FALSE(editor->showPencil.get());
  EXPECT_TRUE(creator->showPhotoCol.get());
  EXPECT_NE(host->view<TextEditorView>(), nullptr);
  EXPECT_EQ(host->role("canvas"), nullptr);
}

// A key typed into the title or the text is carried back through its
// binding, and the pass after it evaluates the field that reads it alone:
// the editor's other views read the parts of the entry they show.
// Tab from the title goes to the text, past the buttons between, and Backtab back.
TEST_F(EditingScreenTest, TabFromTheTitleGoesToTheText) {
  for (const ui::Idiom idiom : {ui::Idiom::mac, ui::Idiom::pad}) {
    creator = std::make_shared<Creator>();
    mount(idiom);
    open("By the river");
    ASSERT_TRUE(host->tap(host->role("textField")));
    host->pressKey(Qt::Key_Tab);
    EXPECT_EQ(host->runtime().focusedNode(), host->role("textEditor")) << int(idiom);
    host->pressKey(Qt::Key_Backtab);
    EXPECT_EQ(host->runtime().focusedNode(), host->role("textField")) << int(idiom);
  }
}

TEST_F(EditingScreenTest, AKeyTypedIntoTheTitleOrTheTextEvaluatesItsFieldAlone) {
  struct Case {
    const char* role;
    std::function<QString(const Creator&)> bound;
    QString typed;
  };
  const std::vector<Case> cases = {
      {"textField", [](const Creator& c) { return c.entry.get().eventName; }, "Walka"},
      {"textEditor", [](const Creator& c) { return c.editingText.get(); }, "aBy the river"}};
  mount();
  open("By the river");
  for (const Case& c : cases) {
    const ui::Node* field = host->role(c.role);
    ASSERT_NE(field, nullptr) << c.role;
    QStringList evaluated;
    host->runtime().onEvaluated = [&](const ui::Node& node) { evaluated << node.primitive().role(); };
    ASSERT_TRUE(host->type(field, "a"));
    host->runtime().onEvaluated = nullptr;
    EXPECT_EQ(c.bound(*creator), c.typed) << c.role;
    EXPECT_EQ(evaluated.join(", ").toStdString(), c.role);
  }
}

} // namespace
