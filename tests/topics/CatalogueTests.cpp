// The fixed topic and project catalogues.
#include "topics/IconProvider.h"
#include "topics/ProjectIconProvider.h"
#include "topics/ProviderCategories.h"

#include "symbols/Symbols.h"

#include <QSet>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace {

inline void PrintTo(const QString& string, std::ostream* out) { *out << '"' << string.toStdString() << '"'; }

qsizetype innerCount(const SymbolTables& tables) {
  qsizetype count = 0;
  for (const SymbolTable& table : tables) count += table.size();
  return count;
}

qsizetype innerCount(const NestedSymbolTables& tables) {
  qsizetype count = 0;
  for (const SymbolTables& inner : tables) count += innerCount(inner);
  return count;
}

TEST(TopicsCatalogue, TopicTreeHasItsCounts) {
  const ProviderCategories& tree = ProviderCategories::shared();
  EXPECT_EQ(tree.toplevelIcons.size(), 3);
  EXPECT_EQ(tree.categoryIcons.size(), 2);
  EXPECT_EQ(innerCount(tree.categoryIcons), 9);
  EXPECT_EQ(innerCount(tree.subcategoryIcons), 89);
  qsizetype subSubcategories = 0;
  qsizetype subSubLists = 0;
  for (const NestedSymbolTables& categories : tree.subSubcategoryIcons) {
    subSubcategories += innerCount(categories);
    for (const SymbolTables& subcategories : categories) subSubLists += subcategories.size();
  }
  EXPECT_EQ(subSubLists, 89);
  EXPECT_EQ(subSubcategories, 890);
}

TEST(TopicsCatalogue, TopicTreeLevelsHaveTheSamePaths) {
  const ProviderCategories& tree = ProviderCategories::shared();
  EXPECT_FALSE(tree.categoryIcons.contains("Journal"));
  EXPECT_FALSE(tree.subcategoryIcons.contains("Journal"));
  EXPECT_FALSE(tree.subSubcategoryIcons.contains("Journal"));
  for (auto [type, categories] : tree.categoryIcons.asKeyValueRange()) {
    EXPECT_EQ(tree.subcategoryIcons.value(type).keys(), categories.keys()) << type.toStdString();
    for (auto [category, subcategories] : tree.subcategoryIcons.value(type).asKeyValueRange()) {
      const SymbolTables subSub = tree.subSubcategoryIcons.value(type).value(category);
      EXPECT_EQ(subSub.keys(), subcategories.keys()) << category.toStdString();
      EXPECT_EQ(subcategories.size(), category == u"People" ? 9 : 10) << category.toStdString();
      for (auto [subcategory, names] : subSub.asKeyValueRange())
        EXPECT_EQ(names.size(), 10) << subcategory.toStdString();
    }
  }
}

TEST(TopicsCatalogue, IconProviderHoldsTheTreeKeyedByCategory) {
  const ProviderCategories& tree = ProviderCategories::shared();
  const IconProvider& icons = IconProvider::shared();
  EXPECT_EQ(icons.categoryIcons.size(), 12);
  for (auto [type, categories] : tree.categoryIcons.asKeyValueRange()) {
    for (auto [category, symbol] : categories.asKeyValueRange()) {
      EXPECT_EQ(icons.categoryIcons.value(category), symbol);
      EXPECT_EQ(icons.subcategoryIcons.value(category), tree.subcategoryIcons.value(type).value(category));
      EXPECT_EQ(icons.subSubcategoryIcons.value(category),
                tree.subSubcategoryIcons.value(type).value(category));
    }
  }
  EXPECT_EQ(icons.subcategoryIcons.size(), 9);
  EXPECT_EQ(icons.subSubcategoryIcons.size(), 9);
  for (const char* symbolOnly : {"Photos", "Random Topics", "Creative Writing"}) {
    EXPECT_TRUE(icons.categoryIcons.contains(symbolOnly));
    EXPECT_FALSE(icons.subcategoryIcons.contains(symbolOnly));
    EXPECT_FALSE(icons.subSubcategoryIcons.contains(symbolOnly));
  }
  EXPECT_FALSE(icons.subcategoryIcons.contains("Productivity"));
}

