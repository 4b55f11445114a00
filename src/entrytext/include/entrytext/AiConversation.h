#pragma once
// AI conversation blocks, their mode codes and the guided-journaling label
// lines that follow them.

#include <QList>
#include <QString>
#include <QStringView>

#include <span>

// In the order in which blocks are written and codes are tested.
enum class AiMode { guidedJournaling, detoxifyRelationships, creativeWriting, planAnalyse, processEmotions };

struct AiModeInfo {
  AiMode mode;
  QStringView code;  // the mode code line, such as "OrvelGJ"
  QStringView title; // the title in the block's heading
};
std::span<const AiModeInfo> aiModes();
const AiModeInfo& aiModeInfo(AiMode mode);

struct ChatTurn {
  QString question;
  QString response;
};

// "\nOrvel AI Conversation - " + title + ":\n ---\n" + transcript +
// "\n --- \n" + code, the transcript being question + "\n" + response + "\n\n"
// for each turn. It goes into the user text, where the user can edit it. A
// line of a question or reply that a reader would take for the entry's own
// (a reference line, a web-page line) is moved off its prefix by one leading
// character, so it stays user text through every save.
QString aiConversationBlock(AiMode mode, const QList<ChatTurn>& turns);
// An AI text as the transcript keeps it: each line a reader would take for
// the entry's own moved off its prefix, everything else as it is.
QString escapedForTranscript(const QString& text);

struct JournalLabels {
  QString top;
  QString topSymbol;
  QString color;
  QString sub;
  QString subSymbol;
};
// The five label lines, each after "\n"; an empty value when nothing was chosen.
QString labelLines(const JournalLabels& labels);

// Whether a line begins with a mode code (case-sensitive); a code further in
// a line, or in an AI reply's line moved off it, is user text.
bool isAIJournal(const QString& text);
// The modes whose codes begin a line, in mode order.
QList<AiMode> aiModesIn(const QString& text);

// The value of the first label line of its kind; "" when there is none.
QString extractedSelectedTop(const QString& text);
QString extractedSelectedTopSymbol(const QString& text);
QString extractedSelectedColor(const QString& text);
QString extractedSelectedSub(const QString& text);
QString extractedSelectedSubSymbol(const QString& text);

// The colour of a "selectedColor:" value, by lowercased name; anything else
// is clear.
enum class SystemColor { blue, red, orange, green, yellow, clear };
SystemColor colorFromString(const QString& name);
