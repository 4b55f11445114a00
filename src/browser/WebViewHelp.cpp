#include "browser/WebViewHelp.h"

#include "HostedPage.h"

ui::Element WebViewHelp::body() const { return hostedPage(url); }
