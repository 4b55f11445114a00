#pragma once
// The tools of the drawing canvas: an inking pen and a pixel eraser.

#include <QColor>

#include <variant>

namespace pencil {

struct PKInkingTool {
  enum class InkType { pen };
  InkType inkType = InkType::pen;
  QColor color = Qt::black;
  double width = 5; // points, at nominal pressure
  bool operator==(const PKInkingTool&) const = default;
};

// Erases the pixels it passes over, not whole strokes.
struct PKEraserTool {
  enum class EraserType { bitmap };
  EraserType eraserType = EraserType::bitmap;
  double width = 20; // points
  bool operator==(const PKEraserTool&) const = default;
};

using PKTool = std::variant<PKInkingTool, PKEraserTool>;

} // namespace pencil
