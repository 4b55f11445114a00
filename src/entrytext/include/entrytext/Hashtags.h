#pragma once
// Free hashtags: "#" words of any line except the category, sub-category and
// sub-sub-category lines (the top-level line counts, so its type is a tag too).

#include <QString>
#include <QStringList>

// The tags without "#", each once, in order of first appearance.
QStringList extractTagsFromNotes(const QString& text);

// The line the "Add Tags" field appends to the user text: the comma-separated
// pieces, blanks removed, each behind "#", joined by blanks, after "\n".
QString hashtagLine(const QString& tagInput);
