#pragma once

class QUrl;
class QWidget;

// The maker's addresses, the one place that holds them, and the commands that hand them to the
// desktop.
namespace OutsideLinks
{
// The maker's web page: updates, the about box's link, the organizer's "Check for updates".
inline constexpr char MakerPage[] = "https://tavrilon.example.org/";
// The maker's address for comments, opened as a "mailto:" address.
inline constexpr char CommentsAddress[] = "comments@tavrilon.example.org";
// What the user is told when the desktop cannot open an address; the address follows it.
inline constexpr char NotOpened[] =
    "No program of the desktop could open this address. You can copy it from here:";

// Each opens its address with the desktop's program for it. When the desktop has no program for
// it, or its program fails, the user is told so, with the address to copy.
void openMakerPage(QWidget* parent);
void openCommentsMail(QWidget* parent);
void open(QWidget* parent, const QUrl& address);
} // namespace OutsideLinks
