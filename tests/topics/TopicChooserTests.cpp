// The topic chooser, the suggestions panel and the catalogue lists through
// the headless host.
#include "topics/IconHierarchyView.h"
#include "topics/SuggestionView.h"
#include "topics/TopicProvider.h"
#include "topics/allCategories.h"

#include "LocalHttpServer.h"
#include "TextInk.h"

#include "foundation/Clock.h"
#include "foundation/Settings.h"
#include "ui/TestHost.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using ui::Binding;
using ui::Color;
using ui::Idiom;
using ui::Node;
using ui::TestHost;

namespace {

// A parent's value that redraws the views reading it.
// Colours as painted, within rounding.
bool near(QColor a, QColor b) {
  // Each channel may differ by 1, so 204 matches 205 but not 206. Alpha is not compared.
  return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
         std::abs(a.blue() - b.blue()) <= 1;
}

// Stands in for the state a parent view would own. A view gets binding() and writes through it,
// and the test reads the same value with the star operator, so a tap's effect is visible without
// asking the view.
template <class T> struct Held {
  struct Model : ui::ObservableObject {
    ui::Published<T> value;
  };
  std::shared_ptr<Model> model = std::make_shared<Model>();
  // The initial value goes through the published property, the same way as later changes.
  explicit Held(T initial = T{}) { model->value.set(std::move(initial)); }
  Binding<T> binding() const { return ui::bind(model, &Model::value); }
  // Reads the model at the time of the call, so each check after a tap sees the current value.
  const T& operator*() const { return model->value.get(); }
};

class TopicChooserTest : public testing::Test {
protected:
  foundation::ManualClock clock;
  // The three lower levels start without a choice.
  Held<std::optional<QString>> category, subcategory, subSubcategory;
  // "Journal" is the resting top level: the one Clear returns to, and one without categories of
  // its own.
  Held<std::optional<QString>> topLevel{QStringLiteral("Journal")};
  Held<bool> showJournalChoices{false};
  Held<QString> newBookmarkURL;
  Held<std::vector<Website>> bookmarks;
  int completions = 0;
  std::vector<Website> picks;

