#pragma once

#include "websets/SiteListEditor.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class RowListModel;
class RowListView;

// The site list dialog of the organizer: in mode "new" and "modify" the user ticks the sites of a
// set and names it; in mode "sites" the user only manages the sites. Site changes go into the
// organizer's full site list at once and enable its Apply.
class TSetActionFrm : public QDialog
{
    Q_OBJECT
public:
    // applyChanged is called by every site change (the organizer enables its Apply).
    TSetActionFrm(QWidget* owner, std::function<void()> applyChanged, const QString& setName,
                  const RowList& setSites, RowList& fullSiteList, const QString& mode);
    ~TSetActionFrm() override;

    SiteListEditor& editor() { return *m_editor; }
    RowListView* List() const { return m_list; }
    QLabel* Label1() const { return m_label1; }
    QLineEdit* Edit1() const { return m_edit1; }
    QPushButton* NewB() const { return m_newB; }
    QPushButton* ModifyB() const { return m_modifyB; }
    QPushButton* DeleteB() const { return m_deleteB; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }

    void NewBClick();
    void ModifyBClick();
    void DeleteBClick();
    void ListChange();

private:
    std::unique_ptr<SiteListEditor> m_editor;
    RowListModel* m_model;
    RowListView* m_list;
    QWidget* m_nameRow;
    QLabel* m_label1;
    QLineEdit* m_edit1;
    QPushButton* m_newB;
    QPushButton* m_modifyB;
    QPushButton* m_deleteB;
    QPushButton* m_bitBtn3;
    QPushButton* m_bitBtn2;
};
