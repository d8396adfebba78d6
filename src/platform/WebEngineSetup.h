#pragma once

#include <QByteArray>

// Prepares the process for the browser engine; must run before the QApplication is created.
namespace WebEngineSetup
{
// Adds the engine switches the program needs to QTWEBENGINE_CHROMIUM_FLAGS (keeping the ones
// already there) and shares OpenGL contexts between windows, as Qt WebEngine requires.
void prepare();
// The switches prepare() sets, from the ones already set; running as root adds "--no-sandbox"
// because the engine's sandbox refuses to start as root.
QByteArray chromiumFlags(const QByteArray& existing, bool runningAsRoot);
} // namespace WebEngineSetup
