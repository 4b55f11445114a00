// The entries of a project's row and the readings they come from.
#include "projects/ProjectIndex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

const QString archived = "\n_____________________\nOrvel Project Status: Archived\n_____________________\n";

DiaryEntry entry(const QString& id, const QString& text, double day = 0) {
  return DiaryEntry{.id = id, .date = foundation::Date::sinceReferenceDate(788918400 + day * 86400), .text = text};
}

QString project(const QString& title) { return "Notes\nOrvel Reference Project\nOrvelProject: " + title; }
QString sub(const QString& title, const QString& subproject) { return project(title) + "\nOrvelSubproject: " + subproject; }

std::vector<QString> ids(const Entries& entries, const std::vector<size_t>& positions) {
  std::vector<QString> found;
  for (size_t at : positions) found.push_back(entries[at].id);
  return found;
}

ProjectRowEntries rowOf(const Entries& entries, const QString& title, ArchiveState state = ArchiveState::active,
                        const OpenStates& open = {}) {
  ProjectIndex index;
  const auto shared = std::make_shared<const Entries>(entries);
  return projectRowEntries(*shared, index.read(shared), title, state, open);
}

TEST(ProjectRowEntries, PicksTheProjectsOwnEntriesByTheirLines) {
  const Entries entries = {
      entry("home", project("Home")),
      entry("homework", project("Homework")),
      entry("beds", sub("Home", "Beds")),
      entry("subsub", sub("Home", "Beds") + "\nOrvelSubSubproject: Rows"),
      entry("archived", project("Home") + archived),
      entry("indented", "  OrvelProject: Home"),
      entry("crlf", "Notes\r\nOrvelProject: Home\r\nOrvelSubproject: Seeds"),
      entry("blank", "OrvelProject:  Home  "),
      entry("walk", "A walk"),
  };
  const ProjectRowEntries active = rowOf(entries, "Home");
  EXPECT_THAT(ids(entries, active.closed.projectEntries), ElementsAre("home", "blank"));
  EXPECT_THAT(ids(entries, active.closed.subprojectEntries), ElementsAre("beds", "crlf"));
  EXPECT_TRUE(active.closed.hasClosedEntry);
  const ProjectRowEntries archives = rowOf(entries, "Home", ArchiveState::archived);
  EXPECT_THAT(ids(entries, archives.closed.projectEntries), ElementsAre("archived"));
  EXPECT_TRUE(archives.closed.subprojectEntries.empty());
  EXPECT_THAT(ids(entries, rowOf(entries, "Homework").closed.projectEntries), ElementsAre("homework"));
}

TEST(ProjectRowEntries, SubprojectsComeNewestFirstOncePerIdAndOpenOnesGoToTheStrip) {
  const Entries entries = {
      entry("a", sub("Garden", "Beds"), 1), entry("b", sub("Garden", "Seeds"), 3), entry("c", sub("Garden", "Paths"), 3),
      entry("a", sub("Garden", "Beds"), 1), entry("p", project("Garden"), 0), entry("p", project("Garden"), 2),
  };
  const ProjectRowEntries closed = rowOf(entries, "Garden");
  EXPECT_THAT(ids(entries, closed.closed.subprojectEntries), ElementsAre("b", "c", "a"));
  EXPECT_THAT(ids(entries, closed.closed.projectEntries), ElementsAre("p"));
  EXPECT_FALSE(closed.open.hasClosedEntry);

  const ProjectRowEntries opened = rowOf(entries, "Garden", ArchiveState::active, {{"b", true}, {"a", false}});
  EXPECT_THAT(ids(entries, opened.closed.subprojectEntries), ElementsAre("c", "a"));
  EXPECT_THAT(ids(entries, opened.open.subprojectEntries), ElementsAre("b"));
  EXPECT_FALSE(opened.open.hasClosedEntry);

  // Every entry open: the closed half is empty, so no column shows.
  OpenStates all;
  for (const DiaryEntry& e : entries) all[e.id] = true;
  const ProjectRowEntries everyOpen = rowOf(entries, "Garden", ArchiveState::active, all);
  EXPECT_FALSE(everyOpen.closed.hasClosedEntry);
  EXPECT_THAT(ids(entries, everyOpen.open.projectEntries), ElementsAre("p"));
}

TEST(ProjectIndex, ReadsAnEntryAgainOnlyWhenItsTextChanged) {
  ProjectIndex index;
  auto first = std::make_shared<const Entries>(Entries{entry("a", project("Garden")), entry("b", "A walk")});
  EXPECT_EQ(index.read(first)[0].project, "Garden");
  EXPECT_THAT(index.menu(first, false), ElementsAre("Garden"));

  // A new list with one text changed, and an archived project.
  auto second = std::make_shared<const Entries>(
      Entries{entry("a", project("Garden")), entry("b", project("Shed") + archived), entry("c", project("Attic"))});
  const std::vector<ProjectMembership>& read = index.read(second);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].project, "Shed");
  EXPECT_TRUE(read[1].archived);
  EXPECT_THAT(index.menu(second, false), ElementsAre("Attic", "Garden"));
  EXPECT_THAT(index.menu(second, true), ElementsAre("Attic", "Garden", "Shed"));

  // Two elements of one id with different texts each keep their own reading.
  auto twice = std::make_shared<const Entries>(Entries{entry("a", project("Garden")), entry("a", project("Attic"))});
  EXPECT_EQ(index.read(twice)[0].project, "Garden");
  EXPECT_EQ(index.read(twice)[1].project, "Attic");
}

} // namespace
