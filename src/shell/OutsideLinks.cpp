/*
 * Turns the maker's page and comment address into URLs and hands them to DesktopOpener. When
 * opening fails, its callback shows the address in a message box that does not wait for an answer.
 */
#include "shell/OutsideLinks.h"

#include "platform/DesktopOpener.h"
#include "platform/MessageBoxes.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace OutsideLinks
{

void openMakerPage(QWidget* parent)
{
    open(parent, QUrl(QString::fromLatin1(MakerPage)));
}

void openCommentsMail(QWidget* parent)
{
    open(parent, QUrl(QStringLiteral("mailto:") + QString::fromLatin1(CommentsAddress)));
}

void open(QWidget* parent, const QUrl& address)
{
    // The answer may come after the window that asked has closed (the about box).
    QPointer<QWidget> asker(parent);
    // The QPointer becomes null if the asking widget is destroyed, and then the message box gets
    // no parent.
    DesktopOpener::open(address, [asker, address] {
        MessageBoxes::showAddressWithoutWaiting(asker ? asker->window() : nullptr,
                                                QString::fromLatin1(NotOpened),
                                                address.toDisplayString());
    });
}

} // namespace OutsideLinks
