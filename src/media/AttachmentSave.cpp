#include "media/AttachmentSave.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "store/AuthorizationManager.h"

using foundation::logLine;

void saveEntryWithReferences(DiaryEntry entry, const QString& editingText, const QString& references,
                             std::function<void(const foundation::Result<DiaryEntry>&)> done) {
  entry.text = editingText + u'\n' + references;
  AuthorizationManager::shared()->saveEntry(
      entry, [done = std::move(done)](foundation::Result<DiaryEntry> result) {
        // A refusal can answer before saveEntry returns; the strips always hear later.
        foundation::MainQueue::async([done, result = std::move(result)] {
          if (result)
            logLine("Updated entry: ", foundation::Private(entryDescription(result.value())));
          else
            logLine("Error saving entry: ", result.error().localizedDescription());
          done(result);
        });
      });
}
