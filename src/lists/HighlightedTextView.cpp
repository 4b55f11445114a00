#include "lists/HighlightedTextView.h"

#include "entrytext/ReaderLines.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace {

// The reference lines a preview hides; the mode-code and label lines show.
constexpr std::array<QStringView, 17> hiddenPrefixes = {
    u"Orvel Reference",
    u"Orvel Project",
    u"_____",
    u"PhotoUID:",
    u"SongUID:",
    u"URLID:",
    u" > #",
    u" >> #",
    u" >>> #",
    u" >>>> #",
    u"OrvelProject:",
    u"OrvelSubproject:",
    u"OrvelProjectTag:",
    u"OrvelSubprojectTag:",
    u"setCover",
    u"OrvelSubSubproject:",
    u"OrvelSubSubprojectTag:",
};

bool isHidden(QStringView line) {
  for (QStringView prefix : hiddenPrefixes)
    if (line.startsWith(prefix)) return true;
  return false;
}

QString shownLines(QStringView run) {
  QString shown;
  bool first = true;
  forEachReaderLine(run, [&](QStringView line) {
    if (isHidden(line)) return true;
    if (!first) shown += u'\n';
    shown += line;
    first = false;
    return true;
  });
  return shown;
}

// The UTF-16 length of the first `budget` characters, and whether the text
// holds more than that.
struct Cut {
  qsizetype length = 0;
  qsizetype characters = 0;
  bool overflows = false;
};
Cut cutToCharacters(const QString& text, qsizetype budget) {
  // Below U+0300 every code unit is a character of its own (the text holds
  // no carriage return: lines were split at it).
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; })) {
    const qsizetype kept = std::min(text.size(), budget);
    return {kept, kept, text.size() > budget};
  }
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  Cut cut;
  while (finder.toNextBoundary() >= 0) {
    if (cut.characters == budget) {
      cut.overflows = true;
      return cut;
    }
    cut.length = finder.position();
    ++cut.characters;
  }
  return cut;
}

} // namespace

std::vector<PreviewRun> highlightedPreview(const QString& text, const QString& searchText) {
  constexpr qsizetype budget = 600;
  std::vector<std::pair<QStringView, bool>> runs;
  const qsizetype found = searchText.isEmpty() ? -1 : text.indexOf(searchText, 0, Qt::CaseInsensitive);
  const QStringView whole(text);
  if (found < 0) {
    if (!text.isEmpty()) runs.push_back({whole, false});
  } else {
    if (found > 0) runs.push_back({whole.first(found), false});
    runs.push_back({whole.sliced(found, searchText.size()), true});
    if (found + searchText.size() < text.size())
      runs.push_back({whole.sliced(found + searchText.size()), false});
  }
  std::vector<PreviewRun> preview;
  qsizetype count = 0;
  for (const auto& [run, highlighted] : runs) {
    const qsizetype remaining = budget - count;
    if (remaining <= 0) break;
    QString shown = shownLines(run);
    const Cut cut = cutToCharacters(shown, remaining);
    shown.truncate(cut.length);
    preview.push_back({std::move(shown), highlighted});
    count += cut.characters;
    if (cut.overflows) break;
  }
  return preview;
}

ui::Element HighlightedTextView::body() const {
  ui::Element shown = ui::Text(QString());
  for (const PreviewRun& run : highlightedPreview(text, searchText))
    shown = shown + ui::Text(run.text).foregroundColor(run.highlighted ? ui::Color::blue : ui::Color::black);
  return shown;
}
