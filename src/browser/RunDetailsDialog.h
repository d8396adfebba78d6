#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class RunAccounting;
class RunDetails;

// "Run Details": every page of the last run with its times, result and HTTP status, and how its
// engine fared in the last searches, in a list sortable on each column. From there an engine can
// be switched off for searching, or its page brought forward.
class RunDetailsDialog : public QDialog
{
    Q_OBJECT
public:
    struct Actions {
        // Switches the engine off in the current profile; false when it was off already.
        std::function<bool(const QString& engine)> disableEngine;
        // Brings the slot's page forward.
        std::function<void(int slot)> openPage;
    };

    RunDetailsDialog(const RunDetails& details, const QString& figuresFile, Actions actions,
                     QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    QPushButton* disableButton() const { return m_disable; }
    QPushButton* openButton() const { return m_open; }

    enum Column {
        EngineColumn,
        ResultColumn,
        StatusColumn,
        FirstByteColumn,
        LoadedColumn,
        RecentColumn,
        MedianColumn,
        ColumnCount
    };

private:
    void fill(const RunDetails& details, const QString& figuresFile);
    void selectionChanged();
    void disableSelected();
    void openSelected();

    Actions m_actions;
    QTreeWidget* m_list;
    QLabel* m_note;
    QPushButton* m_disable;
    QPushButton* m_open;
};
