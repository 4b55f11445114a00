#pragma once
// The one rule that splits an entry's text into the user's text and its
// reference lines, and the one rule that composes them back.
//
// Splitting cuts at line feeds, carriage returns and their pairs, so CRLF and
// CR text split like LF text. Blank lines before the first user line are dropped; every
// other user line is kept with its exact characters, repeated ones included.
// Reference lines keep their first occurrence only, in order of appearance.

#include <QString>

struct SplitEntryText {
  QString editingText;         // the user lines, joined by "\n"
  QString extractedReferences; // the distinct reference lines, joined by "\n"
  bool operator==(const SplitEntryText&) const = default;
};

// Splits `text` together with the reference lines the editor already holds.
SplitEntryText updateEditingText(const QString& text, const QString& extractedReferences);

// The user text trimmed of white space at both ends, "\n" when that is not
// empty, then the reference lines. A first user line that would start with a
// reference prefix once trimmed keeps its indentation, so saving never turns
// the user's words into a reference line.
QString composeEntryText(const QString& editingText, const QString& extractedReferences);

// The same for a save of an entry whose text was read as `stored`: while the
// last line is as it was read, the text ends as `stored` does, with or
// without a last line feed, so a save adds or drops none that the user's
// typing did not change. An empty `stored` (a new entry) or a changed last
// line ends as above.
QString composeEntryText(const QString& editingText, const QString& extractedReferences, const QString& stored);
