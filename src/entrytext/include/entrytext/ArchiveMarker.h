#pragma once
// The archive state of a project's entry: a rule line, the status line
// "Orvel Project Status: Archived" and a rule line, after the reference lines.

#include <QString>

// Whether a line begins with the status (not further in a line, nor in an AI
// reply's line moved off it).
bool isArchived(const QString& text);
// `text` with the 75-character marker appended (whether or not one is there).
QString appendArchiveMarker(const QString& text);
// `text` without the status at the start of any line; both rule lines stay,
// and the status further in a line is user text and stays too.
QString removeArchiveStatus(const QString& text);
