// The entry editor on the Mac through the headless host: an open entry of
// 20,000 characters with the reminders, photo and web page panels open, and
// the update pass after one character is written into the text and one into
// the entry's title.
#include "EditorCreator.h"

#include "editor/DetailView.h"

#include "foundation/Clock.h"
#include "media/PhotoCheckerViewModel.h"
#include "ui/TestHost.h"

#include <benchmark/benchmark.h>

namespace {

QString longEntry() {
  QString words;
  while (words.size() < 20000)
    words += QStringLiteral("Walked along the river at dawn, the mist lifting over the water #walk. ");
  words.truncate(20000);
  return words + QStringLiteral("\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: leaf\n"
                                "PhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z\nURLID: http://127.0.0.1:9/page");
}

void BM_OneCharacterInTheTextAndTheTitle(benchmark::State& state) {
  foundation::ManualClock clock;
  auto c = std::make_shared<Creator>();
  const QString notes = longEntry();
  c->entry.set(DiaryEntry{.id = "bench", .date = clock.now(), .text = notes, .eventName = "Walk"});
  c->text.set(notes);
  const qsizetype split = notes.indexOf(QStringLiteral("\nOrvel Reference Project"));
  c->editingText.set(notes.left(split));
  c->extractedReferences.set(notes.mid(split + 1));
  c->isProjectListOn.set(true);
  c->showPhotoCol.set(true);
  DetailView editor = editorBoundTo(c);
  editor.photoChecker = std::make_shared<PhotoCheckerViewModel>();
  ui::TestHost host(ui::Element(editor).environmentObject(std::make_shared<DeleteTriggered>()),
                    ui::TestHost::Options{.size = {1400, 900}, .idiom = ui::Idiom::mac});
  // The panels as an opened entry leaves them: the reminders panel reads
  // the project from the text.
  const DetailView* mounted = host.view<DetailView>();
  mounted->extractProjectTagsFromNotes(c->entry.get());
  mounted->showWebPage.set(true);
  host.settle();
  for (auto _ : state) {
    c->editingText.set(c->editingText.get() + u'a');
    host.settle();
    DiaryEntry titled = c->entry.get();
    titled.eventName += u'b';
    c->entry.set(titled);
    host.settle();
  }
}

} // namespace

BENCHMARK(BM_OneCharacterInTheTextAndTheTitle)->Unit(benchmark::kMillisecond);