TEST(TopicsCatalogue, ProjectCatalogueHasItsCountsAndGaps) {
  const ProjectIconProvider& projects = ProjectIconProvider::shared();
  EXPECT_EQ(projects.projectIcons.size(), 4);
  EXPECT_EQ(innerCount(projects.subprojectIcons), 41);
  EXPECT_EQ(projects.subprojectIcons.value("Work").size(), 11);
  qsizetype subSubLists = 0;
  for (const SymbolTables& subprojects : projects.subSubprojectIcons) subSubLists += subprojects.size();
  EXPECT_EQ(subSubLists, 39);
  EXPECT_EQ(innerCount(projects.subSubprojectIcons), 395);
  EXPECT_TRUE(projects.subprojectIcons.value("Work").contains("Legal"));
  EXPECT_FALSE(projects.subSubprojectIcons.value("Work").contains("Legal"));
  EXPECT_TRUE(projects.subprojectIcons.value("Personal").contains("Relaxation"));
  EXPECT_FALSE(projects.subSubprojectIcons.value("Personal").contains("Relaxation"));
  EXPECT_EQ(projects.subSubprojectIcons.value("Personal").value("Career Development").size(), 15);
}

struct SpotCase {
  const char* name;
  QString symbol; // what the catalogue holds
  QString expected;
};

void PrintTo(const SpotCase& example, std::ostream* out) { *out << example.name; }

class CatalogueSpotChecks : public testing::TestWithParam<SpotCase> {};

TEST_P(CatalogueSpotChecks, HoldTheListedSymbol) { EXPECT_EQ(GetParam().symbol, GetParam().expected); }

const ProviderCategories& tree() { return ProviderCategories::shared(); }
const IconProvider& icons() { return IconProvider::shared(); }
const ProjectIconProvider& projects() { return ProjectIconProvider::shared(); }

