#include "cloudkit/CKContainer.h"

#include "RecordStore.h"

#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <QDir>

namespace cloudkit {
namespace {

bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0));
}

} // namespace

CKContainer CKContainer::defaultContainer() {
  return CKContainer(
      foundation::Settings::value(QStringLiteral("cloudContainerIdentifier"), QStringLiteral("orvel")));
}

CKContainer::CKContainer(QString identifier) : identifier_(std::move(identifier)) {}

QString CKContainer::databasePath() const {
  if (!isPlainFileName(identifier_)) return {};
  const QString folder = foundation::Paths::dataDirectory() + QStringLiteral("/cloud");
  QDir().mkpath(folder);
  return folder + '/' + identifier_ + QStringLiteral(".sqlite");
}

CKDatabase CKContainer::privateCloudDatabase() const {
  const QString path = databasePath();
  if (path.isEmpty())
    return CKDatabase(foundation::Error{errorDomain, badContainer,
                                        "The setting cloudContainerIdentifier is not a plain file name: \"" +
                                            identifier_ + "\""});
  return CKDatabase(RecordStore::forPath(path));
}

QString CKContainer::description() const { return "<CKContainer: " + identifier_ + ">"; }

} // namespace cloudkit
