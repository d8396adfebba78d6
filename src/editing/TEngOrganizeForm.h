#pragma once

#include "editing/EngineOrganizer.h"

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDM;

// "Organize Search Engines...": the profiles and categories of the catalogue as a tree with check
// marks and in-place renaming, the selected category's engines, and the buttons that open the
// engine manager and apply the changes. Shows and forwards to EngineOrganizer.
class TEngOrganizeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEngOrganizeForm(TDM& dm, QWidget* parent = nullptr);

    EngineOrganizer& organizer() { return m_organizer; }
    // Where the dialog tells that Apply read engines.dat again for another program's change
    // (the main window's status memo).
    void setStatusMemo(std::function<void(const QString&)> memo) { m_statusMemo = std::move(memo); }
    QTreeWidget* Sites() const { return m_sites; }
    QTreeWidget* TempList() const { return m_tempList; }
    QPushButton* ApplyB() const { return m_applyB; }
    QPushButton* FlatButton6() const { return m_flatButton6; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }
    QMenu* PopupMenu1() const { return m_popupMenu1; }
    QAction* AddCat() const { return m_addCat; }
    QAction* AddSubcat() const { return m_addSubcat; }
    QAction* Modify() const { return m_modify; }
    QAction* Delete() const { return m_delete; }
    QAction* Export() const { return m_export; }

    // Loads the catalogue; a failing load shows its message and leaves the tree empty.
    void FormCreate();
    void SitesChange();
    void SitesChecked(QTreeWidgetItem* node);
    void SitesEdited(QTreeWidgetItem* node, const QString& oldText, const QString& newText);
    void PopupMenu1Popup();
    void AddCatClick();
    void AddSubcatClick();
    void ModifyClick();
    void DeleteClick();
    // "Export As OpenSearch Files...": the selected profile or category, one file per engine.
    void exportClick();
    void ApplyBClick();
    void FlatButton6Click();
    // "&Ok": applies what is pending, then closes; a failed Apply keeps the dialog open.
    void BitBtn3Click();

private:
    void buildControls();
    void buildPopup();
    // Fills the tree with the nodes, selecting the node of the texts given where it still is.
    void showNodes(const QList<EngineOrganizer::ProfileNode>& profiles,
                   const QStringList& selected = {});
    // After an Apply that took in another program's changes: the tree shows them.
    void outsideChangeTaken();
    QTreeWidgetItem* selectedNode() const;
    QTreeWidgetItem* newNode(const QString& text, bool category, bool checked);
    // Puts a node among its siblings in text order.
    void placeNode(QTreeWidgetItem* parent, QTreeWidgetItem* node);
    void nodeChanged(QTreeWidgetItem* node);
    void fillTempList(const QList<EngineWorkList::Row>& rows);
    void enableApply();
    void syncApply();
    void guarded(const std::function<void()>& handler);

    EngineOrganizer m_organizer;
    QTreeWidget* m_sites = nullptr;
    QTreeWidget* m_tempList = nullptr;
    QPushButton* m_applyB = nullptr;
    QPushButton* m_flatButton6 = nullptr;
    QPushButton* m_bitBtn3 = nullptr;
    QPushButton* m_bitBtn2 = nullptr;
    QCheckBox* m_flatCheckBox1 = nullptr;
    QCheckBox* m_flatCheckBox2 = nullptr;
    QMenu* m_popupMenu1 = nullptr;
    QAction* m_addCat = nullptr;
    QAction* m_addSubcat = nullptr;
    QAction* m_n2 = nullptr;
    QAction* m_modify = nullptr;
    QAction* m_export = nullptr;
    QAction* m_delete = nullptr;
    // True while the program itself fills or changes the tree.
    bool m_building = false;
    std::function<void(const QString&)> m_statusMemo;
};