INSTANTIATE_TEST_SUITE_P(
    Topics, CatalogueSpotChecks,
    testing::Values(
        SpotCase{"journal", tree().toplevelIcons.value("Journal"), "fireworks"},
        SpotCase{"well_being", tree().toplevelIcons.value("Well-Being"), "heart.fill"},
        SpotCase{"goals_under_productivity", tree().categoryIcons.value("Productivity").value("Goals"),
                 "flag"},
        SpotCase{"goals_lower_case", tree().categoryIcons.value("Productivity").value("goals"), ""},
        SpotCase{"goals_without_top_level", tree().categoryIcons.value("Goals").value("Goals"), ""},
        SpotCase{
            "professional_development_under_goals",
            tree().subcategoryIcons.value("Productivity").value("Goals").value("Professional Development"),
            "person.crop.circle.fill.badge.plus"},
        SpotCase{
            "professional_development_under_work",
            tree().subcategoryIcons.value("Productivity").value("Work").value("Professional Development"),
            "person.crop.circle.fill.badge.plus"},
        SpotCase{"hobbies_under_learn", icons().subcategoryIcons.value("Learn").value("Hobbies"),
                 "hand.draw"},
        SpotCase{"hobbies_under_leisure", icons().subcategoryIcons.value("Leisure").value("Hobbies"),
                 "paintbrush"},
        SpotCase{"wellness_under_health", icons().subcategoryIcons.value("Health").value("Wellness"),
                 "heart.text.square"},
        SpotCase{"wellness_category", icons().categoryIcons.value("Wellness"), "cross"},
        SpotCase{"photos", icons().categoryIcons.value("Photos"), "photo.stack"},
        SpotCase{"random_has_no_symbol", icons().categoryIcons.value("Random"), ""},
        SpotCase{"home_decor_with_accent",
                 icons().subSubcategoryIcons.value("Plans").value("Home Organization").value("Home Décor"),
                 "house"},
        SpotCase{"home_decor_without_accent",
                 icons().subSubcategoryIcons.value("Plans").value("Home Organization").value("Home Decor"),
                 ""},
        SpotCase{"job_promotion",
                 icons().subSubcategoryIcons.value("Goals").value("Career Goals").value("Job Promotion"),
                 "arrow.up.square"},
        SpotCase{"professional_development_as_a_leaf",
                 icons()
                     .subSubcategoryIcons.value("Plans")
                     .value("Career Planning")
                     .value("Professional Development"),
                 "graduationcap"},
        SpotCase{"budgeting_under_financial_goals",
                 icons().subSubcategoryIcons.value("Goals").value("Financial Goals").value("Budgeting"),
                 "creditcard"},
        SpotCase{"budgeting_under_travel_planning",
                 icons().subSubcategoryIcons.value("Plans").value("Travel Planning").value("Budgeting"),
                 "dollarsign.circle"},
        SpotCase{"skin_care_under_grooming",
                 icons().subSubcategoryIcons.value("Pets").value("Grooming").value("Skin Care"), "sparkle"},
        SpotCase{"hiking_outdoors",
                 icons().subSubcategoryIcons.value("Leisure").value("Outdoor Activities").value("Hiking"),
                 "figure.walk"}),
    [](const testing::TestParamInfo<SpotCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    TopicsProjects, CatalogueSpotChecks,
    testing::Values(
        SpotCase{"work", projects().projectIcons.value("Work"), "briefcase"},
        SpotCase{"finance_under_work", projects().subprojectIcons.value("Work").value("Finance"),
                 "creditcard"},
        SpotCase{"finance_under_personal", projects().subprojectIcons.value("Personal").value("Finance"),
                 "dollarsign.circle"},
        SpotCase{"finances_under_family", projects().subprojectIcons.value("Family").value("Finances"),
                 "creditcard"},
        SpotCase{"it", projects().subprojectIcons.value("Work").value("IT"), "desktopcomputer"},
        SpotCase{"legal_under_family", projects().subprojectIcons.value("Family").value("Legal"), "doc.text"},
        SpotCase{"monthly_planning",
                 projects().subSubprojectIcons.value("Work").value("Planning").value("Monthly Planning"),
                 "calendar.badge.plus"},
        SpotCase{"insurance_for_transportation",
                 projects().subSubprojectIcons.value("Family").value("Transportation").value("Insurance"),
                 "shield.car"},
        SpotCase{
            "networking_in_career_development",
            projects().subSubprojectIcons.value("Personal").value("Career Development").value("Networking"),
            "person.3"}),
    [](const testing::TestParamInfo<SpotCase>& info) { return info.param.name; });

// Every (parent, name, symbol) of a three-level table, for the invariants below.
struct Leaf {
  QString path;
  QString name;
  QString symbol;
};

QList<Leaf> leavesOf(const NestedSymbolTables& tables) {
  QList<Leaf> leaves;
  for (auto [outer, inner] : tables.asKeyValueRange())
    for (auto [middle, table] : inner.asKeyValueRange())
      for (auto [name, symbol] : table.asKeyValueRange())
        leaves.append({outer + " / " + middle, name, symbol});
  return leaves;
}

// A name repeated under several parents carries one symbol, unless it is one
// of the names listed as differing by place.
QStringList namesWithSeveralSymbols(const NestedSymbolTables& tables) {
  QMap<QString, QSet<QString>> symbolsByName;
  for (const Leaf& leaf : leavesOf(tables)) symbolsByName[leaf.name].insert(leaf.symbol);
  QStringList names;
  for (auto [name, symbols] : symbolsByName.asKeyValueRange())
    if (symbols.size() > 1) names.append(name);
  return names;
}

TEST(TopicsCatalogue, RepeatedNamesDifferInSymbolOnlyWhereListed) {
  EXPECT_THAT(namesWithSeveralSymbols(IconProvider::shared().subSubcategoryIcons),
              testing::UnorderedElementsAre(
                  "Volunteer Work", "Budgeting", "Flexibility", "Ethical Living", "Financial Goals",
                  "Wellness Goals", "Preventive Care", "Follow-ups", "Communication", "Skin Care",
                  "Hydration", "Self-Care", "Special Diets", "Chronic Conditions", "Specialist Visits",
                  "Emergency Care", "Vaccinations", "Bathing", "Hiking", "Meetups"));
  EXPECT_THAT(namesWithSeveralSymbols(ProjectIconProvider::shared().subSubprojectIcons),
              testing::UnorderedElementsAre("Budgeting", "Taxes", "Training", "Painting", "Furniture",
                                            "Electronics", "Insurance", "Workshops", "Tutoring", "Investing",
                                            "Mental Health", "Networking"));
}

QStringList unknownSymbols(const QList<QString>& symbolNames) {
  QStringList unknown;
  for (const QString& name : symbolNames)
    if (!symbols::isKnown(name) && !unknown.contains(name)) unknown.append(name);
  return unknown;
}

QList<QString> everySymbol() {
  QList<QString> all = ProviderCategories::shared().toplevelIcons.values();
  const IconProvider& icons = IconProvider::shared();
  all += icons.hypercategoryIcons.values();
  all += icons.categoryIcons.values();
  for (const SymbolTable& table : icons.subcategoryIcons) all += table.values();
  for (const Leaf& leaf : leavesOf(icons.subSubcategoryIcons)) all.append(leaf.symbol);
  const ProjectIconProvider& projects = ProjectIconProvider::shared();
  all += projects.projectIcons.values();
  for (const SymbolTable& table : projects.subprojectIcons) all += table.values();
  for (const Leaf& leaf : leavesOf(projects.subSubprojectIcons)) all.append(leaf.symbol);
  return all;
}

TEST(TopicsCatalogue, EverySymbolIsDrawnFromTheIconFont) {
  EXPECT_THAT(unknownSymbols(everySymbol()), testing::IsEmpty());
}

struct SplitCase {
  const char* name;
  qsizetype count;
  qsizetype firstSize;
};

void PrintTo(const SplitCase& example, std::ostream* out) { *out << example.name; }

class CategorySplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CategorySplit, CutsTheOrderedCategoriesInTwo) {
  const auto [first, rest] = IconProvider::shared().splitIcons(GetParam().count);
  EXPECT_EQ(first.size(), GetParam().firstSize);
  EXPECT_EQ(first + rest, IconProvider::shared().orderedCategoryIcons());
}

INSTANTIATE_TEST_SUITE_P(Topics, CategorySplit,
                         testing::Values(SplitCase{"none_first", 0, 0}, SplitCase{"four_first", 4, 4},
                                         SplitCase{"all_first", 12, 12},
                                         SplitCase{"past_the_end_is_all", 13, 12},
                                         SplitCase{"negative_is_none", -1, 0}),
                         [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(TopicsCatalogue, OrderedCategoriesFollowTheCustomOrder) {
  const QList<NamedSymbol> ordered = IconProvider::shared().orderedCategoryIcons();
  ASSERT_EQ(ordered.size(), 12);
  EXPECT_EQ(ordered.front(), (NamedSymbol{"Random Topics", "sun.max.fill"}));
  EXPECT_EQ(ordered[3], (NamedSymbol{"Creative Writing", "theatermask.and.paintbrush"}));
  EXPECT_EQ(ordered.back(), (NamedSymbol{"Pets", "pawprint"}));
  EXPECT_EQ(IconProvider::shared().categoryOrder.size(), 11);
}

} // namespace
