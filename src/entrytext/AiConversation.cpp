#include "entrytext/AiConversation.h"

#include "entrytext/ReferenceLines.h"

#include "Lines.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<AiModeInfo, 5> modes = {{
    {AiMode::guidedJournaling, u"OrvelGJ", u"Guided Journaling"},
    {AiMode::detoxifyRelationships, u"OrvelDR", u"Detoxify Relationships"},
    {AiMode::creativeWriting, u"OrvelCW", u"Creative Writing"},
    {AiMode::planAnalyse, u"OrvelPA", u"Plan/Analyse"},
    {AiMode::processEmotions, u"OrvelPE", u"Process Emotions"},
}};

QString firstLabelValue(const QString& text, QStringView label) {
  QString value;
  if (!text.contains(label)) return value;
  forEachReaderLine(text, [&](QStringView line) {
    if (!line.startsWith(label)) return true;
    value = lineValue(line, label);
    return false;
  });
  return value;
}

} // namespace

// One leading blank for a reference line, a no-break space for a web-page
// line (whose reader skips white space but not U+00A0).
QString escapedForTranscript(const QString& text) {
  static const QRegularExpression webPageLine(QStringLiteral("^\\s*URLID:"),
                                              QRegularExpression::CaseInsensitiveOption);
  QString escaped;
  escaped.reserve(text.size() + 8);
  qsizetype start = 0;
  forEachReaderLine(text, [&](QStringView piece) {
    if (webPageLine.match(piece).hasMatch())
      escaped += QChar(0x00A0);
    else if (isReferenceLine(piece))
      escaped += u' ';
    escaped += piece;
    start += piece.size();
    if (start < text.size()) escaped += text[start++];
    return true;
  });
  return escaped;
}

std::span<const AiModeInfo> aiModes() { return modes; }

const AiModeInfo& aiModeInfo(AiMode mode) { return modes[static_cast<size_t>(mode)]; }

QString aiConversationBlock(AiMode mode, const QList<ChatTurn>& turns) {
  const AiModeInfo& info = aiModeInfo(mode);
  QString transcript;
  for (const ChatTurn& turn : turns)
    transcript +=
        concat({escapedForTranscript(turn.question), u"\n", escapedForTranscript(turn.response), u"\n\n"});
  return concat(
      {u"\n", ReferenceLine::aiHeading, info.title, u":\n ---\n", transcript, u"\n --- \n", info.code});
}

QString labelLines(const JournalLabels& labels) {
  QString lines;
  const std::array<std::pair<QStringView, const QString*>, 5> values = {{
      {ReferenceLine::selectedTop, &labels.top},
      {ReferenceLine::selectedTopSymbol, &labels.topSymbol},
      {ReferenceLine::selectedColor, &labels.color},
      {ReferenceLine::selectedSub, &labels.sub},
      {ReferenceLine::selectedSubSymbol, &labels.subSymbol},
  }};
  for (const auto& [label, value] : values) lines += concat({u"\n", label, singleLineValue(*value)});
  return lines;
}

bool isAIJournal(const QString& text) { return !aiModesIn(text).isEmpty(); }

QList<AiMode> aiModesIn(const QString& text) {
  // Every code is "Orvel" and two letters: look at each "Orvel" that begins a line once.
  constexpr QStringView stem = u"Orvel";
  std::array<bool, modes.size()> present{};
  for (qsizetype at = text.indexOf(stem); at >= 0; at = text.indexOf(stem, at + 1)) {
    if (at > 0 && !isNewlineCharacter(text[at - 1])) continue;
    const QStringView candidate =
        QStringView(text).sliced(at).first(std::min<qsizetype>(7, text.size() - at));
    for (size_t i = 0; i < modes.size(); ++i) present[i] = present[i] || candidate == modes[i].code;
  }
  QList<AiMode> found;
  for (size_t i = 0; i < modes.size(); ++i) {
    if (present[i]) found.append(modes[i].mode);
  }
  return found;
}

QString extractedSelectedTop(const QString& text) {
  return firstLabelValue(text, ReferenceLine::selectedTop);
}
QString extractedSelectedTopSymbol(const QString& text) {
  return firstLabelValue(text, ReferenceLine::selectedTopSymbol);
}
QString extractedSelectedColor(const QString& text) {
  return firstLabelValue(text, ReferenceLine::selectedColor);
}
QString extractedSelectedSub(const QString& text) {
  return firstLabelValue(text, ReferenceLine::selectedSub);
}
QString extractedSelectedSubSymbol(const QString& text) {
  return firstLabelValue(text, ReferenceLine::selectedSubSymbol);
}

SystemColor colorFromString(const QString& name) {
  const QString lowered = name.toLower();
  if (lowered == u"blue") return SystemColor::blue;
  if (lowered == u"red") return SystemColor::red;
  if (lowered == u"orange") return SystemColor::orange;
  if (lowered == u"green") return SystemColor::green;
  if (lowered == u"yellow") return SystemColor::yellow;
  return SystemColor::clear;
}
