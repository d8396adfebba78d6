/*
 * Builds the dialog for one engine: a form with three labelled edits for the name and the address
 * before and after the query, a live example line, and Ok/Cancel. Both address edits feed
 * Edit2Change, which rebuilds the example through UrlTemplate::example. Once the dialog is shown,
 * Edit2Change also makes the dialog taller when the example needs more height. showPlacement adds
 * profile and category fields on request. accept then requires both of those and asks before
 * keeping an address that has no query place, unless setQueryInForm(true) was called.
 */
#include "editing/TEngForm.h"
#include "platform/DialogKeys.h"

#include "editing/EntryTextValidator.h"
#include "editing/ExampleLine.h"
#include "editing/UrlTemplate.h"
#include "platform/MessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The caption becomes the edit's buddy and its accessible name, so both the label and assistive
// tools point at the same field. The row is appended, so rows appear in call order.
QLineEdit* labelledEdit(QFormLayout* form, const QString& label, const QString& text,
                        const char* objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    EntryTextValidator::attachTo(edit);
    edit->setAccessibleName(label);
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(edit);
    form->addRow(caption, edit);
    return edit;
}

} // namespace

TEngForm::TEngForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EngForm"));
    setWindowTitle(QStringLiteral("Engine Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_form = form;
    layout->addLayout(form);
    m_edit1 = labelledEdit(form, QStringLiteral("Engine name"), QStringLiteral("NewSearchEngine"),
                           "Edit1", this);
    // The address parts are long; each edit scrolls its text sideways.
    m_edit2 =
        labelledEdit(form, QStringLiteral("URL before query"),
                     QStringLiteral("http://www.example.com/search.cgi?query="), "Edit2", this);
    m_edit3 = labelledEdit(form, QStringLiteral("URL after query"),
                           QStringLiteral("&maxhits=100&simple=1"), "Edit3", this);
    // Only the first address edit is given a least width.
    m_edit2->setMinimumWidth(360);

    auto* label4 = new QLabel(QStringLiteral("Example result:"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(label4);
    m_label5 = new ExampleLine(this);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setAccessibleName(QStringLiteral("Example result:"));
    layout->addWidget(m_label5);

    auto* buttons = new QDialogButtonBox(this);
    m_bitBtn3 = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    m_bitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    m_bitBtn3->setDefault(true);
    m_bitBtn2 = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_edit2, &QLineEdit::textChanged, this, &TEngForm::Edit2Change);
    connect(m_edit3, &QLineEdit::textChanged, this, &TEngForm::Edit2Change);
    // Called once here so the example shows the default parts before any typing; the dialog is not
    // visible yet, so only the text is set.
    Edit2Change();
    DialogKeys::apply(this, m_bitBtn3);
}

void TEngForm::showPlacement(const QStringList& profiles, const QString& profile,
                             const QString& category)
{
    // A second call changes nothing: the fields exist once, and the profiles, profile and category
    // passed in later are ignored.
    if (m_profileBox)
        return;
    m_profileBox = new QComboBox(this);
    m_profileBox->setObjectName(QStringLiteral("ProfileBox"));
    // Editable so that a profile not yet in the list can be typed.
    m_profileBox->setEditable(true);
    m_profileBox->addItems(profiles);
    m_profileBox->setCurrentText(profile);
    m_profileBox->setAccessibleName(QStringLiteral("Profile"));
    EntryTextValidator::attachTo(m_profileBox->lineEdit());
    auto* profileLabel = new QLabel(QStringLiteral("&Profile"), this);
    profileLabel->setBuddy(m_profileBox);
    m_form->addRow(profileLabel, m_profileBox);
    m_categoryEdit =
        labelledEdit(m_form, QStringLiteral("Category"), category, "CategoryEdit", this);
}

void TEngForm::accept()
{
    // m_profileBox is non-null only after showPlacement, which creates m_categoryEdit too. Blank
    // or all-space text counts as missing, and returning here keeps the dialog open.
    if (m_profileBox && (m_profileBox->currentText().trimmed().isEmpty() ||
                         m_categoryEdit->text().trimmed().isEmpty())) {
        MessageBoxes::showInformation(this,
                                      QStringLiteral("The engine needs a profile and a category."));
        return;
    }
    // Skipped for POST engines. For others, the confirmation appears only when neither part has a
    // query place; answering No keeps the dialog open for editing.
    if (!m_queryInForm && !UrlTemplate::hasQueryPlace(m_edit2->text(), m_edit3->text()) &&
        !MessageBoxes::confirm(this, QStringLiteral("Confirm Engine Address"),
                               UrlTemplate::noQueryPlaceMessage() +
                                   QStringLiteral("\n\nKeep this address anyway?")))
        return;
    QDialog::accept();
}

void TEngForm::Edit2Change()
{
    m_label5->setText(UrlTemplate::example(m_edit2->text(), m_edit3->text()));
    if (!isVisible())
        return;
    // A dialog that is shown does not grow by itself for a line that wraps once more.
    layout()->activate();
    // Measured after activate so the new example text counts. The dialog only grows, up to the
    // screen's free height: for example, needed 900 on a 700-pixel area gives 700.
    const int needed = heightForWidth(width());
    if (needed > height()) {
        const QRect screen = this->screen()->availableGeometry();
        resize(width(), std::min(needed, screen.height()));
    }
}
