// The feedback card and its form: the card's states, the feedback text, and
// the request as a service on 127.0.0.1 receives it, with each way it can end.
#include "help/FeedbackForm.h"
#include "help/ProvideFeedback.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "ui/TestHost.h"

#include "LocalHttpServer.h"
#include "RefusingPort.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace ui;
using Fields = FeedbackForm::Fields;
using ReportType = FeedbackForm::ReportType;
using SuggestionSubtype = FeedbackForm::SuggestionSubtype;

namespace {

// Answers are registered and requests looked up under this path, and the fixture's service setting
// is built from it, so all three have to agree.
constexpr char feedbackPath[] = "/api/sendFeedback.php";

// The flag the card's presentation is bound to. The fixture and the host share one instance, so a
// test can read from outside whether the form has closed.
struct CardState : ObservableObject {
  Published<bool> showProvideFeedback{false};
};

// The Home tab's row with the card.
struct CardHost {
  std::shared_ptr<CardState> state;
  Element body() const { return ProvideFeedback{bind(state, &CardState::showProvideFeedback), true}; }
};

// Each test starts with the form already open. Member order matters: the settings need the
// server's address, and the host comes last so that it is built after the clock, log, server and
// settings and destroyed before them.
class FeedbackTest : public testing::Test {
protected:
  FeedbackTest() {
    host.settle();
    host.tap("Provide Feedback");
  }

  Node* descriptionEditor() const { return host.role("textEditor"); }
  // A failed assertion here returns from this helper only, and the calling test carries on. The
  // same holds for sendAndWait.
  void describe(const QString& text) { ASSERT_TRUE(host.type(descriptionEditor(), text)); }
  bool sendEnabled() const { return host.isEnabled(host.text("Send")); }
  // Taps Send and waits for the form's answer: the thank-you state or an alert.
  void sendAndWait() {
    ASSERT_TRUE(host.tap("Send"));
    // Either outcome ends the wait, so a caller that needs one of them in particular still has to
    // check which it got.
    ASSERT_TRUE(clock.runUntil([&] { return showsThanks() || showsAlert(); }));
    host.settle();
  }
  bool showsThanks() const { return host.text("Thank you for your feedback!") != nullptr; }
  bool showsAlert() const {
    // The open form is itself a presentation, so a non-empty list proves nothing; the kind of the
    // topmost one decides. The empty check must come first because back() needs an element.
    const auto shown = host.presentations();
    return !shown.empty() && shown.back()->kind() == Surface::Kind::alert;
  }
  // Reads from the fixture's server only, and the request must already have arrived, as at()
  // requires a valid index. A body that is not valid JSON gives an empty object, so it shows up as
  // missing values.
  QJsonObject sentJSON(qsizetype index = 0) const {
    return QJsonDocument::fromJson(server.requestsFor(feedbackPath).at(index).body).object();
  }

  foundation::ManualClock clock;
  foundation::LogCapture log;
  testsupport::LocalHttpServer server;
  // Reads the server's address in its initializer, so it must stay declared after the server.
  foundation::ScopedSetting service{"feedbackServiceURL", server.url(feedbackPath).toString()};
  foundation::ScopedSetting recipient{"feedbackRecipientAddress", "feedback@orvel.example"};
  std::shared_ptr<CardState> state = std::make_shared<CardState>();
  TestHost host{CardHost{state}};
};

} // namespace

// Members a case leaves out of its fields keep their defaults, which the first case shows to be a
// suggestion for a new feature.
struct CompositionCase {
  const char* what;
  Fields fields;
  const char* text;
};

TEST(FeedbackText, WritesTheLinesThatApplyThenTheDescriptionAsTyped) {
  // Empty names and e-mails leave out their lines, and a category is written only when it belongs
  // to the chosen type or subtype, even if another one is still stored. Nothing is trimmed: a name
  // of three spaces is not empty, so its line has four spaces after the colon, one from the label
  // and three typed.
  const CompositionCase cases[] = {
      {"name and e-mail empty",
       {.description = "Love it"},
       "Type: Make Suggestion\nSuggestion: New Feature\n\nDescription:\nLove it"},
      {"a bug without a category",
       {.reportType = ReportType::bug, .description = "Crash"},
       "Type: Report Bug\n\nDescription:\nCrash"},
      {"a bug with a category",
       {.reportType = ReportType::bug,
        .selectedBugCategory = "Photos",
        .name = "Robin",
        .email = "r@x",
        .description = "Crash"},
       "Name: Robin\nEmail: r@x\nType: Report Bug\nCategory: Photos\n\nDescription:\nCrash"},
      {"improvements with Music",
       {.suggestionSubtype = SuggestionSubtype::improvements,
        .selectedImprovementCategory = "Music",
        .description = "Louder"},
       "Type: Make Suggestion\nSuggestion: Improvements\nImprovement Category: "
       "Music\n\nDescription:\nLouder"},
      {"a new feature after an improvement category",
       {.selectedImprovementCategory = "Music", .description = "Maps"},
       "Type: Make Suggestion\nSuggestion: New Feature\n\nDescription:\nMaps"},
      {"a bug category kept for a suggestion",
       {.selectedBugCategory = "Photos", .description = "x"},
       "Type: Make Suggestion\nSuggestion: New Feature\n\nDescription:\nx"},
      {"a name of spaces and a padded description",
       {.name = "   ", .description = "  two  \n"},
       "Name:    \nType: Make Suggestion\nSuggestion: New Feature\n\nDescription:\n  two  \n"},
  };
  for (const CompositionCase& c : cases) EXPECT_EQ(FeedbackForm::composedText(c.fields), c.text) << c.what;
}

