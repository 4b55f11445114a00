// The blue-on-blue button: its look, and the whole pill taking the tap.
#include "controls/Looks.h"

#include "foundation/Clock.h"
#include "ui/HostingWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

QRect paintedArea(const QImage& image) {
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) area |= QRect(x, y, 1, 1);
  return area;
}

void click(QWidget& widget, QPointF at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
  }
}

TEST(LooksTest, TheBlueButtonIsItsLabelPaddedBy5OnBlueOverWhiteRoundedAndTakesTapsOnItsPadding) {
  foundation::ManualClock clock;
  auto presses = std::make_shared<int>(0);
  // A 200 × 100 label: a 210 × 110 pill in the middle of a 400 × 300 window.
  ui::HostingWidget widget(
      looks::blueButton([presses] { ++*presses; }, ui::Element(ui::Color::clear).frame(ui::FixedFrame{200, 100})));
  widget.resize(400, 300);
  widget.show();
  clock.runUntilIdle();

  const QImage image = widget.renderToImage(1);
  EXPECT_EQ(paintedArea(image), QRect(95, 95, 210, 110));
  const QColor tint = image.pixelColor(200, 150);
  EXPECT_NEAR(tint.red(), 204, 1) << "blue at 0.2 over white";
  EXPECT_NEAR(tint.green(), 228, 1);
  EXPECT_EQ(tint.blue(), 255);
  EXPECT_EQ(image.pixelColor(96, 96), QColor(Qt::white)) << "rounded corner";

  click(widget, QPointF(97, 150));
  clock.runUntilIdle();
  EXPECT_EQ(*presses, 1) << "a click on the padding, beside the label";
}

} // namespace
