#pragma once

#include <QString>
#include <QUrl>

// How the browser reads an address given as text: an absolute path or "~" is a local file,
// "scheme://..." and the schemes without a host keep their scheme, anything else is an address
// typed without one. Window-free, so that what a run lets through is judged by the same rules
// the browser then applies.
QUrl BrowserAddressUrl(const QString& address);