TEST_F(FeedbackTest, TheFormsPickersShowWhatApplyToTheChosenType) {
  EXPECT_NE(host.role("picker", "Options:"), nullptr);
  // Both category pickers carry this same label, so the presence of the options picker is what
  // tells a suggestion from a bug report.
  EXPECT_EQ(host.role("picker", "Category:"), nullptr);
  ASSERT_TRUE(host.pick(host.role("picker", "Options:"), "Improvements"));
  EXPECT_NE(host.role("picker", "Category:"), nullptr) << "the improvement category";
  ASSERT_TRUE(host.pick(host.role("picker", "Type:"), "Report Bug"));
  EXPECT_EQ(host.role("picker", "Options:"), nullptr);
  ASSERT_TRUE(host.pick(host.role("picker", "Category:"), "Web Browser"));
  // Going to a suggestion and back shows that the choice is hidden, not reset. This is why the
  // composed text has to ignore a category left over from the other type.
  ASSERT_TRUE(host.pick(host.role("picker", "Type:"), "Make Suggestion"));
  ASSERT_TRUE(host.pick(host.role("picker", "Type:"), "Report Bug"));
  EXPECT_NE(host.tree().text("Web Browser"), nullptr) << "the bug category is still chosen";
}

TEST_F(FeedbackTest, SendIsDisabledForADescriptionOfBlanksAndLineBreaks) {
  EXPECT_FALSE(sendEnabled());
  describe(" \n\t \n");
  EXPECT_FALSE(sendEnabled());
  ASSERT_TRUE(host.type(host.role("textField", "Name"), "Robin"));
  EXPECT_FALSE(sendEnabled()) << "the name does not count";
  // One character that is not white space is enough.
  describe(".");
  EXPECT_TRUE(sendEnabled());
}

TEST_F(FeedbackTest, ADeliveredFeedbackThanksTheUserAndOKStartsAgain) {
  server.serve(feedbackPath, testsupport::HttpAnswer{200, "ok", "text/plain"});
  ASSERT_TRUE(host.type(host.role("textField", "Name"), "Robin"));
  ASSERT_TRUE(host.pick(host.role("picker", "Type:"), "Report Bug"));
  // Quotes, a backslash and line breaks all need escaping in JSON, so the comparison of the
  // received body below also covers the encoding.
  describe("It \"crashed\" at C:\\path\nthen\n\nagain");
  // Tapped directly instead of through sendAndWait, so that the state between the request and its
  // answer can be checked.
  ASSERT_TRUE(host.tap("Send"));
  EXPECT_FALSE(sendEnabled()) << "one request at a time";
  EXPECT_FALSE(showsThanks()) << "thanks follow the answer";
  ASSERT_TRUE(clock.runUntil([&] { return showsThanks(); }));
  host.settle();

  const QList<testsupport::HttpRequest> sent = server.requestsFor(feedbackPath);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
  // Line breaks in the feedback are escaped inside JSON strings, so a raw line break followed by
  // spaces could only come from indented output.
  EXPECT_FALSE(sent[0].body.contains("\n  ")) << "compact JSON";
  const QJsonObject json = sentJSON();
  // QJsonObject returns its keys sorted, so this order says nothing about the order sent; the
  // equality does rule out extra keys.
  EXPECT_EQ(json.keys(), (QStringList{"body", "subject", "to"}));
  EXPECT_EQ(json["to"].toString(), "feedback@orvel.example");
  EXPECT_EQ(json["subject"].toString(), "Report Bug");
  EXPECT_EQ(json["body"].toString(),
            "Name: Robin\nType: Report Bug\n\nDescription:\nIt \"crashed\" at C:\\path\nthen\n\nagain");
  EXPECT_TRUE(log.contains("Feedback sent successfully"));
  EXPECT_NE(host.text("We'll respond asap."), nullptr);
  // Looks for a word that occurs only in the typed description, across everything logged since the
  // fixture was built.
  for (const QString& line : log.lines())
    EXPECT_FALSE(line.contains("crashed")) << "no feedback text is logged";

  ASSERT_TRUE(host.tap("OK"));
  EXPECT_TRUE(host.presentations().empty());
  EXPECT_FALSE(state->showProvideFeedback.get());
  host.tap("Provide Feedback");
  EXPECT_NE(host.text("Send"), nullptr) << "the form again";
  EXPECT_FALSE(sendEnabled()) << "and an empty one";
}

