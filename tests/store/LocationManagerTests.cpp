#include "store/LocationManager.h"

#include "LocationFixtures.h"

#include "foundation/Clock.h"
#include "foundation/Settings.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
  const char* name;
  int status;
  const char* reply;
  std::optional<QString> text;
};

void PrintTo(const PlaceCase& example, std::ostream* out) { *out << example.name; }

class LocationTextTest : public testing::TestWithParam<PlaceCase> {
protected:
  ~LocationTextTest() override { location::LocationManager::injectAuthorizationStatus(std::nullopt); }
  foundation::ManualClock clock;
};

TEST_P(LocationTextTest, JoinsLocalityAndCountry) {
  GeocoderServer server(GetParam().status, GetParam().reply);
  foundation::ScopedSetting geocoder("geocoderEndpoint", server.endpoint());
  foundation::ScopedSetting log("locationNmeaFile", berlinLog());
  LocationManager manager;
  manager.requestLocation();
  ASSERT_TRUE(clock.runUntil([&] { return server.requests().size() == 1; }));
  // Let the reply arrive and its main-queue step run.
  clock.runUntil([&] { return manager.locationString.get().has_value(); }, 2);
  EXPECT_EQ(manager.locationString.get(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LocationTextTest,
    testing::Values(PlaceCase{"cityAndCountry", 200,
                              R"({"address": {"city": "Berlin", "country": "Germany"}})", "Berlin, Germany"},
                    PlaceCase{"noLocality", 200, R"({"address": {"state": "Bavaria", "country": "Germany"}})",
                              ", Germany"},
                    PlaceCase{"neither", 200, R"({"address": {"road": "A9"}})", ", "},
                    PlaceCase{"serverError", 500, R"({"error": "busy"})", std::nullopt}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

TEST(LocationManagerLifetime, ARefusedFixLeavesTheTextAsItWas) {
  foundation::ManualClock clock;
  foundation::ScopedSetting log("locationNmeaFile", berlinLog());
  location::LocationManager::injectAuthorizationStatus(location::AuthorizationStatus::denied);
  LocationManager manager;
  manager.locationString = QString("Paris, France");
  manager.requestLocation();
  clock.runUntilIdle();
  EXPECT_EQ(manager.locationString.get(), "Paris, France");
  location::LocationManager::injectAuthorizationStatus(std::nullopt);
}

} // namespace
