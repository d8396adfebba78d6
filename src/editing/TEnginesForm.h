#pragma once

#include "editing/EnginePicker.h"

#include <QDialog>
#include <functional>

class EngineWorkList;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The list of every engine row of the organizer's working list: the engine manager ("sites") or
// the picker of a category's engines ("addsubcat", "modifycat"). Shows and forwards to
// EnginePicker.
class TEnginesForm : public QDialog
{
    Q_OBJECT
public:
    // applyB: enables the organizer's Apply button; categoryName, categoryProfile: the selected
    // category, whose own engines ModifyCat ticks.
    TEnginesForm(QWidget* owner, std::function<void()> applyB, const QString& categoryName,
                 const QString& categoryProfile, EngineWorkList& working, EnginePicker::Mode mode);

    EnginePicker& picker() { return m_picker; }
    QWidget* Panel5() const { return m_panel5; }
    QLineEdit* Edit1() const { return m_edit1; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* NewB() const { return m_newB; }
    QPushButton* ModifyB() const { return m_modifyB; }
    QPushButton* DeleteB() const { return m_deleteB; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }

    void ListChange();
    void NewBClick();
    void ModifyBClick();
    void DeleteBClick();

private:
    // Fills List from the picker's rows and selects the row at index (none for -1).
    void fillList(int selected);
    int selectedIndex() const;
    void guarded(const std::function<void()>& handler);

    EnginePicker m_picker;
    QWidget* m_panel5;
    QLineEdit* m_edit1;
    QTreeWidget* m_list;
    QPushButton* m_newB;
    QPushButton* m_modifyB;
    QPushButton* m_deleteB;
    QPushButton* m_bitBtn3;
    QPushButton* m_bitBtn2;
    bool m_filling = false;
};