// Each field is clicked, as a user does, and takes what is typed next.
TEST_F(FeedbackTest, EveryFieldTakesAClickAndTypingAndSendPostsWhatWasTyped) {
  server.serve(feedbackPath, testsupport::HttpAnswer{200});
  // The nodes are looked up once, before any typing, and the focus check compares pointers. The
  // test therefore relies on a field keeping its node while the others are edited.
  const std::pair<Node*, QString> fields[] = {{host.role("textField", "Name"), "Robin"},
                                              {host.role("textField", "Email"), "robin@example.org"},
                                              {descriptionEditor(), "The chat hides my turns"}};
  for (const auto& [field, typed] : fields) {
    ASSERT_NE(field, nullptr);
    SCOPED_TRACE(field->primitive().label().toStdString());
    host.tap(field);
    EXPECT_EQ(host.runtime().focusedNode(), field) << "a click focuses the field";
    ASSERT_TRUE(host.type(field, typed));
  }
  EXPECT_TRUE(sendEnabled());
  sendAndWait();
  EXPECT_EQ(sentJSON()["body"].toString(), "Name: Robin\nEmail: robin@example.org\nType: Make Suggestion\n"
                                           "Suggestion: New Feature\n\nDescription:\nThe chat hides my turns");
}

TEST_F(FeedbackTest, TheSubjectIsTheReportType) {
  server.serve(feedbackPath, testsupport::HttpAnswer{200});
  describe("Idea");
  sendAndWait();
  // The form's type was not touched, so this is the default; the delivered bug report above covers
  // the other subject.
  EXPECT_EQ(sentJSON()["subject"].toString(), "Make Suggestion");
}

// One way a send can fail: how the server behaves, which address the setting gets, how far the
// clock must move (0 for failures that need no timeout), and the text that picks out the log line.
struct FailureCase {
  const char* what;
  std::function<void(testsupport::LocalHttpServer&)> serve;
  std::function<QString(testsupport::LocalHttpServer&)> address;
  double waitSeconds;
  QString alertStart;
};

