#pragma once
// A node of the guided-journaling mode tree, as far as the entry editor keeps
// it: the chosen mode and sub-mode whose title, symbol and colour name go on
// the label lines of an AI conversation.

#include <QString>

struct JournalItem {
  QString id;
  QString title;
  QString symbol;
  QString color; // a colour name such as "blue"
  QString prompt;
  bool operator==(const JournalItem&) const = default;
};
