// A copied calendar file, the same UID as its original, in the window: each
// card of the Today sidebar opens its own file, and what is typed into each
// is saved into that file alone.

#include "MainScreenFixture.h"

#include "foundation/Files.h"

#include <QFile>

namespace {

// A property of the event in the file at `path`, unfolded and unescaped.
QString propertyIn(const QString& path, const QString& name) {
  QString text = QString::fromUtf8(foundation::readFile(path).data);
  text.replace("\r\n ", "");
  for (const QString& line : text.split("\r\n"))
    if (line.startsWith(name + ':'))
      return line.mid(name.size() + 1).replace("\\n", "\n").replace("\\,", ",").replace("\\\\", "\\");
  return QStringLiteral("<none>");
}

TEST(SameUidInTheWindow, EachCardOpensAndSavesItsOwnFile) {
  MainScreen main;
  const DiaryEntry alpha = testsupport::savedThroughSharedStore(
      main.clock, DiaryEntry{.id = "new", .date = main.clock.now(), .text = "Alpha words", .eventName = "Alpha"});
  eventkit::EventStore& store = AuthorizationManager::shared()->eventStore();
  const QString original =
      store.calendarsFolder() + '/' + store.defaultCalendarForNewEvents()->calendarIdentifier + '/' + alpha.id + ".ics";
  const QString copy = QString(original).replace(".ics", " copy.ics");
  QByteArray copied = foundation::readFile(original).data;
  copied.replace("SUMMARY:Alpha", "SUMMARY:Beta").replace("DESCRIPTION:Alpha words", "DESCRIPTION:Beta words");
  ASSERT_TRUE(foundation::writeFileAtomically(copy, copied).ok());
  main.host->advance(31); // the sidebar's refresh lists the copy

  ASSERT_TRUE(main.host->tap("Alpha"));
  main.host->advance(2.5);
  ASSERT_EQ(main.screen().editingText.get(), "Alpha words");
  main.screen().editingText.set("Alpha words, typed\n");
  main.host->settle();

  ASSERT_TRUE(main.host->tap("Beta"));
  main.host->advance(2.5);
  EXPECT_EQ(main.screen().selectedEntry.get().eventName, "Beta");
  EXPECT_EQ(main.screen().editingText.get(), "Beta words");
  main.screen().editingText.set("Beta words, typed\n");
  main.host->settle();

  ASSERT_TRUE(main.host->tap("Alpha"));
  main.host->advance(2.5);
  EXPECT_EQ(main.screen().selectedEntry.get().eventName, "Alpha");
  EXPECT_TRUE(main.screen().editingText.get().startsWith("Alpha words, typed"));
  for (const auto& [path, title] : {std::pair(original, QString("Alpha")), std::pair(copy, QString("Beta"))}) {
    EXPECT_EQ(propertyIn(path, "UID"), alpha.id);
    EXPECT_EQ(propertyIn(path, "SUMMARY"), title);
    EXPECT_EQ(propertyIn(path, "DESCRIPTION"), title + " words, typed\n");
  }
}

} // namespace