TEST_F(FeedbackTest, EveryOtherOutcomeKeepsTheFormAndShowsItsLogLine) {
  const auto local = [](testsupport::LocalHttpServer& s) { return s.url(feedbackPath).toString(); };
  const testsupport::RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  // Only status 200 counts as delivered: 201 and 204 are successes in HTTP, yet both are expected
  // to raise the alert.
  const FailureCase cases[] = {
      {"201", [](auto& s) { s.serve(feedbackPath, testsupport::HttpAnswer{201}); }, local, 0,
       "Unexpected response from server"},
      {"204", [](auto& s) { s.serve(feedbackPath, testsupport::HttpAnswer{204}); }, local, 0,
       "Unexpected response from server"},
      {"no answer in 60 s", [](auto& s) { s.hang(feedbackPath); }, local, 61, "Error sending feedback: "},
      {"a refused connection", [](auto&) {}, [&](auto&) { return refusing.url(feedbackPath); }, 0,
       "Error sending feedback: "},
      {"plain http to another host", [](auto&) {}, [](auto&) { return QString("http://orvel.example/api"); },
       0, "Error sending feedback: "},
  };
  for (const FailureCase& c : cases) {
    // A fresh server for each case keeps its answers and recorded requests apart from those of the
    // cases before it.
    testsupport::LocalHttpServer service;
    c.serve(service);
    // Replaces the fixture's address while the form is already open, so the form has to read the
    // setting when it sends, not when it is built.
    foundation::ScopedSetting address("feedbackServiceURL", c.address(service));
    log.clear();
    const QString typed = QString("Feedback for ") + c.what;
    describe(typed);
    ASSERT_TRUE(host.tap("Send")) << c.what;
    if (c.waitSeconds > 0) {
      // The request must have reached the server before the clock moves, so that the seconds are
      // counted against a request that is really under way.
      ASSERT_TRUE(clock.runUntil([&] { return !service.requestsFor(feedbackPath).isEmpty(); })) << c.what;
      EXPECT_FALSE(showsAlert()) << c.what;
      clock.advance(59);
      host.settle();
      EXPECT_FALSE(showsAlert()) << c.what << ": still waiting";
      // With 61 seconds to wait, 59 have passed without an alert and these last 2 carry the clock
      // beyond the 60-second limit.
      clock.advance(c.waitSeconds - 59);
    }
    ASSERT_TRUE(clock.runUntil([&] { return showsAlert(); })) << c.what;
    host.settle();

    // The log was cleared for this case, so exactly one match means the failure was logged once.
    // The whole line is then looked up on screen, which ties the alert's wording to the log's.
    const QStringList lines = log.lines().filter(c.alertStart);
    ASSERT_EQ(lines.size(), 1) << c.what;
    EXPECT_NE(host.text(lines.front()), nullptr)
        << c.what << ": the alert says " << lines.front().toStdString();
    EXPECT_FALSE(log.contains("Feedback sent successfully")) << c.what;
    host.dismissTop();
    EXPECT_FALSE(showsThanks()) << c.what;
    EXPECT_NE(host.text("Send"), nullptr) << c.what << ": the form stays";
    // Send is disabled while a request runs, so a failure has to release it again or the user
    // could not retry.
    EXPECT_TRUE(sendEnabled()) << c.what << ": and can be sent again";
    // The typed text is still there: clear it for the next case by sending nothing new.
    const auto* editor = descriptionEditor();
    ASSERT_NE(editor, nullptr);
    // Reads the text from the widget itself before clearing it, which proves that neither the
    // failure nor dismissing the alert lost what was typed.
    host.setHostedValue(editor, [&](QWidget* widget) {
      auto* field = qobject_cast<QPlainTextEdit*>(widget);
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->toPlainText(), typed) << c.what;
      field->clear();
    });
  }
}

TEST_F(FeedbackTest, AServiceHostThatFormsNoAddressSendsNothing) {
  foundation::ScopedSetting noAddress("feedbackServiceURL", "");
  for (const char* hostSetting : {"", "not a host"}) {
    // This local hides the fixture's member of the same name, hence the explicit this-> below.
    foundation::ScopedSetting host("feedbackServiceHost", hostSetting);
    log.clear();
    describe("Idea");
    sendAndWait();
    // Compares the whole log, so a second line of any kind would fail too.
    EXPECT_EQ(log.lines(), QStringList{"Invalid URL"}) << hostSetting;
    EXPECT_NE(this->host.text("Invalid URL"), nullptr) << hostSetting;
    this->host.dismissTop();
    EXPECT_NE(this->host.text("Send"), nullptr) << hostSetting;
  }
  // Checked after both settings and for every path, not just the feedback one.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FeedbackTest, CloseDiscardsTheFormAndALaterReplyIsOnlyLogged) {
  server.serve(feedbackPath, testsupport::HttpAnswer{200});
  describe("Sent, then closed");
  ASSERT_TRUE(host.tap("Send"));
  ASSERT_TRUE(host.tap("Close"));
  EXPECT_TRUE(host.presentations().empty());
  // With the form closed there is nothing on screen to wait for, so the log line is the sign that
  // the reply came in. Closing does not cancel the request.
  ASSERT_TRUE(clock.runUntil([&] { return log.contains("Feedback sent successfully"); }));
  // Gives the interface a chance to react to the reply before the check that nothing reopened.
  host.settle();
  EXPECT_TRUE(host.presentations().empty());

  host.tap("Provide Feedback");
  EXPECT_FALSE(showsThanks()) << "the reply reached no form";
  EXPECT_NE(host.text("Write your feedback..."), nullptr) << "an empty form";
  EXPECT_FALSE(sendEnabled());
}

TEST_F(FeedbackTest, ThanksDismissedByThePlatformShowAgainUntilOK) {
  server.serve(feedbackPath, testsupport::HttpAnswer{200});
  describe("Idea");
  sendAndWait();
  ASSERT_TRUE(showsThanks());
  // Clears the flag without going through OK, so the thank-you state is kept and the next opening
  // shows it again. Only OK brings back the form.
  host.dismissTop();
  EXPECT_FALSE(state->showProvideFeedback.get());
  host.tap("Provide Feedback");
  EXPECT_TRUE(showsThanks());
  host.tap("OK");
  host.tap("Provide Feedback");
  EXPECT_NE(host.text("Send"), nullptr);
}
