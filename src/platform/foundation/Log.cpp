/*
 * Joins the parts of a log line, masks private values and writes the result to stderr and to the
 * active capture. Values that embeddedPrivate wrapped in marker characters are masked only when
 * the line is written, so an error message can carry them that far. One mutex guards the output
 * and the capture pointer; captures nest and must end in reverse order, as each restores the one
 * before it.
 */
#include "foundation/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace foundation {
namespace {

std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}

LogCapture*& activeCapture() {
  static LogCapture* capture = nullptr;
  return capture;
}

bool privateValuesShown() {
  // Read anew for each private value, so a change to the variable applies from the next one on.
  const char* flag = std::getenv("ORVEL_LOG_PRIVATE");
  return flag != nullptr && std::strcmp(flag, "1") == 0;
}

constexpr QChar embeddingStart(0x2068);
constexpr QChar embeddingEnd(0x2069);

// The line with each embedded private value masked (or only unmarked, when
// private values are shown); one left open runs to the end of the line.
QString withEmbeddedValuesMasked(const QString& line) {
  if (!line.contains(embeddingStart)) return line;
  QString masked;
  qsizetype from = 0;
  for (qsizetype start; (start = line.indexOf(embeddingStart, from)) >= 0;) {
    qsizetype end = line.indexOf(embeddingEnd, start + 1);
    if (end < 0) end = line.size();
    masked += QStringView(line).sliced(from, start - from);
    masked += LogPart(Private(line.sliced(start + 1, end - start - 1))).text();
    // For an unclosed value `end` is already the line's size; without the limit the next slice
    // would start beyond the end.
    from = std::min(end + 1, line.size());
  }
  masked += QStringView(line).sliced(from);
  return masked;
}

} // namespace

LogPart::LogPart(const Private& value)
    : text_(privateValuesShown() ? value.value
                                 : QStringLiteral("<private: %1 chars>").arg(value.value.size())) {}

QString embeddedPrivate(const QString& value) { return embeddingStart + value + embeddingEnd; }

void writeLogLine(std::initializer_list<LogPart> parts) {
  QString line;
  for (const LogPart& part : parts) line += part.text();
  line = withEmbeddedValuesMasked(line);
  // Converted before locking; the single write under the lock keeps lines from different threads
  // apart.
  const QByteArray bytes = line.toUtf8() + '\n';
  std::lock_guard lock(logMutex());
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
  if (LogCapture* capture = activeCapture()) capture->lines_.append(line);
}

LogCapture::LogCapture() {
  std::lock_guard lock(logMutex());
  previous_ = activeCapture();
  activeCapture() = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(logMutex());
  activeCapture() = previous_;
}

} // namespace foundation
