#include "foundation/Log.h"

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
  const char* flag = std::getenv("ORVEL_LOG_PRIVATE");
  return flag != nullptr && std::strcmp(flag, "1") == 0;
}

} // namespace

LogPart::LogPart(const Private& value)
    : text_(privateValuesShown() ? value.value
                                 : QStringLiteral("<private: %1 chars>").arg(value.value.size())) {}

void writeLogLine(std::initializer_list<LogPart> parts) {
  QString line;
  for (const LogPart& part : parts) line += part.text();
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
