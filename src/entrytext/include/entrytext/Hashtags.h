#pragma once
// Free hashtags: "#" words of any line except the category, sub-category and
// sub-sub-category lines (the top-level line counts, so its type is a tag too).

#include <QString>
#include <QStringList>

// Whether a tag written twice is listed twice.
enum class TagRepeats { dropped, kept };

// The tags without "#", in order of appearance: each once (the editor), or as
// often as they occur (the cards). A lone "#" is the empty tag.
QStringList extractTagsFromNotes(const QString& text, TagRepeats repeats = TagRepeats::dropped);

// The line the "Add Tags" field appends to the user text: the comma-separated
// pieces, blanks removed, each behind "#", joined by blanks, after "\n".
QString hashtagLine(const QString& tagInput);
