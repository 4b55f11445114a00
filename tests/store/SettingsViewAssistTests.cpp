#include "store/SettingsViewAssist.h"

#include "LocationFixtures.h"

#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Settings.h"
#include "ui/TestHost.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Tall enough to show the whole form without scrolling.
const ui::TestHost::Options tall{.size = {800, 1400}};

// The Discuss screen's stand-in: the form in a sheet.
struct FormSheet {
  ui::State<bool> showing{true};
  ui::State<bool> expanded{true};
  ui::Element body() const {
    const auto expandedBinding = expanded.binding();
    return ui::Text("Discuss").sheet(showing.binding(),
                                     [expandedBinding] { return SettingsViewAssist{expandedBinding}; });
  }
};

class SettingsViewAssistTest : public testing::Test {
protected:
  void SetUp() override {
    // A first start, so the file exists before the form shows.
    SettingsManager::shared();
  }
  ~SettingsViewAssistTest() override { location::LocationManager::injectAuthorizationStatus(std::nullopt); }

  static QJsonObject settingsFile() {
    return QJsonDocument::fromJson(foundation::readFile(SettingsManager::shared()->fileURL).data).object();
  }
  static void setStoredLocation(std::optional<QString> location) {
    UserSettings settings = SettingsManager::shared()->userSettings.get();
    settings.location = std::move(location);
    SettingsManager::shared()->userSettings = settings;
  }
  // Lets the fix and the geocoder's answer arrive.
  void awaitLocation(ui::TestHost& host) {
    ASSERT_TRUE(clock.runUntil([&] { return host.text("Berlin, Germany") != nullptr; }, 10));
  }

  foundation::ManualClock clock;
  GeocoderServer geocoder{200, R"({"address": {"city": "Berlin", "country": "Germany"}})"};
  foundation::ScopedSetting endpoint{"geocoderEndpoint", geocoder.endpoint()};
  foundation::ScopedSetting fixes{"locationNmeaFile", berlinLog()};
};

TEST_F(SettingsViewAssistTest, FieldsWriteTheProfileAsTheyAreEdited) {
  ui::TestHost host(FormSheet{}, tall);
  ASSERT_EQ(host.presentations().size(), 1u);
  ASSERT_TRUE(host.type(host.role("textField", "Your Name"), "Ada"));
  ASSERT_TRUE(host.type(host.role("textField", "Your Gender"), "female"));
  const auto editors = host.all([](const ui::Node& n) { return n.primitive().role() == "textEditor"; });
  ASSERT_EQ(editors.size(), 2u);
  ASSERT_TRUE(host.type(editors[0], "Run a marathon"));
  ASSERT_TRUE(host.pick(host.role("picker"), "Masters"));

  EXPECT_EQ(settingsFile().value("username"), "Ada");
  EXPECT_EQ(settingsFile().value("gender"), "female");
  EXPECT_EQ(settingsFile().value("goals"), "Run a marathon");
  EXPECT_EQ(settingsFile().value("educationLevel"), "Masters");
  EXPECT_EQ(SettingsManager::shared()->userSettings.get().username, "Ada");
  EXPECT_GE(host.frame(editors[0]).height(), 100);
  EXPECT_GE(host.frame(editors[1]).height(), 100);
}

TEST_F(SettingsViewAssistTest, AnAbsentLocationIsLookedUpAndSaveStoresItAndCloses) {
  setStoredLocation(std::nullopt);
  ui::TestHost host(FormSheet{}, tall);
  EXPECT_TRUE(host.text("Unknown Location"));
  awaitLocation(host);
  host.settle();
  EXPECT_FALSE(SettingsManager::shared()->userSettings.get().location.has_value()); // not before Save

  ASSERT_TRUE(host.tap("Save"));
  EXPECT_EQ(SettingsManager::shared()->userSettings.get().location, "Berlin, Germany");
  EXPECT_EQ(settingsFile().value("location"), "Berlin, Germany");
  EXPECT_TRUE(host.presentations().empty());
}

TEST_F(SettingsViewAssistTest, SaveBeforeAnyFixKeepsTheStoredLocation) {
  setStoredLocation(QString("Paris, France"));
  ui::TestHost host(FormSheet{}, tall);
  host.settle();
  EXPECT_TRUE(host.text("Paris, France"));
  EXPECT_TRUE(geocoder.requests().isEmpty()); // a present location asks for no fix

  ASSERT_TRUE(host.tap("Save"));
  EXPECT_EQ(SettingsManager::shared()->userSettings.get().location, "Paris, France");
  EXPECT_TRUE(host.presentations().empty());
}

TEST_F(SettingsViewAssistTest, UpdateLocationShowsTheFixAndSaveLightsUpForASecond) {
  setStoredLocation(QString());
  ui::TestHost host(SettingsViewAssist{ui::Binding<bool>::constant(true)}, tall);
  ASSERT_TRUE(host.tap("Update Location"));
  awaitLocation(host);

  // The pixel just left of the label lies on the button's background.
  const auto saveBackground = [&] {
    const QRectF label = host.frame(host.text("Save"));
    return host.render().pixelColor(QPoint(int(label.left()) - 2, int(label.center().y())));
  };
  EXPECT_EQ(saveBackground(), QColor(Qt::white));
  ASSERT_TRUE(host.tap("Save"));
  EXPECT_EQ(SettingsManager::shared()->userSettings.get().location, "Berlin, Germany");
  EXPECT_NE(saveBackground(), QColor(Qt::white));
  host.advance(0.9);
  EXPECT_NE(saveBackground(), QColor(Qt::white));
  host.advance(0.1);
  EXPECT_EQ(saveBackground(), QColor(Qt::white));
}

TEST(SettingsViewAssistChoices, TheEducationPickerOffersTheFiveLevels) {
  foundation::ManualClock clock;
  ui::TestHost host(SettingsViewAssist{ui::Binding<bool>::constant(true)}, tall);
  for (const QString& level : UserSettings::educationLevels)
    EXPECT_TRUE(host.pick(host.role("picker"), level)) << level.toStdString();
  EXPECT_EQ(SettingsManager::shared()->userSettings.get().educationLevel, "Doctoral");
}

} // namespace
