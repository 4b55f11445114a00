#include "help/FeedbackRequest.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "http/HTTPClient.h"

#include <QJsonObject>
#include <QUrl>

using foundation::logLine;

std::optional<QString> feedbackServiceURL() {
  QString address = foundation::Settings::value(QStringLiteral("feedbackServiceURL"));
  if (address.isEmpty())
    address = "https://" + foundation::Settings::value(QStringLiteral("feedbackServiceHost")) +
              "/api/sendFeedback.php";
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
    return std::nullopt;
  return address;
}

void sendFeedback(const FeedbackRequest& request,
                  std::function<void(const std::optional<QString>& failure)> done) {
  const auto fail = [done](const QString& line) {
    logLine(line);
    done(line);
  };
  const std::optional<QString> url = feedbackServiceURL();
  if (!url) {
    const QString line = QStringLiteral("Invalid URL");
    logLine(line);
    foundation::MainQueue::async([done, line] { done(line); });
    return;
  }
  const QJsonObject body{{"to", request.to}, {"subject", request.subject}, {"body", request.body}};
  http::postJSON(*url, body, {}, [fail, done](const foundation::Result<http::Response>& result) {
    if (!result.ok())
      fail("Error sending feedback: " + result.error().localizedDescription());
    else if (result.value().statusCode != 200)
      fail(QStringLiteral("Unexpected response from server"));
    else {
      logLine("Feedback sent successfully");
      done(std::nullopt);
    }
  });
}
