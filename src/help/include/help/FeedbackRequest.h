#pragma once
// The feedback request: one JSON POST of {"to", "subject", "body"} to the
// feedback service, the `feedbackServiceURL` setting ("https://" +
// `feedbackServiceHost` + "/api/sendFeedback.php" unless set). Status 200
// alone means the feedback was delivered.

#include <QString>

#include <functional>
#include <optional>

struct FeedbackRequest {
  QString to; // the `feedbackRecipientAddress` setting
  QString subject;
  QString body;
};

// The service's address: an http or https URL with a host, or none.
std::optional<QString> feedbackServiceURL();

// Sends `request` once, with no retry. `done` runs on the main queue with no
// value when the service answered 200, else with the line logged for the
// failure: "Invalid URL" (nothing sent), "Error sending feedback: " and the
// error's description, or "Unexpected response from server".
void sendFeedback(const FeedbackRequest& request,
                  std::function<void(const std::optional<QString>& failure)> done);
