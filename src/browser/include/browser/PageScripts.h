#pragma once
// The scripts the browser runs in its pages after every load and zoom change.

#include <QString>

// Scales the page's root element by `scale` from its top-left corner and
// widens and heightens it to 100 / scale percent, so the scaled page still
// fills the view; the earlier zoom is cleared first.
QString zoomScript(double scale);

// True unless the page looks blank: no body, no child elements, a body or
// window under 300 pixels, nothing visible, no text.
extern const QString pageCheckScript;