  // Binds the chooser to the fixture's values and counts its callbacks. The callbacks capture the
  // fixture, so a host must not outlive the test that mounted it.
  std::unique_ptr<TestHost> mount() {
    auto host = std::make_unique<TestHost>(
        allCategories{.selectedCategory = category.binding(),
                      .selectedSubcategory = subcategory.binding(),
                      .selectedSubSubcategory = subSubcategory.binding(),
                      .selectedTopLevel = topLevel.binding(),
                      .showJournalChoices = showJournalChoices.binding(),
                      .onSelectionComplete = [this] { ++completions; },
                      .onBookmarkSelected = [this](const Website& website) { picks.push_back(website); },
                      .newBookmarkURL = newBookmarkURL.binding(),
                      .bookmarks = bookmarks.binding()},
        TestHost::Options{{1400, 900}});
    host->settle();
    return host;
  }
};

TEST_F(TopicChooserTest, HiddenListsShowTheHeaderTheWebsiteButtonAndStartWriting) {
  auto host = mount();
  EXPECT_NE(host->text("Select Journal Categories"), nullptr);
  EXPECT_EQ(host->color(host->text("Optional")), Color::gray.value);
  EXPECT_NE(host->symbol("chevron.right"), nullptr);
  // The lists are closed at first because showJournalChoices starts as false.
  EXPECT_EQ(host->text("Productivity"), nullptr);
  EXPECT_NE(host->text("Add Website to Orvel"), nullptr);
  EXPECT_NE(host->symbol("square.and.pencil"), nullptr);
  EXPECT_EQ(host->text("Clear"), nullptr);
  host->tap("Start Writing");
  EXPECT_EQ(completions, 1);
}

TEST_F(TopicChooserTest, TheHeaderAndTheTopicBlockTakeTheirBackgroundsFromTheLists) {
  // Over a purple parent, so that a clear background shows it.
  const QColor parent(128, 0, 128);
  // Built by hand instead of with mount(), because the chooser has to be wrapped in a coloured
  // background.
  auto host =
      std::make_unique<TestHost>(ui::Element(allCategories{.selectedCategory = category.binding(),
                                                           .selectedSubcategory = subcategory.binding(),
                                                           .selectedSubSubcategory = subSubcategory.binding(),
                                                           .selectedTopLevel = topLevel.binding(),
                                                           .showJournalChoices = showJournalChoices.binding(),
                                                           .onSelectionComplete = [] {},
                                                           .onBookmarkSelected = [](const Website&) {},
                                                           .newBookmarkURL = newBookmarkURL.binding(),
                                                           .bookmarks = bookmarks.binding()})
                                     .background(ui::Color::rgb(128, 0, 128)),
                                 TestHost::Options{{1400, 900}});
  host->settle();
  // The header button's label has 5 points of padding, and the topic block 5 more around the button.
  const auto backgrounds = [&] {
    // Sampling 2.5 points above the title hits the middle of the button's 5-point padding, and 7.5
    // points the middle of the block's 5 points beyond it. The frame is looked up on each call
    // since opening the lists may move the title.
    const QRectF title = host->frame(host->text("Select Journal Categories"));
    const QImage image = host->render();
    const int x = int(title.center().x());
    return std::pair{image.pixelColor(x, int(title.top() - 2.5)),
                     image.pixelColor(x, int(title.top() - 7.5))};
  };
  const auto [hiddenButton, hiddenBlock] = backgrounds();
  EXPECT_TRUE(near(hiddenButton, Qt::white)) << hiddenButton.name().toStdString();
  // The block paints nothing while the lists are hidden, so the parent's purple comes through.
  EXPECT_TRUE(near(hiddenBlock, parent)) << hiddenBlock.name().toStdString();

  host->tap("Select Journal Categories");
  // The grouped background (242, 242, 247) at opacity 0.8 over white.
  const auto [shownButton, shownBlock] = backgrounds();
  // 0.8 × 242 + 0.2 × 255 = 244.6 and 0.8 × 247 + 0.2 × 255 = 248.6, rounded to 245 and 249.
  EXPECT_TRUE(near(shownButton, QColor(245, 245, 249))) << shownButton.name().toStdString();
  EXPECT_TRUE(near(shownBlock, Qt::white)) << shownBlock.name().toStdString();
}

TEST_F(TopicChooserTest, ShownListsOfferSortedStripsWithoutJournal) {
  auto host = mount();
  host->tap("Select Journal Categories");
  EXPECT_TRUE(*showJournalChoices);
  EXPECT_NE(host->symbol("chevron.down"), nullptr);
  EXPECT_EQ(host->text("Journal"), nullptr);
  ASSERT_NE(host->text("Productivity"), nullptr);
  ASSERT_NE(host->text("Well-Being"), nullptr);
  // The strip runs from left to right, so sorted names show as growing left edges.
  EXPECT_LT(host->frame(host->text("Productivity")).left(), host->frame(host->text("Well-Being")).left());
  EXPECT_EQ(host->text("Goals"), nullptr); // "Journal" has no categories
  host->tap("Productivity");
  EXPECT_EQ(*topLevel, "Productivity");
  // Collected in alphabetical order of the names; the edges are sorted only if the strip has that
  // order too.
  std::vector<double> lefts;
  for (const char* name : {"Goals", "Learn", "Plans", "Work"}) {
    ASSERT_NE(host->text(name), nullptr) << name;
    lefts.push_back(host->frame(host->text(name)).left());
  }
  EXPECT_TRUE(std::ranges::is_sorted(lefts));
  EXPECT_NE(host->symbol("arrow.turn.down.right"), nullptr);
  EXPECT_NE(host->text("Clear"), nullptr);
  EXPECT_NE(host->text("Done"), nullptr);
  // With the lists open and a topic chosen, Clear and Done take the place of the single button.
  EXPECT_EQ(host->text("Start Writing"), nullptr);
}

TEST_F(TopicChooserTest, ATapThatChangesALevelClearsTheLevelsBelow) {
  auto host = mount();
  host->tap("Select Journal Categories");
  host->tap("Productivity");
  host->tap("Goals");
  host->tap("Career Goals");
  ASSERT_NE(host->text("New Job"), nullptr);
  host->tap("New Job");
  EXPECT_EQ(*subSubcategory, "New Job");
  // The marked button changes nothing.
  host->tap("Goals");
  // "Goals" was already the chosen category, so tapping it again must keep both levels below it.
  EXPECT_EQ(*subcategory, "Career Goals");
  EXPECT_EQ(*subSubcategory, "New Job");
  // A different category drops the two levels below, which belonged to "Goals".
  host->tap("Work");
  EXPECT_EQ(*category, "Work");
  EXPECT_EQ(*subcategory, std::nullopt);
  EXPECT_EQ(*subSubcategory, std::nullopt);
  // Fills the sub-category again, so that the next tap has two levels to clear below the top one.
  host->tap("Leadership");
  host->tap("Well-Being");
  EXPECT_EQ(*topLevel, "Well-Being");
  EXPECT_EQ(*category, std::nullopt);
  EXPECT_EQ(*subcategory, std::nullopt);
  EXPECT_EQ(host->text("Leadership"), nullptr);
}

TEST_F(TopicChooserTest, ClearGoesBackToJournalAndDoneCallsBackOnce) {
  auto host = mount();
  host->tap("Select Journal Categories");
  host->tap("Well-Being");
  host->tap("Health");
  // Clear resets the choice but leaves the lists open and does not report completion; only Done
  // does that.
  host->tap("Clear");
  EXPECT_EQ(*topLevel, "Journal");
  EXPECT_EQ(*category, std::nullopt);
  EXPECT_TRUE(*showJournalChoices);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(host->text("Health"), nullptr);
  host->tap("Done");
  EXPECT_EQ(completions, 1);
}

// Encodes a 16 by 16 red image in memory, giving the local server a real picture to answer with.
// The buffer writes straight into the returned array.
QByteArray png() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return data;
}

