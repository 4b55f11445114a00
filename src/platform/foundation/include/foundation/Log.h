#pragma once
// The one way log lines leave the program: plain text on standard error, no
// levels. A line is a fixed message with values appended, for example
//   logLine("Searching for: ", Private(query));
// A Private value (entry text, titles, queries, profile fields, AI traffic,
// file names and URLs from entries, the account identifier, paths) prints as
// "<private: N chars>" unless ORVEL_LOG_PRIVATE=1 is set. A Secret never
// prints. The wording of the line itself never changes.

#include <QString>
#include <QStringList>

#include <concepts>
#include <initializer_list>

namespace foundation {

struct Private {
  explicit Private(QString text) : value(std::move(text)) {}
  QString value;
};

struct Secret {
  explicit Secret(QString text) : value(std::move(text)) {}
  QString value;
};

class LogPart {
public:
  LogPart(const QString& text) : text_(text) {}
  LogPart(const char* text) : text_(QString::fromUtf8(text)) {}
  LogPart(QStringView text) : text_(text.toString()) {}
  LogPart(const Private& value);
  LogPart(const Secret&) : text_(QStringLiteral("<secret>")) {}
  template <class N>
  requires(std::integral<N> || std::floating_point<N>) && (!std::same_as<N, bool>)LogPart(N number)
      : text_(QString::number(number)) {}
  LogPart(bool flag) : text_(flag ? QStringLiteral("true") : QStringLiteral("false")) {}
  const QString& text() const { return text_; }

private:
  QString text_;
};

// A private value inside a text that is shown as it is, such as a file's path
// in an error's message (an alert may name the file): set off by Unicode's
// first-strong and pop directional isolates (U+2068, U+2069), which show as
// nothing, and masked like a Private value wherever a log line holds it.
QString embeddedPrivate(const QString& value);

void writeLogLine(std::initializer_list<LogPart> parts);

template <class... Parts> void logLine(const Parts&... parts) { writeLogLine({LogPart(parts)...}); }

// Collects every line logged while it lives (tests). Lines still go to stderr.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const QStringList& lines() const { return lines_; }
  bool contains(const QString& line) const { return lines_.contains(line); }
  void clear() { lines_.clear(); }

private:
  friend void writeLogLine(std::initializer_list<LogPart>);
  QStringList lines_;
  LogCapture* previous_;
};

} // namespace foundation
