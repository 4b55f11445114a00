#pragma once
// The preview of a search result: the entry's text without the lines that
// carry tags, attachments and project data, the first occurrence of the
// query (in any letter case) in blue, at most 600 characters (grapheme
// clusters) in all.
//
// The text is cut into three runs at the occurrence (before, the
// occurrence, after); each run is split into lines and filtered on its own,
// so the line holding the occurrence is tested in parts and no line break is
// added between runs.

#include "ui/Views.h"

#include <QString>

#include <vector>

struct PreviewRun {
  QString text;
  bool highlighted = false;
  bool operator==(const PreviewRun&) const = default;
};
std::vector<PreviewRun> highlightedPreview(const QString& text, const QString& searchText);

struct HighlightedTextView {
  QString text;
  QString searchText;

  // Plain text runs: black, the occurrence blue.
  ui::Element body() const;
};