class BookmarkSectionTest : public TopicChooserTest {
protected:
  // Must stay above the setting, whose initial value asks the server for its address.
  testsupport::LocalHttpServer server;
  // Sends favicon requests to the local server, so the tests need no network. The trailing slash
  // is removed from the origin.
  foundation::ScopedSetting origin{"faviconServiceOrigin", server.url("").toString(QUrl::StripTrailingSlash)};

  // The answer is registered before mounting, so even the first favicon request finds it.
  std::unique_ptr<TestHost> open() {
    server.serve("/s2/favicons", testsupport::HttpAnswer{200, png(), "image/png"});
    auto host = mount();
    host->tap("Add Website to Orvel");
    return host;
  }
  // Sets the bound text directly instead of sending key strokes, then lets the view react to the
  // change.
  void type(TestHost& host, const QString& text) {
    newBookmarkURL.binding().set(text);
    host.settle();
  }
  // Reads the list from the shared store and not from the binding, which shows whether it was
  // really saved.
  std::optional<std::vector<Website>> stored() const { return BookmarkStore::shared().load(); }
};

TEST_F(BookmarkSectionTest, SelectAddsThePageStoresTheListAndPicksItOnce) {
  bookmarks.binding().set({{"example", "https://example.com"}});
  auto host = open();
  EXPECT_NE(host->text("Bookmarks"), nullptr);
  EXPECT_EQ(host->runtime().focusedNode(), host->role("textField", "Enter URL")) << "the section opens for typing";
  type(*host, "  news.site.org ");
  host->tap("Select");
  EXPECT_THAT(*bookmarks, ElementsAre(Website{"example", "https://example.com"},
                                      Website{"site", "https://news.site.org"}));
  EXPECT_EQ(*newBookmarkURL, "");
  EXPECT_THAT(picks, ElementsAre(Website{"site", "https://news.site.org"}));
  // Black marks the picked chip, blue the others.
  EXPECT_EQ(host->color(host->text("site")), Color::black.value);
  EXPECT_EQ(host->color(host->text("example")), Color::blue.value);
  // Lets work that is already due run, without moving the time on, before the stored list is read.
  host->advance(0);
  EXPECT_EQ(stored(), *bookmarks);
  // The picked bookmark is not picked again; another chip is.
  host->tap("Select");
  EXPECT_EQ(picks.size(), 1u);
  host->tap("example");
  // The first tap picks "example" and raises the count from 1 to 2; the second finds it already
  // picked and adds nothing.
  host->tap("example");
  EXPECT_EQ(picks.size(), 2u);
  // The requests go through a real local server, so the test polls until at least two have arrived
  // instead of expecting them at once.
  ASSERT_TRUE(clock.runUntil([&] {
    host->settle();
    return server.requests().size() >= 2;
  }));
}

