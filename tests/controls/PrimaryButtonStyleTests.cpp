// The primary button's look, and its shrinking about its centre while the
// pointer holds it down.
#include "controls/PrimaryButtonStyle.h"

#include "foundation/Clock.h"
#include "ui/HostingWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// The box around every pixel that is not the white window background.
QRect paintedArea(const QImage& image) {
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) area |= QRect(x, y, 1, 1);
  return area;
}

void sendMouse(QWidget& widget, QEvent::Type type, QPointF at) {
  QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

TEST(PrimaryButtonStyleTest, ShowsAt95PercentAboutItsCentreWhileHeldAndFullSizeOnRelease) {
  foundation::ManualClock clock;
  auto presses = std::make_shared<int>(0);
  // A 200 × 100 label, padded by 5: a 210 × 110 button in the middle of the window.
  ui::HostingWidget widget(ui::Button([presses] { ++*presses; }, ui::Element(ui::Color::clear).frame(ui::FixedFrame{200, 100}))
                               .buttonStyle(PrimaryButtonStyle()));
  widget.resize(400, 300);
  widget.show();
  clock.runUntilIdle();
  const QPointF centre(200, 150);

  const QImage released = widget.renderToImage(1);
  EXPECT_EQ(paintedArea(released), QRect(95, 95, 210, 110));
  const QColor tint = released.pixelColor(200, 150);
  EXPECT_NEAR(tint.red(), 204, 1) << "blue at 0.2 over white";
  EXPECT_NEAR(tint.green(), 228, 1);
  EXPECT_EQ(tint.blue(), 255);
  EXPECT_EQ(released.pixelColor(96, 96), QColor(Qt::white)) << "rounded corner";

  sendMouse(widget, QEvent::MouseButtonPress, centre);
  clock.runUntilIdle();
  const QRect pressed = paintedArea(widget.renderToImage(1));
  EXPECT_NEAR(pressed.width(), 0.95 * 210, 1.5);
  EXPECT_NEAR(pressed.height(), 0.95 * 110, 1.5);
  EXPECT_NEAR(QRectF(pressed).center().x(), centre.x(), 1);
  EXPECT_NEAR(QRectF(pressed).center().y(), centre.y(), 1);

  sendMouse(widget, QEvent::MouseButtonRelease, centre);
  clock.runUntilIdle();
  EXPECT_EQ(paintedArea(widget.renderToImage(1)), QRect(95, 95, 210, 110));
  EXPECT_EQ(*presses, 1);
}

} // namespace
