#pragma once

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// "Engine Settings": one engine's name and the two parts of its URL template, with the search
// address they make shown as the user types.
class TEngForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEngForm(QWidget* parent = nullptr);

    QLineEdit* Edit1() const { return m_edit1; }
    QLineEdit* Edit2() const { return m_edit2; }
    QLineEdit* Edit3() const { return m_edit3; }
    QLabel* Label5() const { return m_label5; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }

    void Edit2Change();
    // For an engine that is not in the catalogue yet: where it goes, a profile (one of profiles
    // or a new one) and a category.
    void showPlacement(const QStringList& profiles, const QString& profile,
                       const QString& category);
    QComboBox* ProfileBox() const { return m_profileBox; }
    QLineEdit* CategoryEdit() const { return m_categoryEdit; }
    // The query goes into a form sent with POST: the address needs no place for it.
    void setQueryInForm(bool inForm) { m_queryInForm = inForm; }
    // An address with no place for the query is said so first; it is kept only after a Yes.
    void accept() override;

private:
    QFormLayout* m_form;
    QComboBox* m_profileBox = nullptr;
    QLineEdit* m_categoryEdit = nullptr;
    bool m_queryInForm = false;
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QLineEdit* m_edit3;
    QLabel* m_label5;
    QPushButton* m_bitBtn3;
    QPushButton* m_bitBtn2;
};
