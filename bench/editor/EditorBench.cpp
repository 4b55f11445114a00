// The entry editor on the Mac through the headless host: an open entry of
// 20,000 characters with the reminders, photo and web page panels open, and
// the update pass after one character is written into the text and one into
// the entry's title, and after one key is typed into the text field or the title field.
#include "EditorCreator.h"

#include "editor/DetailView.h"

#include "foundation/Clock.h"
#include "media/PhotoCheckerViewModel.h"
#include "ui/TestHost.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QString longEntry() {
  QString words;
  while (words.size() < 20000)
    words += QStringLiteral("Walked along the river at dawn, the mist lifting over the water #walk. ");
  words.truncate(20000);
  return words + QStringLiteral("\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: leaf\n"
                                "PhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z\nURLID: http://127.0.0.1:9/page");
}

// The entry open in the editor, as a user leaves it to write.
class OpenEntry {
public:
  OpenEntry() {
    const QString notes = longEntry();
    creator->entry.set(DiaryEntry{.id = "bench", .date = clock.now(), .text = notes, .eventName = "Walk"});
    creator->text.set(notes);
    const qsizetype split = notes.indexOf(QStringLiteral("\nOrvel Reference Project"));
    creator->editingText.set(notes.left(split));
    creator->extractedReferences.set(notes.mid(split + 1));
    creator->isProjectListOn.set(true);
    creator->showPhotoCol.set(true);
    DetailView editor = editorBoundTo(creator);
    editor.photoChecker = std::make_shared<PhotoCheckerViewModel>();
    host = std::make_unique<ui::TestHost>(ui::Element(editor).environmentObject(std::make_shared<DeleteTriggered>()),
                                          ui::TestHost::Options{.size = {1400, 900}, .idiom = ui::Idiom::mac});
    // The panels as an opened entry leaves them: the reminders panel reads
    // the project from the text.
    const DetailView* mounted = host->view<DetailView>();
    mounted->extractProjectTagsFromNotes(creator->entry.get());
    mounted->showWebPage.set(true);
    host->settle();
  }

  foundation::ManualClock clock;
  std::shared_ptr<Creator> creator = std::make_shared<Creator>();
  std::unique_ptr<ui::TestHost> host;
};

void BM_OneCharacterInTheTextAndTheTitle(benchmark::State& state) {
  OpenEntry open;
  const auto& c = open.creator;
  for (auto _ : state) {
    c->editingText.set(c->editingText.get() + u'a');
    open.host->settle();
    DiaryEntry titled = c->entry.get();
    titled.eventName += u'b';
    c->entry.set(titled);
    open.host->settle();
  }
}

// A key typed at the end of a hosted field of the editor: the widget takes
// it (and lays its text out again), then the change goes through the binding
// into the update pass it starts; `pass_ms` is that pass alone. `typed` reads
// what the binding holds, so the keys are checked to reach it.
template <class Widget>
void typeIntoField(benchmark::State& state, const QString& role, const std::function<qsizetype(const Creator&)>& typed) {
  OpenEntry open;
  const ui::Node* field = open.host->role(role);
  auto* widget = field ? qobject_cast<Widget*>(ui::hostedWidget(*field)) : nullptr;
  if (!widget) {
    state.SkipWithError("no field shown");
    return;
  }
  if constexpr (std::is_same_v<Widget, QPlainTextEdit>) widget->moveCursor(QTextCursor::End);
  else widget->end(false);
  const qsizetype before = typed(*open.creator);
  std::chrono::duration<double, std::milli> pass{0};
  for (auto _ : state) {
    if constexpr (std::is_same_v<Widget, QPlainTextEdit>) widget->insertPlainText(QStringLiteral("a"));
    else widget->insert(QStringLiteral("a"));
    const auto start = std::chrono::steady_clock::now();
    open.host->settle();
    pass += std::chrono::steady_clock::now() - start;
  }
  state.counters["pass_ms"] = benchmark::Counter(pass.count(), benchmark::Counter::kAvgIterations);
  if (typed(*open.creator) != before + qsizetype(state.iterations()))
    state.SkipWithError("the typed keys did not reach the binding");
}

// The text editor's own field and the header's title field.
void BM_OneKeyTypedIntoTheTextField(benchmark::State& state) {
  typeIntoField<QPlainTextEdit>(state, QStringLiteral("textEditor"),
                                [](const Creator& c) { return c.editingText.get().size(); });
}

void BM_OneKeyTypedIntoTheTitleField(benchmark::State& state) {
  typeIntoField<QLineEdit>(state, QStringLiteral("textField"),
                           [](const Creator& c) { return c.entry.get().eventName.size(); });
}

} // namespace

BENCHMARK(BM_OneCharacterInTheTextAndTheTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneKeyTypedIntoTheTextField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneKeyTypedIntoTheTitleField)->Unit(benchmark::kMillisecond);
