#include "store/FileCheckerViewModel.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class FileCheckerTest : public testing::Test {
protected:
  static foundation::Date at(int hour, int minute, int second) {
    return foundation::Calendar::current()
        .date(foundation::DateComponents{2026, 3, 2, hour, minute, second})
        .value();
  }
  static QUrl url(const char* name) { return QUrl::fromLocalFile(QString("/downloads/") + name); }

  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"),
                                                    foundation::TimeZone("Europe/Berlin")};
};

TEST_F(FileCheckerTest, GroupsTheHourAroundTheMomentByHalfHour) {
  const std::vector<CreatedFile> files{
      {url("early.pdf"), at(9, 44, 59)}, {url("start.pdf"), at(9, 45, 0)}, {url("a.png"), at(10, 10, 0)},
      {url("b.png"), at(10, 1, 0)},      {url("end.zip"), at(10, 45, 0)},  {url("late.zip"), at(10, 45, 1)},
  };
  const FilesBySlot groups = groupFilesByThirtyMinuteSlot(files, at(10, 15, 0));
  const FilesBySlot expected{{at(9, 30, 0), {url("start.pdf")}},
                             {at(10, 0, 0), {url("a.png"), url("b.png")}},
                             {at(10, 30, 0), {url("end.zip")}}};
  EXPECT_EQ(groups, expected);
}

TEST_F(FileCheckerTest, ListsTheDownloadsFolderOfTheAppGroup) {
  const QString folder = foundation::Paths::appGroupContainer() + "/Downloads";
  FileCheckerViewModel model;
  foundation::LogCapture log;
  model.fetchAndGroupFiles(foundation::Date::now());
  clock.runUntilIdle();
  EXPECT_EQ(log.lines(),
            QStringList{"Error accessing files: The folder \u201CDownloads\u201D doesn\u2019t exist."});

  ASSERT_TRUE(QDir().mkpath(folder));
  model.fetchAndGroupFiles(foundation::Date::now());
  clock.runUntilIdle();
  EXPECT_TRUE(model.groupedFiles.get().empty());

  ASSERT_TRUE(foundation::writeFileAtomically(folder + "/report.pdf", "pdf"));
  ASSERT_TRUE(foundation::writeFileAtomically(folder + "/.hidden", "x"));
  const foundation::Date created =
      foundation::Date::fromQDateTime(QFileInfo(folder + "/report.pdf").birthTime());
  model.fetchAndGroupFiles(created);
  EXPECT_TRUE(model.groupedFiles.get().empty()); // published on the main queue
  clock.runUntilIdle();
  ASSERT_EQ(model.groupedFiles.get().size(), 1u);
  EXPECT_EQ(model.groupedFiles.get().begin()->second,
            std::vector<QUrl>{QUrl::fromLocalFile(folder + "/report.pdf")});

  // A folder that disappears keeps the last listing.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  model.fetchAndGroupFiles(created);
  clock.runUntilIdle();
  EXPECT_EQ(model.groupedFiles.get().size(), 1u);
}

} // namespace
