#pragma once
// A read-only page at a fixed address in a CustomWKWebView, loaded with a
// time-out of 60 seconds when the view is made. A redraw that finds the view
// on another address (a link followed, a redirect) loads `url` again.

#include "ui/Views.h"

#include <QUrl>

struct WebViewHelp {
  QUrl url;

  ui::Element body() const;
};
