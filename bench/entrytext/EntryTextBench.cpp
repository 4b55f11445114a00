// The entry text paths that run once per entry over a whole journal: the save
// (split and compose) and the readers that lists and filters apply to every
// entry.
#include "entrytext/AiConversation.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/EntryText.h"
#include "entrytext/Hashtags.h"
#include "entrytext/ProjectBlock.h"
#include "entrytext/TopicBlock.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Entries of a few paragraphs with the reference lines a year of journaling
// leaves: topic or project blocks, some photos, pages and AI conversations.
QStringList journal(int count) {
  QStringList texts;
  texts.reserve(count);
  for (int i = 0; i < count; ++i) {
    QString text = QStringLiteral("Morning walk by the river, %1 minutes. #walk #day%2\n\n"
                                  "Wrote down three things that went well and one to change tomorrow.\n"
                                  "Called my sister; we planned the weekend.")
                       .arg(20 + i % 40)
                       .arg(i % 365);
    if (i % 3 == 0)
      text = appendToText(text, {"Well-Being", "Health", "Sleep", "Sleep Routine"}, "", EntryFlavor::topic);
    else if (i % 3 == 1)
      text = appendProjectToText(text, {"Garden", "Seeds", {}},
                                 {{"Garden:Home"}, {"Garden:Seeds:Gardening"}, {}});
    if (i % 4 == 0) text += photoLine(QStringLiteral("IMG_%1.jpg|2024-05-01T10:00:00.000Z").arg(i));
    if (i % 7 == 0) text += webPageLine(QStringLiteral("https://example.org/articles/%1").arg(i));
    if (i % 10 == 0)
      text +=
          aiConversationBlock(AiMode::guidedJournaling, {{"How did the day go?", "It sounds balanced."}}) +
          labelLines({"Guided Journaling", "laurel.leading", "yellow", "Reflect", "leaf"});
    texts.append(text);
  }
  return texts;
}

void BM_SaveEveryEntry(benchmark::State& state) {
  const QStringList texts = journal(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const QString& text : texts) {
      const SplitEntryText split = updateEditingText(text, QString());
      benchmark::DoNotOptimize(composeEntryText(split.editingText, split.extractedReferences));
    }
  }
  state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_SaveEveryEntry)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ReadEveryEntry(benchmark::State& state) {
  const QStringList texts = journal(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const QString& text : texts) {
      benchmark::DoNotOptimize(extractTagsFromNotes(text));
      benchmark::DoNotOptimize(extractProjectTagsFromNotes(text));
      benchmark::DoNotOptimize(extractedSelectedTop(text));
      benchmark::DoNotOptimize(isAIJournal(text));
      benchmark::DoNotOptimize(webPageURL(text));
      benchmark::DoNotOptimize(hasPhotos(text));
    }
  }
  state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_ReadEveryEntry)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