TEST_F(BookmarkSectionTest, AnAddressWithoutAHostIsRefusedUntilTheFieldChanges) {
  auto host = open();
  type(*host, "no host here");
  host->tap("Select");
  EXPECT_TRUE((*bookmarks).empty());
  EXPECT_TRUE(picks.empty());
  // A refused address stays in the field for correction, and neither the list nor the picks
  // change.
  EXPECT_EQ(*newBookmarkURL, "no host here");
  ASSERT_NE(host->text("Not a web address"), nullptr);
  EXPECT_EQ(host->color(host->text("Not a web address")), Color::red.value);
  // The new text is no better as an address; the message goes because the field changed.
  type(*host, "no host her");
  EXPECT_EQ(host->text("Not a web address"), nullptr);
  // Blanks count as an empty field: with no bookmarks nothing happens.
  type(*host, "   ");
  host->tap("Select");
  EXPECT_TRUE((*bookmarks).empty());
  EXPECT_EQ(host->text("Not a web address"), nullptr);
  // An upper-case scheme is kept as typed.
  type(*host, "HTTP://Shop.Example.com");
  // The scheme is recognised whatever its case, so no second one is added, and the title keeps the
  // typed capitals.
  host->tap("Select");
  EXPECT_THAT(*bookmarks, ElementsAre(Website{"Example", "HTTP://Shop.Example.com"}));
}

TEST_F(BookmarkSectionTest, ChipsShowTheFaviconOrTheGlobe) {
  // The second address has no host, so there is no domain to ask a favicon for.
  bookmarks.binding().set({{"example", "https://example.com"}, {"Bookmark", "https://"}});
  auto host = open();
  // An image node with an empty label is taken for a loaded favicon. Exactly one is awaited, for
  // the bookmark that has a host.
  ASSERT_TRUE(clock.runUntil([&] {
    host->settle();
    return host->tree()
               .all([](const Node& node) {
                 return node.primitive().role() == "image" && node.primitive().label().isEmpty();
               })
               .size() == 1;
  }));
  // A single request shows that the bookmark without a host asked for nothing.
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].target, "/s2/favicons?domain=example.com");
  EXPECT_NE(host->symbol("globe"), nullptr);
}

