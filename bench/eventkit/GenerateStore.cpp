// Writes a generated store into a folder of its own, for timing whole
// processes (the application, eventkit_start_probe) from outside:
//   eventkit_generate_store FOLDER ITEMS [numbered|one-folder]
// FOLDER then holds calendars/ and reminders/, to be named by
// ORVEL_CALENDARS_FOLDER and ORVEL_REMINDERS_FOLDER.
#include "GeneratedStore.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  bool counted = false;
  const int items = arguments.value(2).toInt(&counted);
  const QString shape = arguments.value(3, QStringLiteral("numbered"));
  if (arguments.size() < 3 || !counted || items < 1 ||
      (shape != QLatin1String("numbered") && shape != QLatin1String("one-folder"))) {
    std::fprintf(stderr, "usage: eventkit_generate_store FOLDER ITEMS [numbered|one-folder]\n");
    return 2;
  }
  const QString root = QDir(arguments[1]).absolutePath();
  if (QDir(root + "/calendars").exists() || QDir(root + "/reminders").exists()) {
    std::fprintf(stderr, "%s already holds a store\n", qPrintable(root));
    return 1;
  }
  benchdata::writeStore(root, items, 3,
                        shape == QLatin1String("numbered") ? benchdata::Shape::numbered
                                                           : benchdata::Shape::oneFolder);
  return 0;
}
