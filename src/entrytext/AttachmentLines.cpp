#include "entrytext/AttachmentLines.h"

#include "entrytext/ReferenceLines.h"

#include "Lines.h"

#include "foundation/ISO8601DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/UUID.h"

#include <QRegularExpression>

namespace {

const foundation::ISO8601DateFormatter& photoDateFormatter() {
  static const foundation::ISO8601DateFormatter formatter(
      foundation::ISO8601DateFormatter::withInternetDateTime |
      foundation::ISO8601DateFormatter::withFractionalSeconds);
  return formatter;
}

const QRegularExpression& webPagePattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\s*URLID:\\s*(https?://\\S+)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::MultilineOption);
  return pattern;
}

} // namespace

QString privateListText(const QStringList& values) {
  QStringList quoted;
  for (const QString& value : values)
    quoted.append(u'"' + foundation::LogPart(foundation::Private(value)).text() + u'"');
  return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

QString photoIdentifierDate(foundation::Date date) { return photoDateFormatter().string(date); }

std::optional<foundation::Date> photoIdentifierDate(QStringView text) {
  return photoDateFormatter().date(text);
}

QString photoIdentifier(const std::optional<QString>& originalFileName,
                        const std::optional<foundation::Date>& creationDate) {
  if (!originalFileName) return foundation::uuidString();
  return photoIdentifier(*originalFileName, creationDate ? photoIdentifierDate(*creationDate) : QString());
}

QString photoIdentifier(const QString& originalFileName, const QString& creationDate) {
  return originalFileName + u'|' + creationDate;
}

std::optional<PhotoIdentifierParts> splitPhotoIdentifier(const QString& identifier) {
  const QStringList parts = identifier.split(u'|');
  if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty()) return std::nullopt;
  return PhotoIdentifierParts{parts[0], parts[1]};
}

QString photoLine(const QString& identifier) {
  return concat({u"\n", ReferenceLine::photo, singleLineValue(identifier)});
}

// The identifier runs to the end of its line; a carriage return ends it too,
// so CRLF text gives the same identifiers.
QStringList photoIdentifiers(const QString& text) {
  QStringList identifiers;
  forEachLineStartingWith(text, ReferenceLine::photo, [&](QStringView identifier) {
    if (!identifier.isEmpty()) identifiers.append(identifier.toString());
    return true;
  });
  return identifiers;
}

QStringList parsePhotoIdentifiers(const QString& text) {
  const QStringList identifiers = photoIdentifiers(text);
  foundation::logLine("Parsed PhotoUIDs: ", privateListText(identifiers));
  return identifiers;
}

bool containsPhotoIdentifiers(const QString& text) {
  bool found = false;
  forEachLineStartingWith(text, ReferenceLine::photo, [&](QStringView identifier) {
    found = !identifier.isEmpty();
    return !found;
  });
  return found;
}

bool hasPhotos(const QString& text) { return hasLineStartingWith(text, u"PhotoUID:"); }

QString songLine(quint64 persistentID, const QString& title, const QString& artist) {
  const QString shownTitle = title.isEmpty() ? QStringLiteral("Unknown Title") : title;
  const QString shownArtist = artist.isEmpty() ? QStringLiteral("Unknown Artist") : artist;
  return concat({u"\n", ReferenceLine::song, QString::number(persistentID), u"|", singleLineValue(shownTitle),
                 u"|", singleLineValue(shownArtist)});
}

bool hasSongLine(const QString& text) { return hasLineStartingWith(text, u"SongUID:"); }

QString webPageLine(const QString& url) {
  return concat({u"\n", ReferenceLine::webPage, singleLineValue(url)});
}

QString withWebPageLine(const QString& references, const QString& url) {
  const QString line = webPageLine(url);
  QString replaced;
  bool found = false, first = true;
  forEachSplitterLine(references, [&](QStringView piece) {
    const bool isPage = piece.startsWith(ReferenceLine::webPage);
    if (isPage && found) return;
    if (!first) replaced.append(u'\n');
    first = false;
    replaced.append(isPage ? QStringView(line).sliced(1) : piece);
    found = found || isPage;
  });
  return found ? replaced : references + line;
}

QStringList parseWebPageURLs(const QString& text) {
  QStringList urls;
  for (const QRegularExpressionMatch& match : webPagePattern().globalMatch(text)) {
    urls.append(match.captured(1));
    foundation::logLine("Extracted URL: ", foundation::Private(urls.last()));
  }
  return urls;
}

bool containsWebPageIdentifiers(const QString& text) { return webPagePattern().match(text).hasMatch(); }

std::optional<QUrl> webPageURL(const QString& text) {
  for (const QRegularExpressionMatch& match : webPagePattern().globalMatch(text)) {
    const QUrl url(match.captured(1), QUrl::StrictMode);
    if (url.isValid()) return url;
  }
  return std::nullopt;
}

std::optional<QString> fetchedWebPageAddress(const QString& text) {
  foundation::logLine("FetchWebpage Entry Text: ", foundation::Private(text));
  const QStringList urls = parseWebPageURLs(text);
  foundation::logLine("Parsed URLs: ", privateListText(urls));
  if (!urls.isEmpty() && QUrl(urls.front(), QUrl::StrictMode).isValid()) {
    foundation::logLine("Fetched WebPageURL: ", foundation::Private(urls.front()));
    return urls.front();
  }
  foundation::logLine("No valid WebPageURL found in entry.text.");
  return std::nullopt;
}
