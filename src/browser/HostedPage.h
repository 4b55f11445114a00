#pragma once
// The page views' shared form: a CustomWKWebView made at mount, loading `url`
// with a time-out of 60 seconds, and loading it again whenever a redraw finds
// the view on another address. `created` receives the new view. A page's
// window.close() dismisses the presentation the page is shown in.

#include "browser/CustomWKWebView.h"

#include "ui/Views.h"

#include <QUrl>

#include <functional>

ui::Element hostedPage(const QUrl& url, std::function<void(webkit::WKWebView*)> created = {});
