#include "http/HTTPClient.h"

#include "LocalHttpServer.h"

#include "foundation/Clock.h"

#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using foundation::Result;
using testsupport::HttpAnswer;
using testsupport::LocalHttpServer;

class HTTPClientTest : public testing::Test {
protected:
  // Counts the answers, so that a second one shows.
  http::Completion recorder() {
    return [this](const Result<http::Response>& result) {
      ++answers;
      outcome = result;
    };
  }
  void waitForAnswer() {
    ASSERT_TRUE(clock.runUntil([this] { return answers > 0; }));
  }

  foundation::ManualClock clock;
  LocalHttpServer server;
  int answers = 0;
  std::optional<Result<http::Response>> outcome;
};

TEST_F(HTTPClientTest, PostsCompactJSONWithItsHeadersAndHandsOnStatusAndBodyWhateverTheStatus) {
  for (const int status : {200, 401, 500}) {
    SCOPED_TRACE(status);
    server.serve("/v1/chat/completions",
                 HttpAnswer{status, R"({"error":{"message":"no"}})", "application/json"});
    answers = 0;
    http::postJSON(server.url("/v1/chat/completions").toString(),
                   QJsonObject{{"model", "m"}, {"temperature", 0.2}}, {{"Authorization", "Bearer abc"}},
                   recorder());
    EXPECT_EQ(answers, 0) << "the answer comes on the main queue, never at once";
    waitForAnswer();
    clock.advance(120);
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(outcome->ok());
    EXPECT_EQ(outcome->value().statusCode, status);
    EXPECT_EQ(outcome->value().body, R"({"error":{"message":"no"}})");
    const testsupport::HttpRequest& sent = server.requests().back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Authorization"), "Bearer abc");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.body, R"({"model":"m","temperature":0.2})");
  }
}

TEST_F(HTTPClientTest, GetSendsTheQueryValuesInOrderAndEncodedExactly) {
  server.serve("/v7.0/search", "{}", "application/json");
  http::get(server.url("/v7.0/search").toString(),
            {{"q", "C++ & \"tea\" 100% a=b/c?"}, {"count", "10"}, {"mkt", "en-US"}, {"q", "ü"}},
            {{"Ocp-Apim-Subscription-Key", "k1"}}, recorder());
  waitForAnswer();
  ASSERT_TRUE(outcome->ok());
  const testsupport::HttpRequest& sent = server.requests().back();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.target,
            "/v7.0/search?q=C%2B%2B%20%26%20%22tea%22%20100%25%20a%3Db%2Fc%3F&count=10&mkt=en-US&q=%C3%BC");
  EXPECT_EQ(sent.header("Ocp-Apim-Subscription-Key"), "k1");
}

TEST_F(HTTPClientTest, GetKeepsAQueryTheAddressAlreadyHas) {
  server.serve("/search", "{}");
  http::get(server.url("/search?key=1").toString(), {{"q", "a b"}}, {}, recorder());
  waitForAnswer();
  EXPECT_EQ(server.requests().back().target, "/search?key=1&q=a%20b");
}

TEST_F(HTTPClientTest, ARequestWithoutAnAnswerTimesOutAfterSixtySecondsOnTheClock) {
  server.hang("/slow");
  http::get(server.url("/slow").toString(), {}, {}, recorder());
  ASSERT_TRUE(clock.runUntil([this] { return !server.requestsFor("/slow").isEmpty(); }));
  clock.advance(59.9);
  EXPECT_EQ(answers, 0);
  clock.advance(0.1);
  waitForAnswer();
  ASSERT_FALSE(outcome->ok());
  EXPECT_EQ(outcome->error().domain, "NSURLErrorDomain");
  EXPECT_EQ(outcome->error().code, -1001);
  EXPECT_EQ(outcome->error().message, "The request timed out.");
  clock.advance(120);
  EXPECT_EQ(answers, 1);
}

TEST_F(HTTPClientTest, AGetWithAMaximumBodySizeReadsNoLargerAnswer) {
  constexpr qint64 mebibyte = 1024 * 1024;
  for (const qint64 size : {mebibyte, mebibyte + 1}) {
    SCOPED_TRACE(size);
    server.serve("/icon", QByteArray(size, 'x'), "image/png");
    answers = 0;
    http::get(server.url("/icon").toString(), {}, {}, recorder(), mebibyte);
    waitForAnswer();
    if (size == mebibyte) {
      ASSERT_TRUE(outcome->ok());
      EXPECT_EQ(outcome->value().body.size(), size);
    } else {
      ASSERT_FALSE(outcome->ok());
      EXPECT_EQ(outcome->error().code, -1103);
      EXPECT_EQ(outcome->error().message, "The answer is larger than 1048576 bytes.");
    }
  }
}

TEST_F(HTTPClientTest, FollowsARedirectWithinTheOriginOnly) {
  LocalHttpServer elsewhere;
  elsewhere.serveEveryOtherPath({200, "other origin", "text/plain"});
  server.serve("/moved", HttpAnswer{302, "", "text/plain", {{"Location", "/here"}}});
  server.serve("/here", "arrived", "text/plain");
  server.serve("/away", HttpAnswer{302, "", "text/plain", {{"Location", elsewhere.url("/x").toEncoded()}}});

  http::get(server.url("/moved").toString(), {}, {}, recorder());
  waitForAnswer();
  ASSERT_TRUE(outcome->ok());
  EXPECT_EQ(outcome->value().statusCode, 200);
  EXPECT_EQ(outcome->value().body, "arrived");

  answers = 0;
  http::get(server.url("/away").toString(), {}, {}, recorder());
  waitForAnswer();
  ASSERT_FALSE(outcome->ok());
  EXPECT_EQ(outcome->error().code, -1007);
  EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(HTTPClientTest, PlainHttpGoesOnlyToLoopbackAndOtherAddressesFailUnsent) {
  struct Case {
    const char* url;
    int code;
  };
  for (const Case& example :
       {Case{"http://example.org/v1/chat/completions", -1022}, Case{"http://192.168.1.10:8080/search", -1022},
        Case{"ftp://127.0.0.1/x", -1002}, Case{"", -1002}, Case{"not an address", -1002}}) {
    SCOPED_TRACE(example.url);
    answers = 0;
    http::postJSON(example.url, {}, {}, recorder());
    EXPECT_EQ(answers, 0);
    clock.runUntilIdle();
    ASSERT_EQ(answers, 1);
    ASSERT_FALSE(outcome->ok());
    EXPECT_EQ(outcome->error().domain, "NSURLErrorDomain");
    EXPECT_EQ(outcome->error().code, example.code);
  }
  http::get("http://localhost:" + QString::number(server.url("/").port()) + "/ok", {}, {}, recorder());
  answers = 0;
  waitForAnswer();
  EXPECT_TRUE(outcome->ok());
}

TEST_F(HTTPClientTest, RefusesAServerWhoseCertificateIsNotTrusted) {
  QFile certificate(HTTP_FIXTURES "/selfsigned-cert.pem");
  QFile key(HTTP_FIXTURES "/selfsigned-key.pem");
  ASSERT_TRUE(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(QSslCertificate(certificate.readAll()));
  configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
  QSslServer tlsServer;
  tlsServer.setSslConfiguration(configuration);
  ASSERT_TRUE(tlsServer.listen(QHostAddress::LocalHost));

  http::get(QStringLiteral("https://127.0.0.1:%1/").arg(tlsServer.serverPort()), {}, {}, recorder());
  waitForAnswer();
  ASSERT_FALSE(outcome->ok());
  EXPECT_EQ(outcome->error().code, -1202);
}

} // namespace
