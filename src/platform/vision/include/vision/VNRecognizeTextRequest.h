#pragma once
// A request to recognise the lines of text in an image, run by a
// VNImageRequestHandler. On Linux the recognition is Tesseract 5 with the
// language models Debian installs (tesseract-ocr-eng for English).

#include "foundation/Error.h"
#include "vision/VNRecognizedTextObservation.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace vision {

class VNRecognizeTextRequest {
public:
  // Runs on the main queue once the request has been performed: `error` is
  // set when recognition could not run (results() is then empty-handed);
  // otherwise results() holds the lines found, possibly none.
  using CompletionHandler =
      std::function<void(VNRecognizeTextRequest& request, const std::optional<foundation::Error>& error)>;

  explicit VNRecognizeTextRequest(CompletionHandler completionHandler = {})
      : completionHandler_(std::move(completionHandler)) {}

  // BCP 47 tags, most likely first ("en-US"); each needs an installed model.
  QStringList recognitionLanguages{QStringLiteral("en-US")};
  // Lets the dictionaries of the language models correct what was read.
  bool usesLanguageCorrection = true;

  // The recognised lines in reading order; nullopt until the request has run
  // successfully.
  const std::optional<QList<VNRecognizedTextObservation>>& results() const { return results_; }

private:
  friend class VNImageRequestHandler;
  CompletionHandler completionHandler_;
  std::optional<QList<VNRecognizedTextObservation>> results_;
};

} // namespace vision
