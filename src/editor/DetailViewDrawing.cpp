// The drawing canvas: handwriting to text, export on ruled paper to the photo
// library, and the pen and eraser.

#include "editor/DetailView.h"

#include "editor/PencilCanvasView.h"

#include "controls/Looks.h"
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
          foundation::MainQueue::async([self, error = result.error()] { self.showError(error); });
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

// Unsaved changes are cleared by the photo save's success alone.
void DetailView::saveDrawing() const {
  if (!hasUnsavedChanges.get()) {
    showConfirmationDialogiPad.set(true);
    return;
  }
  saveDrawingToPhotos();
  SaveorUpdate();
}

void DetailView::undoDrawing() const {
  pencil::PKCanvasView& canvas = *canvasView;
  if (canvas.undoManager()->canUndo()) {
    canvas.undoManager()->undo();
    return;
  }
  std::vector<pencil::PKDrawing> history = drawingHistory.get();
  if (history.empty()) return;
  canvas.setDrawing(history.back());
  history.pop_back();
  drawingHistory.set(std::move(history));
}

void DetailView::clearDrawing() const {
  std::vector<pencil::PKDrawing> history = drawingHistory.get();
  history.push_back(canvasView->drawing());
  drawingHistory.set(std::move(history));
  canvasView->setDrawing(pencil::PKDrawing());
  hasUnsavedChanges.set(true);
}

namespace {

ui::Element blueText(const QString& text) { return ui::Text(text).foregroundColor(ui::Color::blue); }

} // namespace

ui::Element DetailView::pencilPanel() const {
  using namespace ui;
  const DetailView self = *this;
  const Element badge = Text("BETA")
                            .foregroundColor(Color::gray)
                            .font(Font::subheadline.weight(FontWeight::semibold))
                            .padding(5)
                            .background(RoundedRectangle(5).fill(Color::yellow.opacity(0.2)))
                            .clipShape({ShapeKind::roundedRectangle, 15});
  const Element save =
      looks::blueButton([self] { self.saveDrawing(); }, blueText(QStringLiteral("Save")))
          .alert(QStringLiteral("Photo already saved"), showConfirmationDialogiPad.binding(),
                 {AlertButton{.title = QStringLiteral("Save again"),
                              .action = [self] { self.saveDrawingToPhotos(); },
                              .isDefault = true},
                  AlertButton{.title = QStringLiteral("Cancel"), .role = ButtonRole::cancel}},
                 QStringLiteral("Save another copy?"));
  const Element undo = looks::blueButton(
      [self] { self.undoDrawing(); },
      HStack({blueText(QStringLiteral("Undo")), looks::blueSymbol(QStringLiteral("arrow.uturn.backward"))}));
  const Element eraser =
      looks::blueButton([self] { self.toggleEraseMode(); },
                        looks::blueSymbol(isEraseMode.get() ? QStringLiteral("applepencil.and.scribble")
                                                            : QStringLiteral("eraser.fill")));
  const Element clear = looks::blueButton([self] { self.clearDrawing(); }, blueText(QStringLiteral("Clear")));
  const Element title = HStack({HStack({SymbolImage(QStringLiteral("applepencil.tip")), Text("iPad")})
                                    .foregroundColor(Color::gray)
                                    .font(Font::title.weight(FontWeight::semibold)),
                                badge, Spacer(), save, undo, eraser, clear})
                            .padding(5);
  const Element canvas =
      VStack({PencilCanvasView{.canvasView = canvasView.shared(),
                               .strokeThickness = strokeThickness.binding(),
                               .hasUnsavedChanges = hasUnsavedChanges.binding(),
                               .currentTool = currentTool.binding()}})
          .aspectRatio(1, ContentMode::fit)
          .clipShape({ShapeKind::roundedRectangle, 15})
          .overlay(RoundedRectangle(15).stroke(Color::gray.opacity(0.2), 1));
  const Element about =
      DisclosureGroup(
          QStringLiteral("About BETA"),
          HStack({Text("For writing that is to be included in Orvel Discuss, please use Scribble on your iPad using "
                       "the text editor, rather than this Apple Pencil canvas."),
                  Text("This BETA version of Apple Pencil canvas is designed to make quick notes that can be seen in "
                       "your calendar. Pressing save will add this to your image to your photos.")
                      .padding(Edge::top, 5),
                  Spacer()}))
          .padding()
          .background(Color::systemGroupedBackground.opacity(0.3))
          .clipShape({ShapeKind::roundedRectangle, 10});
  return VStack({title, canvas, about, Spacer()});
}