TEST(SuggestionPanel, ChipsShowARandomPromptOfTheirCategory) {
  foundation::ManualClock clock;
  Held<bool> show{true};
  Held<QString> suggestion, selected;
  Held<bool> rightColumn{true};
  // Counts the calls for a random index. The first gets 3 and later ones 19, the last valid index
  // for 20 prompts, so the prompts shown are predictable.
  int asked = 0;
  // Both hosts are made from the same held values, so the phone panel starts in the state the
  // desktop panel left.
  const auto panel = [&](Idiom idiom) {
    return std::make_unique<TestHost>(SuggestionView{.showSuggestions = show.binding(),
                                                     .suggestion = suggestion.binding(),
                                                     .selectedCategory = selected.binding(),
                                                     .showRightColumn = rightColumn.binding(),
                                                     .randomIndex =
                                                         [&](int count) {
                                                           EXPECT_EQ(count, 20);
                                                           return asked++ == 0 ? 3 : 19;
                                                         }},
                                      TestHost::Options{{1400, 300}, idiom});
  };
  auto host = panel(Idiom::mac);
  host->settle();
  for (const char* name :
       {"Goals", "Work", "Learn", "People", "Pets", "Wellness", "Plans", "Health", "Leisure", "Photos"})
    EXPECT_NE(host->text(name), nullptr) << name;
  EXPECT_EQ(host->text("Journal"), nullptr);
  EXPECT_EQ(host->text("General"), nullptr);
  host->tap("Work");
  EXPECT_EQ(*suggestion, "How do you handle work-related stress?");
  EXPECT_EQ(*selected, "Work");
  EXPECT_NE(host->text("How do you handle work-related stress?"), nullptr);
  host->tap("Photos");
  EXPECT_EQ(*suggestion, "What is your dream photography project?");
  // The heading is a switch; tapping it while the chips show hides them.
  host->tap("Suggestions");
  EXPECT_FALSE(*show);
  EXPECT_EQ(host->text("Work"), nullptr);

  auto phone = panel(Idiom::phone);
  phone->settle();
  EXPECT_NE(phone->text("Suggest"), nullptr);
  // The panel was closed above through the shared value, so this tap opens it.
  phone->tap("Suggest");
  EXPECT_TRUE(*show);
}

TEST(SuggestionPanel, ThePromptIsCentredLineByLineAndOnlyItsCategoryIsMarked) {
  foundation::ManualClock clock;
  Held<bool> show{true};
  Held<QString> suggestion, selected;
  Held<bool> rightColumn{false};
  TestHost host(SuggestionView{.showSuggestions = show.binding(),
                               .suggestion = suggestion.binding(),
                               .selectedCategory = selected.binding(),
                               .showRightColumn = rightColumn.binding(),
                               .randomIndex = [](int) { return 0; }},
                TestHost::Options{{320, 400}});
  host.settle();
  host.tap("Work");
  const QString prompt = "What are your career goals for the next year?";
  ASSERT_EQ(*suggestion, prompt);
  const Node* text = host.text(prompt);
  ASSERT_NE(text, nullptr);
  const QRectF frame = host.frame(text);
  const double lineHeight = QFontMetricsF(host.font(text)).height();
  // At 320 points the prompt needs at least two lines; one point is allowed for rounding. The
  // centring check means little for a single line.
  ASSERT_GT(frame.height(), 2 * lineHeight - 1) << "the prompt wraps";
  // Gives the left and right ends of the painted glyphs in the last line, since the frame alone
  // says nothing about alignment inside it.
  const auto [left, right] = lastLineInk(host.render(), frame, lineHeight);
  ASSERT_LT(left, right);
  // A nearly full last line would look the same centred or left-aligned, so at least 20 points
  // must be free.
  EXPECT_GT(frame.width() - (right - left), 20) << "the last line is the shorter";
  // The gaps on both sides must agree within 4 points. With 100 points free, centred text leaves
  // 50 and 50, left-aligned text 0 and 100.
  EXPECT_NEAR(left - frame.left(), frame.right() - right, 4);

  // The chip of the category shown is marked: blue at opacity 0.2 over the panel's white row.
  const auto chipColor = [&](const QString& name) {
    // The sample lies 2.5 points above the label, in the chip's padding, where no glyph can colour
    // the pixel.
    const QRectF label = host.frame(host.text(name));
    return host.render().pixelColor(int(label.center().x()), int(label.top() - 2.5));
  };
  // Blue has no red, so the red channel is 0.8 × 255 = 204.
  EXPECT_TRUE(near(chipColor("Work"), QColor(204, 228, 255))) << chipColor("Work").name().toStdString();
  EXPECT_TRUE(near(chipColor("Goals"), QColor(242, 242, 247)));
  // Choices that have no chip must leave "Work" in the plain chip colour.
  for (const char* noChip : {"Journal", "General", ""}) {
    SCOPED_TRACE(noChip);
    selected.binding().set(noChip);
    host.settle();
    EXPECT_TRUE(near(chipColor("Work"), QColor(242, 242, 247)));
  }
}

