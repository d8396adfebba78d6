#include "shell/OutsideLinks.h"

#include <QDesktopServices>
#include <QUrl>

namespace OutsideLinks
{

// The parent window is not needed: the desktop opens its own window.
void openMakerPage(QWidget*)
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(MakerPage)));
}

void openCommentsMail(QWidget*)
{
    QDesktopServices::openUrl(
        QUrl(QStringLiteral("mailto:") + QString::fromLatin1(CommentsAddress)));
}

} // namespace OutsideLinks
