// The panel's bookmark bar and bookmark manager over the one bookmark store.

#include "PanelFixture.h"
#include "SecondProcess.h"

#include "foundation/MainQueue.h"
#include "foundation/UserDefaults.h"

#include <QLineEdit>

#include <ostream>

inline void PrintTo(const Website& website, std::ostream* out) {
  *out << '{' << website.name.toStdString() << ", " << website.url.toStdString() << '}';
}

namespace {

std::vector<Website> sites(int count) {
  std::vector<Website> websites;
  for (int i = 0; i < count; ++i)
    websites.push_back({QStringLiteral("site%1").arg(i), QStringLiteral("http://127.0.0.1:9/%1").arg(i)});
  return websites;
}

std::vector<Website> stored() { return BookmarkStore::shared().load().value_or(std::vector<Website>{}); }

class BookmarkBarTest : public PanelFixture {
protected:
  void open(const std::vector<Website>& websites) {
    BookmarkStore::shared().save(websites);
    mount(ui::Idiom::mac, true);
    expand();
  }
  // The colour behind a bookmark's button, inside its padding.
  QColor background(const QString& name) {
    ui::Node* text = host->text(name);
    const QRectF frame = host->frame(text);
    return host->render().pixelColor(QPoint(int(frame.center().x()), int(frame.top() - 3)));
  }
};

TEST_F(BookmarkBarTest, TappingABookmarkOpensItAndMarksIt) {
  open({{"example", "http://127.0.0.1:9/a"}, {"other", "http://127.0.0.1:9/b"}});
  EXPECT_NE(host->symbol("bookmark.circle"), nullptr) << "the bar is shown";
  EXPECT_EQ(background("example"), QColor(Qt::white));
  ASSERT_TRUE(host->tap("example"));
  EXPECT_EQ(editor->currentURL.get(), "http://127.0.0.1:9/a");
  EXPECT_EQ(panel().selectedWebsite.get(), "http://127.0.0.1:9/a");
  // Blue at 10 % over the bar's light blue.
  EXPECT_EQ(background("example"), QColor(183, 217, 255));
  EXPECT_EQ(background("other"), QColor(Qt::white));
}

TEST_F(BookmarkBarTest, AddTakesTheShownAddressUpToElevenBookmarks) {
  open(sites(10));
  editor->currentURL.set("https://www.example.com/page");
  ASSERT_TRUE(host->tap("Add"));
  ASSERT_EQ(stored().size(), 11u);
  EXPECT_EQ(stored().back(), (Website{"example", "https://www.example.com/page"}));
  EXPECT_NE(host->text("example"), nullptr);
  host->tap("Add");
  EXPECT_EQ(stored().size(), 11u);
  EXPECT_EQ(panel().bookmarks->websites->size(), 11u);
}

TEST_F(BookmarkBarTest, AnAddressThatIsNoURLIsBookmarkedAsBookmark) {
  open({});
  editor->currentURL.set("not a url");
  host->tap("Add");
  host->tap("Add");
  EXPECT_EQ(stored(), (std::vector<Website>{{"Bookmark", "not a url"}, {"Bookmark", "not a url"}}));
}

TEST_F(BookmarkBarTest, MoreThanFourBookmarksLeaveTwelvePointsUnderTheirRow) {
  open(sites(4));
  const double four = host->frame(host->role("scrollView")).height();
  editor->currentURL.set("http://127.0.0.1:9/5");
  host->tap("Add");
  EXPECT_DOUBLE_EQ(host->frame(host->role("scrollView")).height(), four + 12);
}

TEST_F(BookmarkBarTest, AnUnreadableListShowsNoBookmarksAndIsKeptAsideAtTheNextWrite) {
  foundation::UserDefaults& defaults = foundation::UserDefaults::standard();
  ASSERT_TRUE(defaults.setData("websites", "{not json"));
  mount(ui::Idiom::mac, true);
  expand();
  EXPECT_TRUE(panel().bookmarks->websites->empty());
  EXPECT_NE(host->symbol("wrench.fill"), nullptr);
  editor->currentURL.set("http://127.0.0.1:9/a");
  host->tap("Add");
  EXPECT_EQ(stored().size(), 1u);
  EXPECT_EQ(defaults.dataForKey("websites.unreadable.1767225600"), QByteArray("{not json"));
}

// The topic chooser and the panel add bookmarks while both are open: the
// store keeps both, and each screen shows both.
TEST_F(BookmarkBarTest, ThePanelAndTheTopicChooserKeepEachOthersBookmarks) {
  open({{"first", "http://127.0.0.1:9/first"}});
  const auto chooser = BrowserViewModel::make();
  chooser->loadWebsites();
  clock.runUntilIdle();
  std::vector<Website> chosen = chooser->websites.get();
  chosen.push_back({"chooser", "http://127.0.0.1:9/chooser"});
  chooser->websites = chosen;
  chooser->saveWebsites();
  host->settle();
  EXPECT_NE(host->text("chooser"), nullptr);

  editor->currentURL.set("http://intranet:9/panel");
  host->tap("Add");
  const std::vector<Website> all{{"first", "http://127.0.0.1:9/first"},
                                 {"chooser", "http://127.0.0.1:9/chooser"},
                                 {"intranet", "http://intranet:9/panel"}};
  EXPECT_EQ(stored(), all);
  EXPECT_EQ(chooser->websites.get(), all);
}

class ManagerTest : public BookmarkBarTest {
protected:
  void openManager(const std::vector<Website>& websites) {
    open(websites);
    openManager();
  }
  void openManager() {
    ASSERT_TRUE(host->tap(host->symbol("wrench.fill")));
    ASSERT_EQ(host->presentations().size(), 1u);
  }
  // The edit or delete button of a row, top to bottom.
  ui::Node* rowButton(const char* symbol, int row) {
    const auto found = host->all([symbol](const ui::Node& node) {
      return node.primitive().role() == u"image" && node.primitive().label() == QLatin1String(symbol);
    });
    return row < int(found.size()) ? found[size_t(row)] : nullptr;
  }
  // A name field of the manager, top to bottom (not the panel's address field).
  ui::Node* field(int index) {
    const auto found = host->all([](const ui::Node& node) {
      return node.primitive().role() == u"textField" && node.surface().kind() == ui::Surface::Kind::popover;
    });
    return index < int(found.size()) ? found[size_t(index)] : nullptr;
  }
  QString fieldText(int index) {
    ui::Node* node = field(index);
    auto* line = node ? qobject_cast<QLineEdit*>(ui::hostedWidget(*node)) : nullptr;
    return line ? line->text() : QStringLiteral("<no field>");
  }
};

TEST_F(ManagerTest, WithNoBookmarksItShowsTheTitleAndTheSaveButton) {
  openManager({});
  EXPECT_NE(host->text("Manage Bookmarks"), nullptr);
  EXPECT_NE(host->text("Save and Close"), nullptr);
  EXPECT_EQ(host->symbol("trash.fill"), nullptr);
  host->tap("Save and Close");
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_TRUE(stored().empty());
}

TEST_F(ManagerTest, ThePencilOpensTheNameAndThePencilSlashDiscardsTheEdit) {
  openManager({{"example", "http://127.0.0.1:9/a"}});
  host->tap(rowButton("pencil", 0));
  EXPECT_EQ(fieldText(0), "example");
  EXPECT_NE(rowButton("pencil.slash", 0), nullptr);
  host->type(field(0), " typed");
  host->tap(rowButton("pencil.slash", 0));
  EXPECT_EQ(field(0), nullptr);
  EXPECT_NE(host->text("example"), nullptr);
  host->tap("Save and Close");
  EXPECT_EQ(stored(), (std::vector<Website>{{"example", "http://127.0.0.1:9/a"}}));
}

TEST_F(ManagerTest, SaveAndCloseStoresEveryRenameAndTheBarShowsThem) {
  // Two bookmarks of one address keep an edit each.
  openManager(
      {{"a", "http://127.0.0.1:9/same"}, {"b", "http://127.0.0.1:9/same"}, {"c", "http://127.0.0.1:9/c"}});
  host->tap(rowButton("pencil", 0));
  host->tap(rowButton("pencil", 0)); // the second row's, now the first plain pencil
  host->type(field(0), "1");
  host->type(field(1), "2");
  host->tap("Save and Close");
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(stored(), (std::vector<Website>{{"a1", "http://127.0.0.1:9/same"},
                                            {"b2", "http://127.0.0.1:9/same"},
                                            {"c", "http://127.0.0.1:9/c"}}));
  EXPECT_NE(host->text("a1"), nullptr);
  EXPECT_NE(host->text("b2"), nullptr);
  EXPECT_TRUE(panel().editingWebsites->empty());
}

TEST_F(ManagerTest, ADeleteIsStoredAtOnceAndEditsOutliveAClose) {
  openManager({{"a", "http://127.0.0.1:9/a"}, {"b", "http://127.0.0.1:9/b"}});
  host->tap(rowButton("pencil", 1));
  host->type(field(0), " renamed");
  host->tap(rowButton("trash.fill", 0));
  EXPECT_EQ(stored(), (std::vector<Website>{{"b", "http://127.0.0.1:9/b"}}));
  host->dismissTop();
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(stored(), (std::vector<Website>{{"b", "http://127.0.0.1:9/b"}}));

  openManager();
  EXPECT_EQ(fieldText(0), "b renamed") << "the edit moved with its row";
  host->tap("Save and Close");
  EXPECT_EQ(stored(), (std::vector<Website>{{"b renamed", "http://127.0.0.1:9/b"}}));
}

TEST_F(ManagerTest, DeletingARowDropsItsEditAndMovesTheLastRowsEditWithIt) {
  openManager({{"a", "http://127.0.0.1:9/a"}, {"b", "http://127.0.0.1:9/b"}, {"c", "http://127.0.0.1:9/c"}});
  host->tap(rowButton("pencil", 0));
  host->tap(rowButton("pencil", 1)); // the last row
  host->type(field(0), "!");
  host->type(field(1), "?");
  host->tap(rowButton("trash.fill", 0));
  host->tap("Save and Close");
  EXPECT_EQ(stored(), (std::vector<Website>{{"b", "http://127.0.0.1:9/b"}, {"c?", "http://127.0.0.1:9/c"}}));
}

// A rename typed for one bookmark never lands on another that took its row
// meanwhile (another screen removed the first).
TEST_F(ManagerTest, ARenameLandsOnlyOnItsOwnBookmark) {
  openManager({{"a", "http://127.0.0.1:9/a"}, {"b", "http://127.0.0.1:9/b"}});
  host->tap(rowButton("pencil", 0));
  host->type(field(0), "!");
  BookmarkStore::shared().save({{"b", "http://127.0.0.1:9/b"}});
  host->settle();
  host->tap("Save and Close");
  EXPECT_EQ(stored(), (std::vector<Website>{{"b", "http://127.0.0.1:9/b"}}));
}

// The next start's panel, as its bar lists the bookmarks: "name|address" each.
const testsupport::SecondProcessStep barStep("browser.bar", [](const QStringList&) {
  foundation::ManualClock clock;
  BrowserView panel;
  panel.showBookmarks = ui::State<bool>(true);
  panel.showBrowser = ui::State<bool>(true);
  ui::TestHost host{ui::Element(panel)};
  for (const Website& website : host.view<BrowserView>()->bookmarks->websites.get())
    std::fputs(qPrintable(website.name + "|" + website.url + "\n"), stdout);
  return 0;
});

TEST_F(ManagerTest, TheBookmarksAddedAndRenamedAreTheNextStartsBookmarks) {
  openManager({});
  host->dismissTop();
  for (const char* address :
       {"https://www.example.com/a", "http://intranet/b", "https://www.example.com/a"}) {
    editor->currentURL.set(address);
    host->tap("Add");
  }
  openManager();
  host->tap(rowButton("pencil", 2));
  host->type(field(0), " again");
  host->tap(rowButton("trash.fill", 0));
  host->tap("Save and Close");
  const auto run = testsupport::runInSecondProcess("browser.bar");
  EXPECT_EQ(run.exitCode, 0) << run.log.join('\n').toStdString();
  EXPECT_EQ(run.output,
            (QStringList{"intranet|http://intranet/b", "example again|https://www.example.com/a"}));
}

} // namespace
