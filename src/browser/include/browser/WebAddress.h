#pragma once
// Typed web addresses: the address a text stands for, its host, and the name
// a bookmark of it gets.

#include <QString>
#include <QUrl>

#include <optional>

// The text without white space and line breaks at its ends, with "https://"
// put in front unless it begins with "http://" or "https://" (in any case).
// An empty text gives "https://".
QString formatURL(const QString& text);

// The URL a text forms (RFC 3986, relative ones too); none for an empty text.
std::optional<QUrl> urlOf(const QString& text);

// The host of an address as written (case kept), when the text parses as a
// URL (RFC 3986) and names one.
std::optional<QString> hostOf(const QString& address);

// The second-to-last dot-separated label of the address's host, as written;
// "Bookmark" when the address is no URL, has no host or a host of one label.
QString extractWebsiteName(const QString& address);
