/*
 * Drives the text recogniser end to end: lines of text are painted into an image, handed to a
 * request handler, and the strings, confidences or error that come back are checked. The fixture
 * turns the asynchronous answer into a plain return value by running a manual clock until the
 * completion handler has fired. Results and error stay separate optionals, so a test can tell an
 * empty answer from no answer.
 */
#include "vision/VNImageRequestHandler.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Modules.h"

#include <QFont>
#include <QPainter>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace vision {
namespace {

using foundation::Error;

// Lines of dark ink at a large size, as a drawing exports them.
QImage renderedLines(const QStringList& lines, QColor background) {
  // Two lines give 140 * 2 + 80 = 360 pixels of height, with baselines at 120 and 260. No lines
  // still give an image 80 pixels high, so the blank case passes a valid image and not a null one.
  QImage image(1400, 140 * lines.size() + 80, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, so the background must be filled before anything is
  // painted.
  image.fill(background);
  QPainter painter(&image);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(64);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 139));
  for (int i = 0; i < lines.size(); ++i) painter.drawText(60, 120 + 140 * i, lines[i]);
  return image;
}

struct Recognition {
  std::optional<QList<VNRecognizedTextObservation>> results;
  std::optional<Error> error;
};

class TextRecognitionTest : public testing::Test {
protected:
  Recognition recognize(const QImage& image, QStringList languages = {QStringLiteral("en-US")}) {
    Recognition outcome;
    bool done = false;
    // The handler writes to locals of this call, which is why the wait below comes before the
    // return.
    auto request = std::make_shared<VNRecognizeTextRequest>(
        [&](VNRecognizeTextRequest& request, const std::optional<Error>& error) {
          outcome = {request.results(), error};
          done = true;
        });
    request->recognitionLanguages = std::move(languages);
    VNImageRequestHandler(image).perform(request);
    EXPECT_FALSE(done) << "the answer comes later, on the main queue";
    // Generous: recognition shares the cores with the rest of a parallel test run.
    EXPECT_TRUE(clock.runUntil([&] { return done; }, 240));
    return outcome;
  }

  static QStringList bestStrings(const QList<VNRecognizedTextObservation>& observations) {
    QStringList strings;
    for (const auto& observation : observations) {
      const auto candidates = observation.topCandidates(1);
      // An observation without candidates becomes an empty string, so it still shows up as an
      // extra element when the lists are compared.
      strings << (candidates.isEmpty() ? QString() : candidates.first().string);
    }
    return strings;
  }

  foundation::ManualClock clock;
};

TEST_F(TextRecognitionTest, ReadsInkOnATransparentBackgroundLineByLineInReadingOrder) {
  const auto outcome =
      recognize(renderedLines({"Morning walk by the river", "Coffee with Anna"}, Qt::transparent));

  // The streamed part is evaluated only when the assertion fails, so the error is dereferenced
  // only when there is one.
  ASSERT_FALSE(outcome.error) << outcome.error->description().toStdString();
  ASSERT_TRUE(outcome.results);
  EXPECT_THAT(bestStrings(*outcome.results),
              testing::ElementsAre("Morning walk by the river", "Coffee with Anna"));
  for (const auto& line : *outcome.results) {
    // Asks for five and expects one: the argument is an upper limit, not a promised count.
    ASSERT_EQ(line.topCandidates(5).size(), 1);
    EXPECT_GT(line.topCandidates(1).first().confidence, 0.5f);
    EXPECT_LE(line.topCandidates(1).first().confidence, 1.0f);
  }
}

TEST_F(TextRecognitionTest, BlankPaperIsAnEmptyResultNotAFailure) {
  const auto outcome = recognize(renderedLines({}, Qt::white));

  EXPECT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.results);
  EXPECT_TRUE(outcome.results->isEmpty());
}

TEST_F(TextRecognitionTest, WithoutItsModuleEachRequestFailsWithAnErrorLoggedOnce) {
  QTemporaryDir noModules;
  foundation::Modules::ScopedFolders folders({noModules.path()});
  foundation::LogCapture log;

  for (int request = 0; request < 2; ++request) {
    const auto outcome = recognize(renderedLines({"Hello"}, Qt::white));
    EXPECT_FALSE(outcome.results);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, VNErrorDomain);
    EXPECT_EQ(outcome.error->code, static_cast<int>(VNErrorCode::internalError));
    EXPECT_TRUE(outcome.error->message.startsWith("Text recognition is not available."))
        << outcome.error->message.toStdString();
  }
  // Both requests above must fail with the error, yet the reason may stand in the log just once.
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const QString& line) { return line.startsWith("Module unavailable: "); }),
            1);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct FailureCase {
  const char* name;
  QImage image;
  QStringList languages;
  VNErrorCode code;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* os) { *os << failure.name; }

class TextRecognitionFailureTest : public TextRecognitionTest,
                                   public testing::WithParamInterface<FailureCase> {};

TEST_P(TextRecognitionFailureTest, FailsWithAnErrorAndNoResults) {
  const auto outcome = recognize(GetParam().image, GetParam().languages);

  EXPECT_FALSE(outcome.results);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->domain, VNErrorDomain);
  EXPECT_EQ(outcome.error->code, static_cast<int>(GetParam().code));
  EXPECT_FALSE(outcome.error->localizedDescription().isEmpty());
}

// Each case spoils one input and keeps the other usable. An empty language list, an unknown tag
// and a language without a model share one error code.
INSTANTIATE_TEST_SUITE_P(
    Failures, TextRecognitionFailureTest,
    testing::Values(FailureCase{"NoImage", QImage(), {"en-US"}, VNErrorCode::invalidImage},
                    FailureCase{"NoLanguage",
                                renderedLines({"Hello"}, Qt::white),
                                {},
                                VNErrorCode::unsupportedRecognitionLanguage},
                    FailureCase{"UnknownLanguage",
                                renderedLines({"Hello"}, Qt::white),
                                {"qq-ZZ"},
                                VNErrorCode::unsupportedRecognitionLanguage},
                    FailureCase{"LanguageWithoutModel",
                                renderedLines({"Hello"}, Qt::white),
                                {"fi-FI"},
                                VNErrorCode::unsupportedRecognitionLanguage}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vision
