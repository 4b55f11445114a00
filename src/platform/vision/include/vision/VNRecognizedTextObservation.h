#pragma once
// One line of recognised text and its candidate readings.

#include <QList>
#include <QString>

#include <algorithm>

namespace vision {

struct VNRecognizedText {
  QString string;
  float confidence = 0; // 0 (a guess) to 1 (certain)
  bool operator==(const VNRecognizedText&) const = default;
};

class VNRecognizedTextObservation {
public:
  explicit VNRecognizedTextObservation(QList<VNRecognizedText> candidates)
      : candidates_(std::move(candidates)) {}

  // The best readings of the line, best first, at most `maxCandidateCount`.
  // Tesseract gives one reading per line, so this holds at most one.
  QList<VNRecognizedText> topCandidates(int maxCandidateCount) const {
    return candidates_.first(std::clamp<qsizetype>(maxCandidateCount, 0, candidates_.size()));
  }

private:
  QList<VNRecognizedText> candidates_;
};

} // namespace vision
