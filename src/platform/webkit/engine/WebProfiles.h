#pragma once
// The two WebEngine profiles behind the web views, desktop and phone, since
// the engine keeps the user agent per profile rather than per view.

#include <QString>

class QWebEngineProfile;

namespace webkit::WebProfiles {

// Whether an agent names a mobile device (and so belongs to the phone profile).
bool isMobileAgent(const QString& userAgent);
// Where the profiles keep their storage (<storageFolder>/<name>) and their
// HTTP cache (<cacheFolder>/<name>); the first call holds for the process.
void useFolders(const QString& storageFolder, const QString& cacheFolder);
// The profile for a view that uses `userAgent` (empty: the engine's own),
// carrying that agent from now on. Made on first use.
QWebEngineProfile& forAgent(const QString& userAgent);
// The profile a view starts with, before any agent is set.
QWebEngineProfile& initial();

} // namespace webkit::WebProfiles
