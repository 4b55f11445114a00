#pragma once
// How an entry card reads its entry's text: the text it shows, the tags of
// its chips, the block its top row shows, its web page and its date line.
// Plain functions, so that the journal browser's card runs the same ones.

#include "entrytext/ProjectBlock.h"
#include "entrytext/TopicBlock.h"
#include "store/DiaryEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

// The text without its reference lines. The text is cut at every "\n" (a
// "\r\n" text thus hides its reference lines too); every other line is kept
// as it is, empty and repeated ones included, joined by "\n".
QString displayFilteredText(const QString& text);

// What the card's reading pass takes from the text.
struct CardReading {
  TopicTags topics;
  ProjectTags projects;
  QStringList tags; // free hashtags, in order, repeats kept
  QString displayFilteredText;
  bool operator==(const CardReading&) const = default;
};
// Logs as the card reads: each topic line, and each category line as it is.
CardReading readCardText(const QString& text);

// The page the card's web panel opens: the first "URLID:" address when it
// parses as a URL, else the setting `cardDefaultPageURL` when it holds an http
// or https address (none otherwise). Logs the text, the addresses found and
// the choice.
std::optional<QString> fetchWebPageURL(const QString& text);

// The one block the card's top row shows, by the first rule that applies.
enum class CardBlock { project, wellBeing, productivity, aiJournal, topic, reminder, event };
CardBlock topRowBlock(const TopicTags& topics, const QStringList& projectTags, const QString& text,
                      EntryType eventType);

// The card's date line: the start alone ("h:mm a") for a journal or project
// entry, else start and end ("h:mma", lower case) joined by " - ", the end
// being the start plus 15 minutes when the entry has none.
QString dateText(const DiaryEntry& entry);
