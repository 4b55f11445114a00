/*
 * Looks up entry points in shared libraries through Modules and checks where they are searched for
 * and how failures are reported. ScopedFolders replaces the search folders in the first two tests;
 * the third leaves the fixed ones in place. A lookup yields either an entry to cast and call or an
 * error whose code tells the stage that failed.
 */
#include "foundation/Log.h"
#include "foundation/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace foundation {
namespace {

using AnswerEntry = int (*)();

qsizetype unavailableLines(const LogCapture& log) {
  return std::count_if(log.lines().begin(), log.lines().end(),
                       [](const QString& line) { return line.startsWith("Module unavailable: "); });
}

TEST(ModulesTest, LoadsAModuleFromTheFirstFolderThatHoldsItAndKeepsIt) {
  QTemporaryDir empty;
  // The first folder holds nothing, so the search has to go on to the second instead of failing
  // there.
  Modules::ScopedFolders folders({empty.path(), TEST_MODULE_FOLDER});

  const auto entry = Modules::entryPoint("foundation_test_module", "orvelTestAnswer");
  ASSERT_TRUE(entry) << entry.error().description().toStdString();
  // The cast has to name the function's real signature; neither compiler nor loader checks it.
  EXPECT_EQ(reinterpret_cast<AnswerEntry>(entry.value())(), 42);
  const auto again = Modules::entryPoint("foundation_test_module", "orvelTestAnswer");
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value(), entry.value());
}

TEST(ModulesTest, AModuleThatCannotBeUsedIsAnErrorLoggedOnce) {
  QTemporaryDir folder;
  QFile notALibrary(folder.filePath("libbroken_module.so"));
  ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
  // The name is the one a module would have, so the file is found, and it is the loading that
  // fails.
  notALibrary.write("not a shared library");
  notALibrary.close();
  Modules::ScopedFolders folders({folder.path(), TEST_MODULE_FOLDER});
  struct Case {
    const char* module;
    const char* entry;
    // 1 when no folder holds the module, 2 when its file does not load, 3 when it loads but lacks
    // the entry.
    int code;
    // Only the start is compared, because the broken module's message goes on after the colon with
    // a reason.
    QString message; // its start
  };
  const Case cases[] = {
      {"missing_module", "orvelTestAnswer", 1, "The module missing_module is not installed."},
      {"broken_module", "orvelTestAnswer", 2, "The module broken_module could not be loaded: "},
      {"foundation_test_module", "orvelNoSuchEntry", 3,
       "The module foundation_test_module has no entry orvelNoSuchEntry."},
  };
  for (const Case& item : cases) {
    // A fresh capture for each case: two failed attempts must both return the error yet log a
    // single line between them.
    LogCapture log;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto entry = Modules::entryPoint(item.module, item.entry);
      ASSERT_FALSE(entry) << item.module;
      EXPECT_EQ(entry.error().domain, Modules::ModuleErrorDomain) << item.module;
      EXPECT_EQ(entry.error().code, item.code) << item.module;
      EXPECT_TRUE(entry.error().message.startsWith(item.message)) << entry.error().message.toStdString();
    }
    EXPECT_EQ(unavailableLines(log), 1) << item.module;
  }
}

// The fixed folders: the installed one beside the executable, then the
// build's; a module in the current directory is never taken.
TEST(ModulesTest, LooksBesideTheExecutableAndInTheBuildNeverInTheCurrentDirectory) {
  const QStringList folders = Modules::folders();
  ASSERT_EQ(folders.size(), 2);
  // cleanPath() folds the "..", so an executable in /opt/app/bin looks in /opt/app/lib/orvel.
  EXPECT_EQ(folders[0], QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../lib/orvel"));
  EXPECT_TRUE(QDir::isAbsolutePath(folders[1]));

  QTemporaryDir current;
  // The copy is of a module that does load, so only the choice of folders can keep it from being
  // found.
  ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_MODULE_FOLDER) + "/libfoundation_test_module.so",
                          current.filePath("libfoundation_test_module.so")));
  const QString before = QDir::currentPath();
  QDir::setCurrent(current.path());
  const auto entry = Modules::entryPoint("foundation_test_module", "orvelTestAnswer");
  // Restored before the assertions, since a failing ASSERT returns at once and would leave the
  // process in a temporary folder that is then deleted.
  QDir::setCurrent(before);
  ASSERT_FALSE(entry);
  EXPECT_EQ(entry.error().code, 1);
}

} // namespace
} // namespace foundation
