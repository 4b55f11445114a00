#include "browser/WebAddress.h"

#include <QRegularExpression>
#include <QUrl>

QString formatURL(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(u"http://", Qt::CaseInsensitive) ||
      trimmed.startsWith(u"https://", Qt::CaseInsensitive))
    return trimmed;
  return QStringLiteral("https://") + trimmed;
}

std::optional<QUrl> urlOf(const QString& text) {
  QUrl url(text, QUrl::StrictMode);
  if (text.isEmpty() || !url.isValid()) return std::nullopt;
  return url;
}

std::optional<QString> hostOf(const QString& address) {
  if (!urlOf(address)) return std::nullopt;
  // Read from the text itself: the parsed form lowers the host's case.
  static const QRegularExpression authorityPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://([^/?#]*)"));
  const QRegularExpressionMatch match = authorityPattern.match(address);
  if (!match.hasMatch()) return std::nullopt;
  QStringView authority = match.capturedView(1);
  if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) authority = authority.sliced(at + 1);
  QStringView host = authority;
  if (host.startsWith(u'[')) {
    host = host.first(host.indexOf(u']') + 1);
  } else if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0) {
    host = host.first(colon);
  }
  if (host.isEmpty()) return std::nullopt;
  return host.toString();
}

QString extractWebsiteName(const QString& address) {
  const std::optional<QString> host = hostOf(address);
  if (!host) return QStringLiteral("Bookmark");
  const QStringList labels = host->split(u'.');
  return labels.size() >= 2 ? labels[labels.size() - 2] : QStringLiteral("Bookmark");
}
