#pragma once

#include <QList>
#include <QRect>
#include <QTabBar>

// A tab bar whose tabs wrap onto as many rows as they need, so that every tab stays in view
// without scroll arrows. The tabs keep their order, left to right and row by row; the bar asks
// for the height of its rows at the width of the tab widget it heads.
//
// QTabBar places its tabs in one row and its tabRect() and tabAt() answer for that row; this bar
// draws, hit-tests and shows tool tips by its own rows instead, so callers use rowTabRect() and
// rowTabAt().
class WrappingTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit WrappingTabBar(QWidget* parent = nullptr);

    // The rectangle of the tab at index in the bar's coordinates; empty for a hidden tab.
    QRect rowTabRect(int index) const;
    // The visible tab under a point in the bar's coordinates, or -1.
    int rowTabAt(const QPoint& pos) const;
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void tabLayoutChange() override;

private:
    // The width the rows are laid out for: the tab widget's, else the bar's own.
    int rowWidth() const;
    // Places the tabs in rows for the width; returns the rectangles by index and the height.
    QList<QRect> layoutRows(int width, int* height, int* rows) const;
    void placeTabButtons();
};
