/*
 * Builds the window's central widget: a vertical splitter with the categories pane and result
 * pages on top and the status memo panel below. It then hands the status bar and that panel to
 * StatusDisplay. The returned MainArea holds pointers to the widgets the window works with. Qt
 * parenting makes every widget belong to the window, so the struct only points at them.
 */
#include "app/MainArea.h"

#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "browser/WebBrowser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

MainArea MainArea::build(QMainWindow& window, RunAccounting& accounting)
{
    MainArea area;
    auto* central = new QWidget(&window);
    auto* outer = new QVBoxLayout(central);
    // No margins, so the splitter reaches the edges of the central widget.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* splitter1 = new QSplitter(Qt::Vertical, central);
    splitter1->setObjectName(QStringLiteral("Splitter1"));
    outer->addWidget(splitter1);

    // While the page area is hidden, a splitter takes the left pane's width limit as its own and
    // hands it on to the splitter around it; a plain holder stops it there, so the status memo
    // below keeps the window's width.
    auto* paneHolder = new QWidget(splitter1);
    auto* holderLayout = new QHBoxLayout(paneHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    // Built inside the holder rather than directly in splitter1, for the width reason given above.
    auto* middle = new QSplitter(Qt::Horizontal, paneHolder);
    holderLayout->addWidget(middle, 1);
    // The stretch takes only what the splitter cannot, keeping the pane on the left.
    holderLayout->addStretch(0);
    middle->setObjectName(QStringLiteral("PaneSplitter"));
    area.PanelWWWLeft = new QWidget(middle);
    area.PanelWWWLeft->setObjectName(QStringLiteral("PanelWWWLeft"));
    // However the splitter handle is dragged, the pane stays between 105 and 300 pixels wide.
    area.PanelWWWLeft->setMinimumWidth(105);
    area.PanelWWWLeft->setMaximumWidth(300);
    auto* left = new QVBoxLayout(area.PanelWWWLeft);
    left->setContentsMargins(2, 2, 2, 2);
    auto* heading = new QLabel(QStringLiteral("Search engines"), area.PanelWWWLeft);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    left->addWidget(heading);
    area.Sites = new QTreeWidget(area.PanelWWWLeft);
    area.Sites->setObjectName(QStringLiteral("Sites"));
    area.Sites->setAccessibleName(QStringLiteral("Search engines"));
    heading->setBuddy(area.Sites);
    area.Sites->setHeaderHidden(true);
    left->addWidget(area.Sites, 1);
    area.PanelStatus = new QLabel(QStringLiteral("Loading..."), area.PanelWWWLeft);
    area.PanelStatus->setObjectName(QStringLiteral("PanelStatus"));
    area.PanelStatus->setFrameShape(QFrame::Panel);
    area.PanelStatus->setFrameShadow(QFrame::Sunken);
    left->addWidget(area.PanelStatus);
    // The counter pings go through a browser nobody sees.
    area.HITS = new WebBrowser(area.PanelWWWLeft);
    area.HITS->setObjectName(QStringLiteral("HITS"));
    // Zero size and hidden, so it takes no room in the pane.
    area.HITS->setFixedSize(0, 0);
    area.HITS->hide();

    area.PageControl1 = new SlotPool(accounting, middle);
    area.PageControl1->setObjectName(QStringLiteral("PageControl1"));
    area.PageControl1->setAccessibleName(QStringLiteral("Result pages"));
    // The pane and page area are already children of middle. These calls fix their order: the pane
    // at index 0 and the pages at index 1, which the index-based calls below rely on.
    middle->addWidget(area.PanelWWWLeft);
    middle->addWidget(area.PageControl1);
    // Only index 1 stretches, so when the window widens the result pages take the extra width.
    middle->setStretchFactor(1, 1);
    // The splitter scales these widths to its real width, and the pane's 105..300 limits still
    // apply.
    middle->setSizes({146, 600});
    // The pane cannot be dragged shut, but the page area can.
    middle->setCollapsible(0, false);

    auto* statsPanel = new QWidget(splitter1);
    statsPanel->setObjectName(QStringLiteral("StatsPanel"));
    statsPanel->setMinimumHeight(25);
    splitter1->addWidget(paneHolder);
    splitter1->addWidget(statsPanel);
    splitter1->setStretchFactor(0, 1);
    // Starting heights in the ratio 330:60, with only the top part taking extra height.
    splitter1->setSizes({330, 60});
    // The stats panel cannot be collapsed, so the status memo never disappears entirely.
    splitter1->setCollapsible(1, false);
    window.setCentralWidget(central);

    // StatusDisplay gets the status bar and the panel. Its memo widget is only placed in the
    // panel's layout afterwards, so the layout is made after it exists.
    area.status = new StatusDisplay(window.statusBar(), statsPanel);
    auto* stats = new QVBoxLayout(statsPanel);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->addWidget(area.status->StatusMemo());
    window.statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Returned by value; only pointers are copied.
    return area;
}