TEST(SuggestionPanel, KeepsFifteenPointsFromTheTrailingEdgeWhileTheRightColumnShows) {
  foundation::ManualClock clock;
  for (bool rightColumn : {true, false}) {
    // The panel stays closed, so the card is sampled at the height of its heading.
    Held<bool> show{false};
    Held<QString> suggestion, selected;
    Held<bool> right{rightColumn};
    TestHost host(ui::HStack({SuggestionView{show.binding(), suggestion.binding(), selected.binding(),
                                             right.binding()}})
                      .frame(ui::FixedFrame{500, 100}),
                  {.size = {500, 100}});
    host.settle();
    const QImage image = host.render();
    // The white card ends 15 points (or 0) before the edge.
    const int y = int(host.frame(host.text("Suggestions")).center().y());
    // The samples at x = 484 and 486 lie on either side of 485, where the card ends when 15 points
    // are kept free. They differ only then; without the gap both fall inside the card.
    EXPECT_EQ(image.pixelColor(500 - 16, y) != image.pixelColor(500 - 14, y), rightColumn) << rightColumn;
  }
}

TEST(CatalogueLists, CategoryIconsListTwelveSectionsAndNineHundredNinetyOneRows) {
  foundation::ManualClock clock;
  // Expected sizes of the two catalogues. A change to a catalogue that adds or removes entries
  // must change these numbers too.
  const struct {
    ui::Element view;
    const char* title;
    size_t sections;
    size_t rows;
  } cases[] = {{CategoryIconHierarchyView{}, "Category Icons", 12, 991},
               {IconHierarchyView{}, "Project Icons", 4, 440}};
  for (const auto& row : cases) {
    TestHost host(row.view, {.size = {800, 600}});
    host.settle();
    EXPECT_NE(host.text(row.title), nullptr);
    // The window is far too small for the rows, so sections and symbols are counted in the node
    // tree and not by what is visible.
    const auto sections =
        host.tree().all([](const Node& node) { return node.primitive().identity().startsWith("section:"); });
    // Each row contributes one image, so the number of images is the number of rows.
    const auto symbols = host.tree().all([](const Node& node) { return node.primitive().role() == "image"; });
    EXPECT_EQ(sections.size(), row.sections) << row.title;
    EXPECT_EQ(symbols.size(), row.rows) << row.title;
  }
}

TEST(CatalogueLists, ProjectIconsSortByCodePoints) {
  foundation::ManualClock clock;
  TestHost host(IconHierarchyView{}, {.size = {800, 600}});
  host.settle();
  // The texts come in tree order, so positions in this list stand for the order of the rows.
  const QStringList texts = host.tree().texts();
  const qsizetype support = texts.indexOf("IT Support");
  const qsizetype infrastructure = texts.indexOf("Infrastructure");
  // A missing text has index -1, which would pass the comparison below if "IT Support" were the
  // absent one.
  ASSERT_GE(support, 0);
  ASSERT_GE(infrastructure, 0);
  // By code point "T" (84) comes before "n" (110). An order that ignored case would put
  // "Infrastructure" first, as "n" precedes "t".
  EXPECT_LT(support, infrastructure);
}

} // namespace
