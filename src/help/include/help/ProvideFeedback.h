#pragma once
// The feedback card of the Home tab: a "Provide Feedback" button that opens
// the feedback sheet. The sheet shows the feedback form under a small header
// or, once the form is delivered, a thank-you state. The host owns whether the
// sheet shows; the card owns which state it shows, seeded once from
// `showFeedbackForm`.

#include "ui/Views.h"

struct ProvideFeedback {
  ui::Binding<bool> showProvideFeedback;
  ui::State<bool> showFeedbackForm{true};

  ui::Element body() const;

private:
  ui::Element sheet() const;
  ui::Element formState() const;
  ui::Element thankYouState() const;
};
