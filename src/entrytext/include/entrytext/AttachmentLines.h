#pragma once
// The photo, song and web-page lines of an entry.

#include "foundation/Date.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A list for a log line: ["a", "b"], each value kept private.
QString privateListText(const QStringList& values);

// The date of a photo identifier: an ISO 8601 internet date-time with
// milliseconds in UTC (2024-05-01T08:47:33.120Z).
QString photoIdentifierDate(foundation::Date date);
// Reads that form, with "Z" or an offset; the fractional seconds are required.
std::optional<foundation::Date> photoIdentifierDate(QStringView text);

// A photo's identifier: its original file name, "|", and its creation date
// in the form above (empty without a date); a new random UUID string for a
// photo without a file.
QString photoIdentifier(const std::optional<QString>& originalFileName,
                        const std::optional<foundation::Date>& creationDate);
// The same, with the date already in that form.
QString photoIdentifier(const QString& originalFileName, const QString& creationDate);

struct PhotoIdentifierParts {
  QString fileName;
  QString date;
  bool operator==(const PhotoIdentifierParts&) const = default;
};
// The two parts of an identifier; none unless it splits at "|" into exactly
// two non-empty parts.
std::optional<PhotoIdentifierParts> splitPhotoIdentifier(const QString& identifier);

// "\nPhotoUID: " + identifier, appended to the reference lines.
QString photoLine(const QString& identifier);
// The readers below take a line only where it begins with its prefix (lines
// cut at every newline character): "PhotoUID: " further in a line, or in an
// AI reply's line moved off its prefix, is user text.
//
// Every photo identifier of the text, in text order, each the rest of its
// line after "PhotoUID: "; logged as "Parsed PhotoUIDs: [...]".
QStringList parsePhotoIdentifiers(const QString& text);
// The same, without the log line.
QStringList photoIdentifiers(const QString& text);
bool containsPhotoIdentifiers(const QString& text);
// Whether a line begins with "PhotoUID:", with or without a value (the cover flag).
bool hasPhotos(const QString& text);

// "\nSongUID: " + identifier + "|" + title + "|" + artist; an empty title or
// artist is written as "Unknown Title" or "Unknown Artist".
QString songLine(quint64 persistentID, const QString& title, const QString& artist);
// Whether a line begins with "SongUID:".
bool hasSongLine(const QString& text);

// "\nURLID: " + url.
QString webPageLine(const QString& url);
// The reference lines with `url` as the entry's one web page: the first
// "URLID: " line (cut as the splitter cuts lines) becomes the new one and any
// later one goes; without one the line is appended.
QString withWebPageLine(const QString& references, const QString& url);
// A line "URLID:" + http or https URL, in any letter case and after leading
// white space (the reference set itself needs "URLID:" exactly at the start).
bool containsWebPageIdentifiers(const QString& text);
// The address of every such line, in text order, each logged as
// "Extracted URL: " (private).
QStringList parseWebPageURLs(const QString& text);
// The entry's web page: the first such line whose URL is valid.
std::optional<QUrl> webPageURL(const QString& text);
// The address a page panel loads for the entry, logged on the way:
// "FetchWebpage Entry Text: ", "Parsed URLs: [...]", then "Fetched
// WebPageURL: " for a first address that is a valid URL, or "No valid
// WebPageURL found in entry.text." and none (the panel's own default follows).
std::optional<QString> fetchedWebPageAddress(const QString& text);
