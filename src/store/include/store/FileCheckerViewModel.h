#pragma once
// The files of the app-group container's "Downloads" folder created within
// half an hour of a moment, grouped by the half hour of their creation.

#include "foundation/Date.h"
#include "ui/ObservableObject.h"

#include <QUrl>

#include <map>
#include <memory>
#include <vector>

using FilesBySlot = std::map<foundation::Date, std::vector<QUrl>>;

struct CreatedFile {
  QUrl url;
  foundation::Date creationDate;
};

// The files created from 30 minutes before to 30 minutes after `moment` (both
// ends included), keyed by their creation date cut down to the half hour, in
// the order given.
FilesBySlot groupFilesByThirtyMinuteSlot(const std::vector<CreatedFile>& files, foundation::Date moment);

class FileCheckerViewModel : public ui::ObservableObject {
public:
  ui::Published<FilesBySlot> groupedFiles;

  // Lists the folder now and publishes the groups on the main queue; a folder
  // that cannot be listed is logged and leaves `groupedFiles` as it was.
  void fetchAndGroupFiles(foundation::Date moment);

private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
