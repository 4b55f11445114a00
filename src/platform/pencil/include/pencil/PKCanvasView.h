#pragma once
// The drawing canvas: a plain QWidget that the view layer hosts as a native
// widget. Pens draw on it through tablet events (their pressure widens the
// line); the mouse draws too unless the drawing policy is pencil-only (the
// setting `canvasMouseDrawing` lets the mouse draw on such canvases as well,
// for desktops without a tablet). Strokes are painted above the canvas's
// background colour and above child widgets that have been lowered beneath
// them (QWidget::lower()), such as a paper view.

#include "pencil/PKDrawing.h"
#include "pencil/PKTool.h"

#include <QUndoStack>
#include <QWidget>

#include <memory>
#include <optional>

namespace pencil {

class PKCanvasView;

class PKCanvasViewDelegate {
public:
  virtual ~PKCanvasViewDelegate() = default;
  // After every change of the drawing: a finished stroke, an undo or redo,
  // or a drawing set from outside.
  virtual void canvasViewDrawingDidChange(PKCanvasView& canvasView) = 0;
};

enum class PKCanvasViewDrawingPolicy { anyInput, pencilOnly };

class PKCanvasView : public QWidget {
  Q_OBJECT

public:
  explicit PKCanvasView(QWidget* parent = nullptr);
  ~PKCanvasView() override;

  const PKDrawing& drawing() const { return drawing_; }
  // Replaces the drawing. The undo history is dropped with the old drawing,
  // whose steps it holds.
  void setDrawing(PKDrawing drawing);

  const PKTool& tool() const { return tool_; }
  // Applies from the next stroke on.
  void setTool(PKTool tool) { tool_ = std::move(tool); }

  PKCanvasViewDrawingPolicy drawingPolicy() const { return drawingPolicy_; }
  void setDrawingPolicy(PKCanvasViewDrawingPolicy policy) { drawingPolicy_ = policy; }

  // Held weakly, as the canvas outlives the views that configure it.
  std::shared_ptr<PKCanvasViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PKCanvasViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // One step per stroke (ink or erasure).
  QUndoStack* undoManager() { return &undoStack_; }

  // White at first; Qt::transparent lets what lies beneath show through.
  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& color);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  class InkSurface;
  class AddStroke;

  bool mouseDraws() const;
  void beginStroke(QPointF location, double pressure);
  void continueStroke(QPointF location, double pressure);
  void endStroke();
  PKStrokePoint strokePoint(QPointF location, double pressure) const;
  void appendStroke(const PKStroke& stroke, bool alreadyPainted);
  void removeLastStroke();
  void repaintInk();
  void paintOntoInk(const PKStroke& stroke, qsizetype fromPoint);
  void drawingDidChange();

  PKDrawing drawing_;
  PKTool tool_ = PKInkingTool{};
  PKCanvasViewDrawingPolicy drawingPolicy_ = PKCanvasViewDrawingPolicy::anyInput;
  std::weak_ptr<PKCanvasViewDelegate> delegate_;
  QUndoStack undoStack_;
  QColor backgroundColor_ = Qt::white;
  std::optional<PKStroke> liveStroke_;
  QImage ink_; // the drawing and the live stroke at the widget's pixel size
  InkSurface* surface_;
};

} // namespace pencil
