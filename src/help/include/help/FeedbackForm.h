#pragma once
// The feedback form of the feedback card's sheet: a suggestion (a new feature
// or an improvement) or a bug report, an optional name and e-mail address,
// and the feedback text. Send posts it to the feedback service and stays
// disabled while the request runs; a delivery (status 200) clears
// `showFeedbackForm`, so the card thanks the user. Any other outcome keeps the
// form as it was typed and shows an alert with the line logged for it. A reply
// that arrives once the form is gone is only logged.

#include "help/FeedbackRequest.h"

#include "ui/ObservableObject.h"
#include "ui/Views.h"

#include <QString>

#include <array>
#include <memory>

struct FeedbackForm {
  enum class ReportType { suggestion, bug };
  enum class SuggestionSubtype { newFeature, improvements };
  static constexpr std::array allReportTypes{ReportType::suggestion, ReportType::bug};
  static constexpr std::array allSuggestionSubtypes{SuggestionSubtype::newFeature,
                                                    SuggestionSubtype::improvements};
  // The texts shown in the pickers and written into the request.
  static QString rawValue(ReportType type);
  static QString rawValue(SuggestionSubtype subtype);
  static const std::vector<QString>& categories();

  // The form's values as the request reads them.
  struct Fields {
    ReportType reportType = ReportType::suggestion;
    SuggestionSubtype suggestionSubtype = SuggestionSubtype::newFeature;
    QString selectedBugCategory{};
    QString selectedImprovementCategory{};
    QString name{};
    QString email{};
    QString description{};
  };
  // The feedback text: the name, e-mail, type, category or suggestion lines
  // that apply, then "\nDescription:\n" and the description as typed.
  static QString composedText(const Fields& fields);
  static FeedbackRequest request(const Fields& fields);

  // One send at a time, and what became of the last one.
  class Delivery : public ui::ObservableObject, public std::enable_shared_from_this<Delivery> {
  public:
    ui::Published<bool> isSending{false};
    ui::Published<bool> showsFailure{false};
    ui::Published<QString> failure;
    // `delivered` runs only while this delivery lives.
    void send(const FeedbackRequest& request, std::function<void()> delivered);
  };

  ui::Binding<bool> showFeedbackForm;
  ui::State<ReportType> reportType{ReportType::suggestion};
  ui::State<SuggestionSubtype> suggestionSubtype{SuggestionSubtype::newFeature};
  ui::State<QString> selectedBugCategory{QString()};
  ui::State<QString> selectedImprovementCategory{QString()};
  ui::State<QString> name{QString()};
  ui::State<QString> email{QString()};
  ui::State<QString> description{QString()};
  ui::StateObject<Delivery> delivery{};

  ui::Element body() const;
  // Sends the form's values as they are now.
  void sendEmail() const;

private:
  Fields fields() const;
  ui::Element pickers() const;
  ui::Element sender() const;
  ui::Element descriptionEditor() const;
  ui::Element sendButton() const;
};
