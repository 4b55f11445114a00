#pragma once
// What an entry addition writes, run against reference lines of the test's own.

#include "appstate/EntryAddition.h"

#include <QString>

#include <memory>
#include <utility>

namespace testsupport {

// The reference lines once `addition` has written into `held`, and whether it then saved.
inline std::pair<QString, bool> written(const EntryAddition& addition, const QString& held) {
  auto references = std::make_shared<QString>(held);
  bool saved = false;
  addition.add(ui::Binding<QString>([references] { return *references; },
                                    [references](const QString& value) { *references = value; }),
               [&saved] { saved = true; });
  return {*references, saved};
}

} // namespace testsupport
