#pragma once

#include <QLabel>

// The engine editor's example search address. An address has no spaces to wrap at, so the line
// wraps at any character: a long address makes the dialog taller, never wider than the screen.
class ExampleLine : public QLabel
{
    Q_OBJECT
public:
    explicit ExampleLine(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int WrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    // The room the text has inside the label's margins at a given width.
    int textWidth(int width) const;
    int frameHeight() const;
};
