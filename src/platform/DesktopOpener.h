#pragma once

#include <QUrl>
#include <functional>

// Hands an address to the desktop's program for it (browser, mail program). The desktop's own
// opener, xdg-open, is run so that its answer can be seen: a desktop with no browser, or one that
// fails, makes failed run (later, on the user-interface thread). Without xdg-open, Qt's own way
// to the desktop is used, and only its failure to start anything can be seen.
namespace DesktopOpener
{
void open(const QUrl& address, std::function<void()> failed);
// Replaces the desktop with handler(address), which says whether the address was opened (an
// empty function restores the desktop). For tests, which must not start the machine's browser.
void setHandler(std::function<bool(const QUrl&)> handler);
} // namespace DesktopOpener
