#pragma once

#include <QByteArray>

// Prepares the process for the browser engine; must run before the QApplication is created.
namespace WebEngineSetup
{
// Adds the engine switches the program needs to QTWEBENGINE_CHROMIUM_FLAGS (keeping the ones
// already there) and shares OpenGL contexts between windows, as Qt WebEngine requires.
// isolateSites gives every site a renderer process of its own (see chromiumFlags).
void prepare(bool isolateSites = false);
// Once the application object exists and before the first browser view: where OpenGL is only
// emulated on the processor, the views are drawn without it. Emulated, every repaint of the main
// window (a tab caption, the status bar) goes through the emulator at full size, and the browser
// engine's own work waits for it: several hundred milliseconds of a search under Xvfb. A choice
// given in QT_QUICK_BACKEND or QSG_RHI_BACKEND is left alone.
void chooseDrawing();
// True for the OpenGL renderer names of the processor-only drivers (llvmpipe, softpipe, the
// classic software rasterizer), and for an empty name: no OpenGL at all.
bool isSoftwareRenderer(const QByteArray& rendererName);
// Pages of all slots share this many renderer processes unless sites are isolated. Thirty
// result pages in thirty processes cost far more memory than the isolation is worth to most
// users; the setting "SiteIsolation" = "true" gives every site its own process again.
inline constexpr int SharedRendererProcesses = 2;
// The switches prepare() sets, from the ones already set; running as root adds "--no-sandbox"
// because the engine's sandbox refuses to start as root. A renderer limit already given is kept.
QByteArray chromiumFlags(const QByteArray& existing, bool runningAsRoot, bool isolateSites = false);
} // namespace WebEngineSetup
