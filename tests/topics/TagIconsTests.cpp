// The icon lookups and membership tests of the tag chips.
#include "topics/TagIcons.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks the tag catalogue through two tables: one compares the symbol, label and text style of a
// looked-up icon, the other compares yes-or-no answers about which tag belongs under which. The
// catalogue functions are called while the tables are built, so a case carries a finished result
// and the test bodies only compare it with the expectation. The case name serves both as the
// test's suffix and as its printed value.
struct LookupCase {
  const char* name;
  TagIcon icon;
  TagIcon expected;
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const LookupCase& example, std::ostream* out) { *out << example.name; }

class TagIconLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(TagIconLookup, GivesSymbolLabelAndTextStyle) {
  // References avoid copying; the parameter outlives the test body.
  const TagIcon& icon = GetParam().icon;
  const TagIcon& expected = GetParam().expected;
  // Standard strings make a mismatch print as readable text.
  EXPECT_EQ(icon.symbolName.toStdString(), expected.symbolName.toStdString());
  EXPECT_EQ(icon.label.toStdString(), expected.label.toStdString());
  EXPECT_EQ(icon.textStyle, expected.textStyle);
}

using enum TagTextStyle;

// The arguments are evaluated when the tests are registered, before a test body runs. A lookup
// that fails still keeps the name as label and falls back to "questionmark" with the body style.
// Categories and projects get title, the level below title2, the lowest title3. "Hobbies" stands
// under two categories, and the one that sorts first supplies the icon. The lambda's result
// becomes part of the test name, so case names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Topics, TagIconLookup,
    testing::Values(
        LookupCase{
            "journal_top_level", getIconAndName("Journal", "topLevelTag"), {"fireworks", "Journal", title}},
        LookupCase{"empty_name", getIconAndName("", "topLevelTag"), {"questionmark", "", body}},
        LookupCase{"unknown_level", getIconAndName("Journal", "Topic"), {"questionmark", "Journal", body}},
        LookupCase{"category", getIconAndName("Goals", "category"), {"flag", "Goals", title}},
        LookupCase{
            "symbol_only_category", getIconAndName("Photos", "category"), {"photo.stack", "Photos", title}},
        LookupCase{"top_level_is_no_category",
                   getIconAndName("Productivity", "category"),
                   {"questionmark", "Productivity", body}},
        LookupCase{"subcategory_under_any_category",
                   getIconAndName("Sleep", "subcategory"),
                   {"moon.zzz", "Sleep", title2}},
        LookupCase{"subcategory_is_no_category",
                   getIconAndName("Sleep", "category"),
                   {"questionmark", "Sleep", body}},
        LookupCase{"shared_subcategory_takes_the_first_category_by_name",
                   getIconAndName("Hobbies", "subcategory"),
                   {"hand.draw", "Hobbies", title2}},
        LookupCase{"subsubcategory",
                   getIconAndName("Job Promotion", "subsubcategory"),
                   {"arrow.up.square", "Job Promotion", title3}},
        LookupCase{"level_names_are_case_sensitive",
                   getIconAndName("Goals", "Category"),
                   {"questionmark", "Goals", body}},
        LookupCase{"project", getProjectIconAndName("Home", "project"), {"house", "Home", title}},
        LookupCase{
            "subproject", getProjectIconAndName("IT", "subproject"), {"desktopcomputer", "IT", title2}},
        LookupCase{"subsubproject",
                   getProjectIconAndName("Weekly Planning", "subsubproject"),
                   {"calendar", "Weekly Planning", title3}},
        LookupCase{"topic_level_in_project_lookup",
                   getProjectIconAndName("Home", "category"),
                   {"questionmark", "Home", body}},
        LookupCase{
            "unknown_project", getProjectIconAndName("Garden", "project"), {"questionmark", "Garden", body}}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

struct MembershipCase {
  const char* name;
  // The answer the catalogue function gave when the table was built.
  bool member;
  bool expected;
};

// Needed beside the first overload because each parameter type is printed through its own.
void PrintTo(const MembershipCase& example, std::ostream* out) { *out << example.name; }

class TagMembership : public testing::TestWithParam<MembershipCase> {};

TEST_P(TagMembership, FollowsTheCatalogue) { EXPECT_EQ(GetParam().member, GetParam().expected); }

// The parent is the first argument and the candidate the second. Most negative cases use a tag
// that does exist elsewhere, so they fail on the parent and not on an unknown name: "Career Goals"
// is accepted under "Goals" and refused under "Work". For the lowest level only the middle level
// is given, which is why a shared name such as "Hobbies" needs a rule for which list counts.
INSTANTIATE_TEST_SUITE_P(
    Topics, TagMembership,
    testing::Values(
        MembershipCase{"subcategory_of_its_category", isSubcategory("Goals", "Career Goals"), true},
        MembershipCase{"subcategory_of_another_category", isSubcategory("Work", "Career Goals"), false},
        MembershipCase{"unknown_category", isSubcategory("Garden", "Career Goals"), false},
        MembershipCase{"subsubcategory_of_its_subcategory", isSubSubcategory("Career Goals", "New Job"),
                       true},
        MembershipCase{"subsubcategory_elsewhere", isSubSubcategory("Career Goals", "Budgeting"), false},
        MembershipCase{"unlisted_subcategory", isSubSubcategory("Garden", "New Job"), false},
        // "Hobbies" stands under "Learn" and "Leisure"; "Learn" comes first and decides.
        MembershipCase{"shared_subcategory_decided_by_the_first_category",
                       isSubSubcategory("Hobbies", "Pottery"), true},
        MembershipCase{"shared_subcategory_ignores_the_later_category",
                       isSubSubcategory("Hobbies", "Reading"), false},
        MembershipCase{"subproject_of_its_project", isSubproject("Work", "IT"), true},
        MembershipCase{"subproject_of_another_project", isSubproject("Home", "IT"), false},
        MembershipCase{"subsubproject_of_its_subproject", isSubSubproject("Planning", "Team Planning"), true},
        MembershipCase{"subsubproject_of_a_subproject_without_list", isSubSubproject("Legal", "Wills"), true},
        MembershipCase{"unlisted_subproject", isSubSubproject("Relaxation", "Yoga"), false}),
    [](const testing::TestParamInfo<MembershipCase>& info) { return info.param.name; });

} // namespace
