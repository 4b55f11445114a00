#include "foundation/Settings.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <cstdlib>
#include <mutex>

namespace foundation::Settings {
namespace {

const char* const fileHeader =
    "# Orvel settings: one `name = value` line each. An environment variable\n"
    "# ORVEL_<NAME> (upper snake case) overrides a line. See the README for the names.\n";

struct Cache {
  std::mutex mutex;
  QDateTime modified;
  qint64 size = -1;
  QHash<QString, QString> values;
};

Cache& cache() {
  static Cache instance;
  return instance;
}

QHash<QString, QString> parse(const QByteArray& data) {
  QHash<QString, QString> values;
  for (const QByteArray& rawLine : data.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0) continue;
    values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
  }
  return values;
}

void refresh(Cache& state) {
  const QString path = filePath();
  QFileInfo info(path);
  if (!info.exists()) {
    auto written = writeFileAtomically(path, fileHeader, ownerOnly);
    if (!written) logLine("Cannot create the settings file: ", written.error().localizedDescription());
    info.refresh();
  }
  if (info.lastModified() == state.modified && info.size() == state.size) return;
  state.modified = info.lastModified();
  state.size = info.size();
  const FileRead read = readFile(path);
  state.values = read.status == FileRead::Status::ok ? parse(read.data) : QHash<QString, QString>{};
}

// A word starts at a capital after a small letter or a digit, and at the
// last capital of an acronym when a small letter follows it ("APIKey" is
// "API" and "Key"); `splitAcronyms` false gives the spelling of earlier
// versions, which kept an acronym and the word after it together.
QString upperSnakeName(const QString& name, bool splitAcronyms) {
  QString result = QStringLiteral("ORVEL_");
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    const bool afterWord = i > 0 && !name[i - 1].isUpper();
    const bool endsAcronym = splitAcronyms && i > 0 && name[i - 1].isUpper() && i + 1 < name.size() &&
                             name[i + 1].isLower();
    if (c.isUpper() && (afterWord || endsAcronym)) result += '_';
    result += c.isLetterOrNumber() ? c.toUpper() : QChar('_');
  }
  return result;
}

std::optional<QString> fromEnvironment(const QString& variable) {
  if (const char* found = std::getenv(variable.toUtf8().constData())) return QString::fromUtf8(found);
  return std::nullopt;
}

} // namespace

QString filePath() { return Paths::configDirectory() + "/orvel.conf"; }

QString environmentName(const QString& name) { return upperSnakeName(name, true); }

QString value(const QString& name, const QString& defaultValue) {
  if (auto found = fromEnvironment(environmentName(name))) return *found;
  if (auto found = fromEnvironment(upperSnakeName(name, false))) return *found;
  Cache& state = cache();
  std::lock_guard lock(state.mutex);
  refresh(state);
  return state.values.value(name, defaultValue);
}

} // namespace foundation::Settings

namespace foundation {

ScopedSetting::ScopedSetting(const QString& name, const QString& value)
    : variable_(Settings::environmentName(name).toUtf8()) {
  if (const char* old = std::getenv(variable_.constData())) previous_ = QByteArray(old);
  setenv(variable_.constData(), value.toUtf8().constData(), 1);
}

ScopedSetting::~ScopedSetting() {
  if (previous_) {
    setenv(variable_.constData(), previous_->constData(), 1);
  } else {
    unsetenv(variable_.constData());
  }
}

} // namespace foundation
