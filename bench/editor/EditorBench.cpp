// The entry editor on the Mac through the headless host: an open entry of
// 20,000 characters with the reminders, photo and web page panels open, and
// the update pass after one character is written into the text and one into
// the entry's title.
#include "editor/DetailView.h"

#include "foundation/Clock.h"
#include "media/PhotoCheckerViewModel.h"
#include "ui/TestHost.h"

#include <benchmark/benchmark.h>

namespace {

struct Creator : ui::ObservableObject {
  ui::Published<int> screenNumber{2};
  ui::Published<int> selectedTab{0};
  ui::Published<DiaryEntry> entry;
  ui::Published<QString> text;
  ui::Published<QString> editingText;
  ui::Published<QString> extractedReferences;
  ui::Published<bool> done{false};
  ui::Published<bool> flag{false};
  ui::Published<bool> isProjectListOn{true};
  ui::Published<bool> showPhotoCol{true};
};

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
  auto photoChecker = std::make_shared<PhotoCheckerViewModel>();
  DetailView editor{.editingText = ui::bind(c, &Creator::editingText),
                    .extractedReferences = ui::bind(c, &Creator::extractedReferences),
                    .showCategoryRow = ui::bind(c, &Creator::flag),
                    .showCategoryRowSide = ui::bind(c, &Creator::flag),
                    .showPhotoCol = ui::bind(c, &Creator::showPhotoCol),
                    .isProjectListon = ui::bind(c, &Creator::isProjectListOn),
                    .selectedTab = ui::bind(c, &Creator::selectedTab),
                    .screenNumber = ui::bind(c, &Creator::screenNumber),
                    .done = ui::bind(c, &Creator::done),
                    .entry = ui::bind(c, &Creator::entry),
                    .photoChecker = photoChecker,
                    .text = ui::bind(c, &Creator::text)};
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
