#pragma once
// Performs recognition requests on one image, off the main thread.

#include "foundation/Error.h"
#include "vision/VNRecognizeTextRequest.h"

#include <QImage>

#include <memory>

namespace vision {

enum class VNErrorCode { invalidImage = 1, unsupportedRecognitionLanguage = 2, internalError = 3 };
inline const QString VNErrorDomain = QStringLiteral("vision");

class VNImageRequestHandler {
public:
  // Transparent parts of the image count as white paper, so that a drawing
  // with a transparent background reads as ink on paper.
  explicit VNImageRequestHandler(QImage image) : image_(std::move(image)) {}

  // Recognises the text on a worker thread, then calls the request's
  // completion handler on the main queue. The request is kept alive until then.
  void perform(std::shared_ptr<VNRecognizeTextRequest> request) const;

private:
  QImage image_;
};

} // namespace vision
