// The mail view hands its mail to the desktop's mail handler as a mailto:
// address and closes its presentation at once.
#include "help/MailView.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include "URLRecorder.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct Composer {
  MailView mail;
  State<bool> composing{false};
  Element body() const {
    const State<bool> shown = composing;
    const MailView view = mail;
    return Button("Write", [shown] { shown.set(true); }).sheet(composing.binding(), [view] {
      return Element(view);
    });
  }
};

} // namespace

TEST(MailView, HandsItsMailToTheDesktopPercentEncodedAndCloses) {
  foundation::ManualClock clock;
  testsupport::URLRecorder desktop;
  QDesktopServices::setUrlHandler("mailto", &desktop, "handle");
  TestHost host(Composer{{.subject = "Bug & idea?",
                          .recipients = {"help@orvel.example", "a b@orvel.example"},
                          .bccRecipients = {"log@orvel.example"},
                          .messageBody = "Line one\nq=1&r=2?\n100% sure"}});
  host.tap("Write");
  clock.runUntilIdle();
  host.settle();
  EXPECT_TRUE(host.presentations().empty()) << "dismissed at once";
  ASSERT_EQ(desktop.opened.size(), 1);
  EXPECT_EQ(desktop.opened.front().toEncoded(),
            "mailto:help@orvel.example,a%20b@orvel.example?subject=Bug%20%26%20idea%3F&bcc=log@orvel.example"
            "&body=Line%20one%0D%0Aq%3D1%26r%3D2%3F%0D%0A100%25%20sure");
  QDesktopServices::unsetUrlHandler("mailto");
}
