// Draws the Projects tab offscreen into <build>/tests/projects/projects-tab.png:
// Garden's row with its card and open task column, and two opened
// sub-project cards.
#include "ProjectsFixture.h"

#include "projects/DetailEntryProject.h"

#include <QFile>

namespace {

class ProjectsTabScreenshot : public ProjectsFixture {};

TEST_F(ProjectsTabScreenshot, DrawsARowWithItsCards) {
  saved("Plan the beds for spring.\nOrder seeds in January." + projectBlock("Garden", "Home"), "Garden plan", 1);
  saved("Dig the two beds by the fence." + subprojectBlock("Garden", "Home", "Beds", "Gardening"), "Ada's Orvel", 3);
  saved("Tomatoes, beans, peas." + subprojectBlock("Garden", "Home", "Seeds", "Gardening"), "Ada's Orvel", 5);
  saved("Gravel for the side path." + subprojectBlock("Garden", "Home", "Paths", "Maintenance"), "Ada's Orvel", 7);
  mountTab(ui::Idiom::mac, {2000, 900});
  choose("Garden");
  host->tap(host->symbol("checklist"));
  settle();
  host->tap("Beds");
  settle();
  host->tap("Seeds");
  settle();
  const QImage image = host->render(1);
  ASSERT_FALSE(image.isNull());
  const QString path = QStringLiteral(PROJECTS_TEST_OUTPUT_DIR) + "/projects-tab.png";
  ASSERT_TRUE(image.save(path));
  EXPECT_TRUE(QFile::exists(path));
}

} // namespace
