#pragma once
// The guided-journaling modes: five modes of four sub-modes each. A mode has
// the prompt that starts its chat, with {username}, {parentName} and
// {childName} to fill in; a sub-mode has its mode's colour and neither
// children nor prompt. The catalogue is built once per run, so the items keep
// their identities while the application runs.

#include "entrytext/AiConversation.h"

#include <QString>

#include <optional>
#include <vector>

struct JournalItem {
  // A node with a new random id.
  JournalItem(QString title, QString symbol, std::optional<std::vector<JournalItem>> children,
              SystemColor color, std::optional<QString> prompt);

  QString id;
  QString title;
  QString symbol; // a symbol name
  std::optional<std::vector<JournalItem>> children;
  SystemColor color;
  std::optional<QString> prompt;

  bool operator==(const JournalItem&) const = default;
};

// The colour's text form as the label lines carry it: "yellow", "red", ...
QString colorName(SystemColor color);

namespace JournalData {

const std::vector<JournalItem>& topItems();
const std::vector<JournalItem>& generalJournalingChildren();
const std::vector<JournalItem>& processEmotionsChildren();
const std::vector<JournalItem>& detoxifyRelationshipsChildren();
const std::vector<JournalItem>& creativeWritingChildren();
const std::vector<JournalItem>& planAnalyseChildren();

} // namespace JournalData
