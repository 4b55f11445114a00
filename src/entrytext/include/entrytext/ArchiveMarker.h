#pragma once
// The archive state of a project's entry: a rule line, the status line
// "Orvel Project Status: Archived" and a rule line, after the reference lines.

#include <QString>

bool isArchived(const QString& text);
// `text` with the 75-character marker appended (whether or not one is there).
QString appendArchiveMarker(const QString& text);
// `text` without any status line text; both rule lines stay.
QString removeArchiveStatus(const QString& text);
