#pragma once
// A request to load an address, with the time after which an unanswered load
// is given up.

#include "foundation/Date.h"

#include <QUrl>

namespace webkit {

struct URLRequest {
  static constexpr foundation::TimeInterval defaultTimeoutInterval = 60;

  URLRequest(QUrl url, foundation::TimeInterval timeoutInterval = defaultTimeoutInterval)
      : url(std::move(url)), timeoutInterval(timeoutInterval) {}

  QUrl url;
  foundation::TimeInterval timeoutInterval;
};

} // namespace webkit
