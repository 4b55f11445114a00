#pragma once
// The editor's drawing canvas in its Pencil panel. The canvas, with its
// drawing and undo history, belongs to the editor and outlives this view,
// which only sets it up each time it is shown (ruled cream paper with a blue
// band, the pen, pencil-only drawing) and keeps its tool in step with
// `currentTool`. Each set-up replaces the paper view and counts itself in the
// user default "pencilCanvasUses".

#include "pencil/PKCanvasView.h"
#include "pencil/PKTool.h"
#include "ui/Views.h"

#include <memory>

struct PencilCanvasView {
  std::shared_ptr<pencil::PKCanvasView> canvasView;
  ui::Binding<double> strokeThickness;
  ui::Binding<bool> hasUnsavedChanges;
  ui::Binding<pencil::PKTool> currentTool;
  static constexpr double topMargin = 100.0;
  static constexpr double lineSpacing = 40.0;

  class Coordinator;

  // The rules of the paper, from `topMargin` every `lineSpacing` while above
  // a screen `height` high.
  static std::vector<double> rules(double height);
  ui::Element body() const;

private:
  void setUp(pencil::PKCanvasView& canvas, const std::shared_ptr<Coordinator>& coordinator) const;
};

// The canvas's delegate: every change of the drawing marks it unsaved.
class PencilCanvasView::Coordinator : public pencil::PKCanvasViewDelegate {
public:
  explicit Coordinator(PencilCanvasView parent) : parent(std::move(parent)) {}
  void canvasViewDrawingDidChange(pencil::PKCanvasView&) override { parent.hasUnsavedChanges.set(true); }
  PencilCanvasView parent;
};
