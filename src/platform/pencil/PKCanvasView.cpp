/*
 * Turns mouse and pen input into strokes and shows them. Input adds points to a live stroke, which
 * is painted into the ink image as it grows. When it ends, the stroke moves into an undo command,
 * whose first redo adds it to the drawing and tells the delegate. The ink image is a cache of the
 * drawing plus the live stroke: new points are painted onto it, while resizing, undo and a new
 * drawing rebuild it whole. A child widget on top displays that image.
 */
#include "pencil/PKCanvasView.h"

#include "foundation/Settings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>

namespace pencil {

// The topmost layer of the canvas: shows the ink, lets input through to the
// canvas itself.
class PKCanvasView::InkSurface : public QWidget {
public:
  InkSurface(PKCanvasView* canvas, const QImage& ink) : QWidget(canvas), ink_(ink) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPointF(0, 0), ink_);
  }

private:
  // Refers to the canvas's own image, so new ink needs only an update() of this widget.
  const QImage& ink_;
};

// Pushing the command onto the undo stack calls redo at once, when the ink already shows the
// stroke. A later redo follows an undo, which rebuilt the ink without it, so that one must paint.
class PKCanvasView::AddStroke : public QUndoCommand {
public:
  AddStroke(PKCanvasView* canvas, PKStroke stroke) : canvas_(canvas), stroke_(std::move(stroke)) {}
  void redo() override {
    canvas_->appendStroke(stroke_, painted_);
    painted_ = false;
  }
  // The stack undoes in reverse order, so this command's stroke is the last of the drawing by
  // then.
  void undo() override { canvas_->removeLastStroke(); }

private:
  PKCanvasView* canvas_;
  PKStroke stroke_;
  bool painted_ = true; // drawn live, before the first redo
};

namespace {

bool isOn(const QString& value) {
  static const QStringList on{"1", "true", "yes", "on"};
  return on.contains(value.trimmed().toLower());
}

// Pressure 0.5 is the nominal width; a pen pressed lightly draws down to
// 0.3 of it, pressed hard up to 1.7.
double widthFactor(double pressure) { return std::clamp(0.3 + 1.4 * pressure, 0.3, 1.7); }

// Gives a factor of 0.3 + 1.4 * 0.5 = 1, so the mouse draws at exactly the tool's width.
constexpr double mousePressure = 0.5;

} // namespace

PKCanvasView::PKCanvasView(QWidget* parent) : QWidget(parent), surface_(new InkSurface(this, ink_)) {
  setBackgroundColor(backgroundColor_);
}

PKCanvasView::~PKCanvasView() = default;

void PKCanvasView::setDrawing(PKDrawing drawing) {
  liveStroke_.reset();
  // The commands act on the last stroke of whatever drawing is set, so kept ones would remove
  // strokes from the new drawing.
  undoStack_.clear();
  drawing_ = std::move(drawing);
  repaintInk();
  drawingDidChange();
}

void PKCanvasView::setBackgroundColor(const QColor& color) {
  backgroundColor_ = color;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, color);
  setPalette(colours);
  setAutoFillBackground(color.alpha() > 0);
  update();
}

bool PKCanvasView::mouseDraws() const {
  // The setting is read at each press, so a change applies from the next stroke on.
  return drawingPolicy_ == PKCanvasViewDrawingPolicy::anyInput ||
         isOn(foundation::Settings::value(QStringLiteral("canvasMouseDrawing")));
}

void PKCanvasView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouseDraws()) return event->ignore();
  beginStroke(event->position(), mousePressure);
}

void PKCanvasView::mouseMoveEvent(QMouseEvent* event) {
  // The press has decided whether to draw; without a live stroke the move belongs to someone else.
  if (!liveStroke_) return event->ignore();
  continueStroke(event->position(), mousePressure);
}

void PKCanvasView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !liveStroke_) return event->ignore();
  continueStroke(event->position(), mousePressure);
  endStroke();
}

void PKCanvasView::tabletEvent(QTabletEvent* event) {
  switch (event->type()) {
  case QEvent::TabletPress:
    beginStroke(event->position(), event->pressure());
    break;
  case QEvent::TabletMove:
    if (liveStroke_) continueStroke(event->position(), event->pressure());
    break;
  case QEvent::TabletRelease:
    if (liveStroke_) endStroke();
    break;
  default:
    return event->ignore();
  }
  // Qt turns a tablet event that is not accepted into a mouse event, which could draw the stroke a
  // second time.
  event->accept();
}

