#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The splash window shown while the program starts: picture, version, the current step and a
// progress gauge.
class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    TSplashForm();

    void FormCreate();
    void setProgress(int position);
    void setStep(const QString& text);

    QLabel* Wersja() const { return m_wersja; }
    QLabel* RegLabel() const { return m_regLabel; }
    QProgressBar* Gauge() const { return m_gauge; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_wersja;
    QLabel* m_regLabel;
    QProgressBar* m_gauge;
};
