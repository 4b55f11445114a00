#include "store/FileCheckerViewModel.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "store/DateRounding.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr foundation::TimeInterval halfHour = 30 * 60;

// The folder's direct entries, hidden ones left out, in name order. A file
// system that keeps no birth time gives the modification time instead.
foundation::Result<std::vector<CreatedFile>> listFolder(const QString& path) {
  const QDir folder(path);
  if (!folder.exists())
    return foundation::Error{"NSCocoaErrorDomain", 260,
                             QStringLiteral("The folder \u201CDownloads\u201D doesn\u2019t exist.")};
  if (!QFileInfo(path).isReadable())
    return foundation::Error{
        "NSCocoaErrorDomain", 257,
        QStringLiteral("The folder \u201CDownloads\u201D couldn\u2019t be opened because "
                       "you don\u2019t have permission to view it.")};
  std::vector<CreatedFile> files;
  for (const QFileInfo& info : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    if (!created.isValid()) continue;
    files.push_back({QUrl::fromLocalFile(info.absoluteFilePath()), foundation::Date::fromQDateTime(created)});
  }
  return files;
}

} // namespace

FilesBySlot groupFilesByThirtyMinuteSlot(const std::vector<CreatedFile>& files, foundation::Date moment) {
  const foundation::Date start = moment.addingTimeInterval(-halfHour);
  const foundation::Date end = moment.addingTimeInterval(halfHour);
  FilesBySlot groups;
  for (const CreatedFile& file : files)
    if (file.creationDate >= start && file.creationDate <= end)
      groups[roundedDownToNearestThirtyMinutes(file.creationDate)].push_back(file.url);
  return groups;
}

void FileCheckerViewModel::fetchAndGroupFiles(foundation::Date moment) {
  const auto files = listFolder(foundation::Paths::appGroupContainer() + QStringLiteral("/Downloads"));
  if (!files) {
    foundation::logLine("Error accessing files: ", files.error().localizedDescription());
    return;
  }
  foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(alive_),
                                groups = groupFilesByThirtyMinuteSlot(files.value(), moment)] {
    if (alive.lock()) groupedFiles = groups;
  });
}
