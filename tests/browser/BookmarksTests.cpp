// The bookmark store over "websites", its models and the favicon view.
#include "browser/BrowserViewModel.h"
#include "browser/FaviconImage.h"

#include "LocalHttpServer.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "ui/TestHost.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const Website& website, std::ostream* out) {
  *out << '{' << website.name.toStdString() << ", " << website.url.toStdString() << '}';
}

namespace {

using testing::ElementsAre;

class BookmarksTest : public testing::Test {
protected:
  foundation::ManualClock clock;
  QTemporaryDir folder;
  QString path = folder.filePath("defaults.json");
  std::unique_ptr<foundation::UserDefaults> defaults = std::make_unique<foundation::UserDefaults>(path);
  std::unique_ptr<BookmarkStore> store = std::make_unique<BookmarkStore>(*defaults);

  const std::vector<Website> stored{{"example", "https://example.com"}, {"news", "http://a.news.org/x"}};

  void storeRaw(const QByteArray& data) { ASSERT_TRUE(defaults->setData("websites", data)); }
  // What a fresh reader of the defaults file finds.
  std::optional<QByteArray> onDisk(const QString& key) const {
    return foundation::UserDefaults(path).dataForKey(key);
  }
};

TEST_F(BookmarksTest, AModelStartsEmptyAndLoadsTheStoredListOneTurnLater) {
  storeRaw(encodeWebsites(stored));
  const auto model = BrowserViewModel::make(*store);
  EXPECT_TRUE(model->websites->empty());
  model->loadWebsites();
  EXPECT_TRUE(model->websites->empty());
  clock.runUntilIdle();
  EXPECT_EQ(model->websites.get(), stored);
}

TEST_F(BookmarksTest, NothingStoredOrADamagedListLeavesTheModelAsItWas) {
  const QByteArray cases[] = {
      R"([{"name": "a", "url": "https://a.b"}, {"name": "no address"}])",
      R"([{"name": "a", "url": 7}])",
      R"({"name": "a", "url": "https://a.b"})",
      "not json",
  };
  const auto model = BrowserViewModel::make(*store);
  model->websites = stored;
  foundation::LogCapture log;
  model->loadWebsites();
  clock.runUntilIdle();
  EXPECT_EQ(model->websites.get(), stored);
  for (const QByteArray& data : cases) {
    storeRaw(data);
    model->loadWebsites();
    clock.runUntilIdle();
    EXPECT_EQ(model->websites.get(), stored) << data.toStdString();
  }
  EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(BookmarksTest, ASaveStoresTheListAsItIsWhenTheQueuedWriteRunsAndTellsEveryModel) {
  const auto chooser = BrowserViewModel::make(*store);
  const auto browser = BrowserViewModel::make(*store);
  chooser->websites = {stored[0]};
  chooser->saveWebsites();
  chooser->websites = stored;
  chooser->saveWebsites();
  EXPECT_FALSE(onDisk("websites"));
  clock.runUntilIdle();
  ASSERT_TRUE(onDisk("websites"));
  EXPECT_EQ(decodeWebsites(*onDisk("websites")), stored);
  EXPECT_EQ(browser->websites.get(), stored);
  // Other members and key order do not matter when reading.
  storeRaw(R"([{"url": "https://a.b", "extra": 1, "name": "a"}])");
  browser->loadWebsites();
  clock.runUntilIdle();
  EXPECT_THAT(browser->websites.get(), ElementsAre(Website{"a", "https://a.b"}));
}

TEST_F(BookmarksTest, AnUnreadableStoredValueIsKeptAsideBeforeTheFirstWrite) {
  const QByteArray damaged = R"([{"name": "only a name"}])";
  storeRaw(damaged);
  const auto model = BrowserViewModel::make(*store);
  model->websites = stored;
  foundation::LogCapture log;
  model->saveWebsites();
  clock.runUntilIdle();
  // The clock stands at 2026-01-01 00:00 UTC.
  EXPECT_THAT(log.lines(), ElementsAre("Stored bookmarks that could not be read were kept as "
                                       "websites.unreadable.1767225600"));
  EXPECT_EQ(onDisk("websites.unreadable.1767225600"), damaged);
  EXPECT_EQ(decodeWebsites(*onDisk("websites")), stored);
  model->saveWebsites();
  clock.runUntilIdle();
  EXPECT_EQ(log.lines().size(), 1);
}

QByteArray pngOfColor(Qt::GlobalColor color) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

class FaviconTest : public testing::Test {
protected:
  foundation::ManualClock clock;
  testsupport::LocalHttpServer server;
  foundation::ScopedSetting origin{"faviconServiceOrigin", server.url("").toString(QUrl::StripTrailingSlash)};

  bool settle(ui::TestHost& host, const std::function<bool()>& done, double realTimeoutSeconds = 10) {
    return clock.runUntil(
        [&] {
          host.settle();
          return done();
        },
        realTimeoutSeconds);
  }
};

// Keeps every worker thread busy until released (at the latest when it ends).
// The gate outlives it: a worker may take up its wait only after the release.
class BusyWorkers {
public:
  BusyWorkers() : count_(foundation::Background::pool().maxThreadCount()) {
    for (int i = 0; i < count_; ++i) foundation::Background::run([gate = gate_] { gate->acquire(); });
  }
  ~BusyWorkers() { release(); }
  void release() {
    gate_->release(count_);
    count_ = 0;
  }

private:
  int count_;
  std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
};

TEST_F(FaviconTest, ASiteIconIsFetchedForTheHostAndShownTwelvePointsSquare) {
  server.serve("/s2/favicons", testsupport::HttpAnswer{200, pngOfColor(Qt::red), "image/png"});
  ui::TestHost host(faviconImage("https://News.Example.org/today?x=1"));
  EXPECT_NE(host.role("progress"), nullptr);
  ASSERT_TRUE(settle(host, [&] { return host.role("image") != nullptr; }));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].target, "/s2/favicons?domain=News.Example.org");
  EXPECT_EQ(host.frame(host.role("image")).size(), QSizeF(12, 12));
  EXPECT_EQ(host.symbol("globe"), nullptr);
}

TEST_F(FaviconTest, NoHostOrNoImageShowsTheGlobe) {
  server.serve("/s2/favicons", testsupport::HttpAnswer{404, "no icon"});
  for (const char* address : {"https://", "no address", "https://unknown.example"}) {
    ui::TestHost host(faviconImage(address));
    ASSERT_TRUE(settle(host, [&] { return host.symbol("globe") != nullptr; })) << address;
    EXPECT_EQ(host.frame(host.symbol("globe")).size(), QSizeF(12, 12));
  }
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(FaviconTest, AnAnswerLargerThanOneMebibyteIsNotShown) {
  for (const qint64 size : {1024 * 1024, 1024 * 1024 + 1}) {
    SCOPED_TRACE(size);
    QByteArray answer = pngOfColor(Qt::red);
    answer.append(size - answer.size(), '\0'); // after the image's end
    server.serve("/s2/favicons", testsupport::HttpAnswer{200, answer, "image/png"});
    ui::TestHost host(faviconImage("https://example.org"));
    ASSERT_TRUE(settle(host, [&] { return host.role("progress") == nullptr; }));
    EXPECT_EQ(host.symbol("globe") == nullptr, size == 1024 * 1024);
  }
}

TEST_F(FaviconTest, TheImageIsDecodedOnAWorkerThread) {
  server.serve("/s2/favicons", testsupport::HttpAnswer{200, pngOfColor(Qt::red), "image/png"});
  BusyWorkers busy;
  ui::TestHost host(faviconImage("https://example.org"));
  ASSERT_TRUE(settle(host, [&] { return server.requests().size() == 1; }));
  EXPECT_FALSE(settle(
      host, [&] { return host.role("progress") == nullptr; }, 1))
      << "decoded while every worker was busy";
  busy.release();
  ASSERT_TRUE(settle(host, [&] { return host.role("progress") == nullptr; }));
  EXPECT_NE(host.role("image"), nullptr);
  EXPECT_EQ(host.symbol("globe"), nullptr);
}

} // namespace
