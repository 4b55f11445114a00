/*
 * Builds location errors that carry the enumerator's value as their number, so denied becomes 1.
 */
#include "location/Location.h"

namespace location {

foundation::Error locationError(ErrorCode code, const QString& message) {
  return {QStringLiteral("kCLErrorDomain"), static_cast<int>(code), message};
}

} // namespace location
