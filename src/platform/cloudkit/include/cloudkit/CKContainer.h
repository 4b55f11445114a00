#pragma once
// The application's record container, named by the setting
// "cloudContainerIdentifier" (default "orvel"). An identifier that is empty
// or not a plain file name makes every call of its database fail with a
// `badContainer` error that names the setting.

#include "cloudkit/CKDatabase.h"

#include <QString>

namespace cloudkit {

class CKContainer {
public:
  // The container of the setting.
  static CKContainer defaultContainer();
  explicit CKContainer(QString identifier);

  const QString& containerIdentifier() const { return identifier_; }
  // The database file, or empty for an unusable identifier.
  QString databasePath() const;
  CKDatabase privateCloudDatabase() const;
  // "<CKContainer: orvel>"
  QString description() const;

private:
  QString identifier_;
};

} // namespace cloudkit
