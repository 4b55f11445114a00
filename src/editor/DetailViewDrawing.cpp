// The drawing canvas: handwriting to text, export on ruled paper to the photo
// library, and the pen and eraser.

#include "editor/DetailView.h"

#include "controls/UIColor.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "photos/PhotoLibrary.h"
#include "vision/VNImageRequestHandler.h"
#include "vision/VNRecognizeTextRequest.h"

#include <QPainter>

using foundation::logLine;

pencil::PKTool DetailView::defaultPen(double width) {
  return pencil::PKInkingTool{pencil::PKInkingTool::InkType::pen, UIColor::darkBlue(), width};
}

void DetailView::convertToText() const {
  pencil::PKCanvasView& canvas = *canvasView;
  const QImage bitmap = canvas.drawing().image(QRectF(canvas.rect()), 1.0);
  if (bitmap.isNull()) return;
  const DetailView self = *this;
  auto request = std::make_shared<vision::VNRecognizeTextRequest>(
      [self](vision::VNRecognizeTextRequest& finished, const std::optional<foundation::Error>& error) {
        if (error || !finished.results()) return;
        QString recognized;
        for (const auto& observation : *finished.results()) {
          const auto candidates = observation.topCandidates(1);
          if (!candidates.isEmpty()) recognized += candidates.front().string;
          recognized += '\n';
        }
        foundation::MainQueue::async([self, recognized] {
          self.showKeyboard.set(true);
          self.showPencil.set(false);
          self.text.set(self.text.get() + '\n' + recognized);
        });
      });
  request->recognitionLanguages = {QStringLiteral("en-US")};
  request->usesLanguageCorrection = true;
  vision::VNImageRequestHandler(bitmap).perform(request);
}

void DetailView::drawRuledBackground(QPainter& context, const QRectF& bounds) {
  context.save();
  context.fillRect(bounds, QColor::fromRgbF(1.0, 253 / 255.0, 239 / 255.0, 1.0));
  QColor gray(142, 142, 147);
  gray.setAlphaF(0.5);
  context.setPen(QPen(gray, 1.0));
  for (double y = 0; y < bounds.height(); y += 80)
    context.drawLine(QPointF(0, y), QPointF(bounds.width(), y));
  QColor red(255, 59, 48);
  red.setAlphaF(0.8);
  context.setPen(QPen(red, 1.0));
  context.drawLine(QPointF(50, 0), QPointF(50, bounds.height()));
  context.restore();
}

std::optional<QImage> DetailView::generateImageWithBackground() const {
  pencil::PKCanvasView& canvas = *canvasView;
  const QSize size = canvas.size();
  if (size.isEmpty()) return std::nullopt;
  const qreal scale = canvas.devicePixelRatioF();
  QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  QPainter painter(&image);
  drawRuledBackground(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  // The canvas's own paper and strokes over the ruled background.
  canvas.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.end();
  return image;
}

void DetailView::saveDrawingToPhotos() const {
  const auto image = generateImageWithBackground();
  if (!image) {
    logLine("No drawing available to save.");
    return;
  }
  const DetailView self = *this;
  const foundation::Date now = foundation::Clock::current().now();
  photos::PhotoLibrary::shared().performChanges(
      [image, now](photos::PhotoLibraryChangeRequests& changes) {
        changes.creationRequestForAsset(*image).creationDate = now;
      },
      [self](foundation::Result<void> result) {
        if (!result.ok()) {
          logLine("Error saving drawing: ", result.error().localizedDescription());
          return;
        }
        logLine("Successfully saved drawing to photos.");
        foundation::MainQueue::async([self] { self.hasUnsavedChanges.set(false); });
      });
}

void DetailView::toggleEraseMode() const {
  const bool erasing = !isEraseMode.get();
  isEraseMode.set(erasing);
  const pencil::PKTool tool =
      erasing ? pencil::PKTool(pencil::PKEraserTool{}) : defaultPen(strokeThickness.get());
  currentTool.set(tool);
  canvasView->setTool(tool);
}
