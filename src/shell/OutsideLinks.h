#pragma once

class QWidget;

// The maker's addresses, the one place that holds them, and the commands that hand them to the
// desktop.
namespace OutsideLinks
{
// The maker's web page: updates, the about box's link, the organizer's "Check for updates".
inline constexpr char MakerPage[] = "https://tavrilon.example.org/";
// The maker's address for comments, opened as a "mailto:" address.
inline constexpr char CommentsAddress[] = "comments@tavrilon.example.org";

// Each opens its address with the desktop's program for it; what the desktop does with it is not
// looked at, and a missing browser or mail program is for the desktop to report.
void openMakerPage(QWidget* parent);
void openCommentsMail(QWidget* parent);
} // namespace OutsideLinks
