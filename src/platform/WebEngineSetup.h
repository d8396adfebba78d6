#pragma once

#include <QByteArray>

// Prepares the process for the browser engine; must run before the QApplication is created.
namespace WebEngineSetup
{
// Adds the engine switches the program needs to QTWEBENGINE_CHROMIUM_FLAGS (keeping the ones
// already there) and shares OpenGL contexts between windows, as Qt WebEngine requires.
void prepare();
// Pages of all slots share this many renderer processes unless sites are isolated. Thirty
// result pages in thirty processes cost far more memory than the isolation is worth to most
// users; the setting "SiteIsolation" = "true" gives every site its own process again.
inline constexpr int SharedRendererProcesses = 2;
// The switches prepare() sets, from the ones already set; running as root adds "--no-sandbox"
// because the engine's sandbox refuses to start as root. A renderer limit already given is kept.
QByteArray chromiumFlags(const QByteArray& existing, bool runningAsRoot, bool isolateSites = false);
} // namespace WebEngineSetup
