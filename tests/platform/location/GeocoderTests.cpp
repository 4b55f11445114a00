#include "location/Geocoder.h"

#include "LocalHttpServer.h"
#include "RefusingPort.h"

#include "foundation/Clock.h"
#include "foundation/Settings.h"

#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace location;

namespace {

// A geocoder on 127.0.0.1 that gives one canned answer to every request.
struct CannedHttpServer : testsupport::LocalHttpServer {
  CannedHttpServer(int status, QByteArray body) {
    serveEveryOtherPath({status, std::move(body), "application/json"});
  }
  QString endpoint() const { return url("/reverse").toString(); }
};

struct Outcome {
  std::vector<Placemark> placemarks;
  std::optional<foundation::Error> error;
};

class GeocoderTest : public testing::Test {
protected:
  Outcome reverseGeocode(const QString& endpoint) {
    foundation::ScopedSetting setting("geocoderEndpoint", endpoint);
    std::optional<Outcome> outcome;
    geocoder.reverseGeocodeLocation(
        berlin, [&](const std::vector<Placemark>& placemarks, const std::optional<foundation::Error>& error) {
          outcome = Outcome{placemarks, error};
        });
    EXPECT_TRUE(clock.runUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(Outcome{});
  }

  foundation::ManualClock clock;
  Geocoder geocoder;
  const Location berlin{{52.52, 13.405}, 10, foundation::Date::now()};
};

struct PlaceCase {
  const char* name;
  const char* address;
  std::optional<QString> locality;
  std::optional<QString> country;
};

void PrintTo(const PlaceCase& example, std::ostream* out) { *out << example.name; }

class GeocoderPlaceTest : public GeocoderTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(GeocoderPlaceTest, ReadsLocalityAndCountryFromTheAddress) {
  CannedHttpServer server(200, QByteArray(R"({"place_id": 1, "display_name": "somewhere", "address": )") +
                                   GetParam().address + "}");
  const Outcome outcome = reverseGeocode(server.endpoint());
  ASSERT_FALSE(outcome.error) << outcome.error->message.toStdString();
  ASSERT_EQ(outcome.placemarks.size(), 1u);
  EXPECT_EQ(outcome.placemarks[0].locality, GetParam().locality);
  EXPECT_EQ(outcome.placemarks[0].country, GetParam().country);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, GeocoderPlaceTest,
    testing::Values(
        PlaceCase{"city",
                  R"({"city": "Berlin", "town": "Mitte", "country": "Germany", "country_code": "de"})",
                  "Berlin", "Germany"},
        PlaceCase{"town", R"({"town": "Husum", "village": "Schobüll", "country": "Deutschland"})", "Husum",
                  "Deutschland"},
        PlaceCase{"village", R"({"village": "Hallstatt", "country": "Österreich"})", "Hallstatt",
                  "Österreich"},
        PlaceCase{"countryOnly", R"({"state": "Antarctica", "country": "Antarctica"})", std::nullopt,
                  "Antarctica"},
        PlaceCase{"nothing", R"({"road": "Somewhere"})", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

TEST_F(GeocoderTest, AsksForThePositionWithAProperUserAgent) {
  CannedHttpServer server(200,
                          R"({"address": {"city": "Berlin", "country": "Germany", "country_code": "de"}})");
  const Outcome outcome = reverseGeocode(server.endpoint());
  ASSERT_EQ(outcome.placemarks.size(), 1u);
  EXPECT_EQ(outcome.placemarks[0].isoCountryCode, "DE");

  ASSERT_EQ(server.requests().size(), 1);
  const QUrl url = server.requests()[0].url();
  EXPECT_EQ(url.path(), "/reverse");
  const QUrlQuery query(url);
  EXPECT_EQ(query.queryItemValue("lat"), "52.5200000");
  EXPECT_EQ(query.queryItemValue("lon"), "13.4050000");
  EXPECT_EQ(query.queryItemValue("format"), "jsonv2");
  EXPECT_EQ(query.queryItemValue("addressdetails"), "1");
  EXPECT_EQ(server.requests()[0].header("User-Agent"), Geocoder::userAgent().toUtf8());
  EXPECT_TRUE(Geocoder::userAgent().startsWith("Orvel/"));
}

struct FailureCase {
  const char* name;
  int status;
  const char* body;
  ErrorCode code;
  const char* message;
};

void PrintTo(const FailureCase& example, std::ostream* out) { *out << example.name; }

class GeocoderFailureTest : public GeocoderTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(GeocoderFailureTest, ReportsAnErrorAndNoPlace) {
  CannedHttpServer server(GetParam().status, GetParam().body);
  const Outcome outcome = reverseGeocode(server.endpoint());
  EXPECT_TRUE(outcome.placemarks.empty());
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, static_cast<int>(GetParam().code));
  EXPECT_EQ(outcome.error->message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Answers, GeocoderFailureTest,
                         testing::Values(FailureCase{"serverError", 500, R"({"error": "internal"})",
                                                     ErrorCode::network, "The geocoder answered HTTP 500."},
                                         FailureCase{"nothingThere", 200, R"({"error": "Unable to geocode"})",
                                                     ErrorCode::geocodeFoundNoResult,
                                                     "No place was found at this position."},
                                         FailureCase{"notJson", 200, "<html>busy</html>", ErrorCode::network,
                                                     "The geocoder's answer is not a JSON object."}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(GeocoderTest, ReportsAnUnusableEndpointSetting) {
  EXPECT_EQ(reverseGeocode("").error->message, "No geocoder is set: the setting geocoderEndpoint is empty.");
  EXPECT_EQ(reverseGeocode("file:///etc/passwd").error->message,
            "The setting geocoderEndpoint is not an http or https address: file:///etc/passwd");
  // The position would cross the network in the clear; nothing is sent.
  for (const char* endpoint :
       {"http://example.org/reverse", "http://10.0.0.1/reverse", "http://127.0.0.1.example.org/reverse"})
    EXPECT_EQ(
        reverseGeocode(endpoint).error->message,
        QStringLiteral("The setting geocoderEndpoint uses plain http to another machine; only https may "
                       "leave this one: ") +
            endpoint);
}

TEST_F(GeocoderTest, AnAnswerOfMoreThanOneMebibyteIsRefused) {
  const QByteArray answer = R"({"address": {"city": "Berlin"}, "padding": ")";
  const auto padded = [&](qsizetype size) {
    return answer + QByteArray(size - answer.size() - 2, 'x') + "\"}";
  };
  CannedHttpServer exactly(200, padded(1024 * 1024));
  const Outcome allowed = reverseGeocode(exactly.endpoint());
  ASSERT_FALSE(allowed.error) << allowed.error->message.toStdString();
  EXPECT_EQ(allowed.placemarks.at(0).locality, "Berlin");

  CannedHttpServer larger(200, padded(1024 * 1024 + 1));
  const Outcome refused = reverseGeocode(larger.endpoint());
  EXPECT_TRUE(refused.placemarks.empty());
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, static_cast<int>(ErrorCode::network));
  EXPECT_EQ(refused.error->message, "The geocoder's answer is larger than 1 MiB.");
}

TEST_F(GeocoderTest, AGeocoderThatDoesNotAnswerTimesOutOnTheClock) {
  QTcpServer silent; // accepts and never answers
  silent.listen(QHostAddress::LocalHost);
  foundation::ScopedSetting setting("geocoderEndpoint",
                                    QStringLiteral("http://127.0.0.1:%1/reverse").arg(silent.serverPort()));
  std::optional<Outcome> outcome;
  geocoder.reverseGeocodeLocation(
      berlin, [&](const std::vector<Placemark>& placemarks, const std::optional<foundation::Error>& error) {
        outcome = Outcome{placemarks, error};
      });
  ASSERT_TRUE(clock.runUntil([&] { return silent.hasPendingConnections(); }));
  clock.advance(29.9);
  EXPECT_FALSE(outcome);
  clock.advance(0.1);
  ASSERT_TRUE(clock.runUntil([&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->message, "The geocoder did not answer within 30 seconds.");
}

TEST_F(GeocoderTest, ReportsAServerThatCannotBeReached) {
  const testsupport::RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  const Outcome outcome = reverseGeocode(refusing.url("/reverse"));
  ASSERT_TRUE(outcome.error);
  EXPECT_TRUE(outcome.error->message.startsWith("The geocoder cannot be reached: "));
}

TEST(GeocoderLifetime, DropsTheAnswerOfADestroyedGeocoder) {
  foundation::ManualClock clock;
  QTcpServer silent; // accepts and never answers
  silent.listen(QHostAddress::LocalHost);
  foundation::ScopedSetting setting("geocoderEndpoint",
                                    QStringLiteral("http://127.0.0.1:%1/reverse").arg(silent.serverPort()));
  auto geocoder = std::make_unique<Geocoder>();
  bool called = false;
  geocoder->reverseGeocodeLocation(
      {{52.52, 13.405}, 10, foundation::Date::now()},
      [&](const std::vector<Placemark>&, const std::optional<foundation::Error>&) { called = true; });
  ASSERT_TRUE(clock.runUntil([&] { return silent.hasPendingConnections(); }));
  geocoder.reset();
  clock.runUntilIdle();
  EXPECT_FALSE(called);
}

} // namespace
