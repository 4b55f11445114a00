#pragma once
// What the Home tab's strips show when they refuse to attach: a small notice
// with its message over an "Ok" button.

#include "ui/Views.h"

#include <QString>

#include <functional>

// No entry is open for editing (the editor's new-entry screen).
inline const QString noOpenEntryNotice = QStringLiteral("Open or Create a Orvel to add a Photo.");

// The message in the rounded font over "Ok", which runs `ok`.
ui::Element attachmentNotice(const QString& message, std::function<void()> ok);