void PKCanvasView::resizeEvent(QResizeEvent*) {
  surface_->setGeometry(rect());
  repaintInk();
}

PKStrokePoint PKCanvasView::strokePoint(QPointF location, double pressure) const {
  const double width = std::visit([](const auto& tool) { return tool.width; }, tool_);
  const bool erasing = std::holds_alternative<PKEraserTool>(tool_);
  // With a pen of width 4, pressure 0.25 gives 4 * 0.65 = 2.6. The eraser ignores pressure.
  return {location, erasing ? width : width * widthFactor(pressure)};
}

void PKCanvasView::beginStroke(QPointF location, double pressure) {
  // A stroke whose release never came (the grab was lost) is kept as drawn.
  if (liveStroke_) endStroke();
  PKStroke stroke;
  if (const auto* pen = std::get_if<PKInkingTool>(&tool_))
    stroke.color = pen->color;
  else
    stroke.kind = PKStroke::Kind::erase;
  stroke.points.append(strokePoint(location, pressure));
  liveStroke_ = std::move(stroke);
  paintOntoInk(*liveStroke_, 0);
}

void PKCanvasView::continueStroke(QPointF location, double pressure) {
  // Needs a live stroke with at least one point, which beginStroke provides. A repeated position
  // is dropped even if the pressure changed.
  if (liveStroke_->points.last().location == location) return;
  liveStroke_->points.append(strokePoint(location, pressure));
  paintOntoInk(*liveStroke_, liveStroke_->points.size() - 1);
}

void PKCanvasView::endStroke() {
  PKStroke stroke = std::move(*liveStroke_);
  // Cleared before the push, which reaches the delegate through redo: a repaint from there must
  // not find the moved-from stroke.
  liveStroke_.reset();
  undoStack_.push(new AddStroke(this, std::move(stroke)));
}

void PKCanvasView::appendStroke(const PKStroke& stroke, bool alreadyPainted) {
  drawing_ = drawing_.appending(stroke);
  if (!alreadyPainted) paintOntoInk(stroke, 0);
  drawingDidChange();
}

void PKCanvasView::removeLastStroke() {
  // Needs at least one stroke, which holds because an undo follows the redo that added it.
  drawing_ = PKDrawing(drawing_.strokes().first(drawing_.strokes().size() - 1));
  repaintInk();
  drawingDidChange();
}

void PKCanvasView::repaintInk() {
  const qreal ratio = devicePixelRatioF();
  // Sized in device pixels: a 100 by 50 widget at ratio 2 gets 200 by 100. Setting the ratio lets
  // painters keep using widget coordinates.
  ink_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  ink_.setDevicePixelRatio(ratio);
  ink_.fill(Qt::transparent);
  QPainter painter(&ink_);
  drawing_.paint(painter);
  // The live stroke is not in the drawing yet, so a resize in mid-stroke would otherwise wipe it.
  if (liveStroke_) liveStroke_->paint(painter);
  surface_->update();
}

void PKCanvasView::paintOntoInk(const PKStroke& stroke, qsizetype fromPoint) {
  // A widget not shown yet has had no resize event.
  if (ink_.size() != size() * devicePixelRatioF()) {
    surface_->setGeometry(rect());
    // The full repaint includes this stroke, because callers store it in the drawing or as the
    // live stroke before painting it.
    return repaintInk();
  }
  {
    QPainter painter(&ink_);
    stroke.paint(painter, fromPoint);
  }
  // The segment to a new point starts at the point before, so the area to update does too: from
  // point 5 it takes points 4 onwards, and from 0 it stays at 0.
  PKStroke painted{stroke.kind, stroke.color, stroke.points.mid(std::max<qsizetype>(fromPoint - 1, 0))};
  surface_->update(painted.renderBounds().toAlignedRect().adjusted(-2, -2, 2, 2));
}

void PKCanvasView::drawingDidChange() {
  // A delegate that no longer exists is skipped, and one that does is kept alive for the call.
  if (auto delegate = delegate_.lock()) delegate->canvasViewDrawingDidChange(*this);
}

} // namespace pencil
