/*
 * Builds a small dialog with two line edits, one for a site's name and one for its address,
 * already filled with starting text. Ok accepts and Cancel rejects. Callers set the title and
 * texts and read the edits after exec.
 */
#include "websets/TSiteForm.h"
#include "platform/DialogKeys.h"

#include "editing/EntryTextValidator.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSiteForm::TSiteForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SiteForm"));
    setWindowTitle(QStringLiteral("Site"));
    // New sites start with a placeholder name that callers replace when modifying.
    m_edit1 = new QLineEdit(QStringLiteral("NewSite"), this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setAccessibleName(QStringLiteral("Name"));
    // The address starts with a scheme, so a new entry already begins as a web address.
    m_edit2 = new QLineEdit(QStringLiteral("http://"), this);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_edit2->setAccessibleName(QStringLiteral("URL"));
    m_edit2->setMinimumWidth(320);
    EntryTextValidator::attachTo(m_edit1);
    // Both fields get the entry validator, like the set name in TSetActionFrm.
    EntryTextValidator::attachTo(m_edit2);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), m_edit1);
    form->addRow(QStringLiteral("URL"), m_edit2);

    m_bitBtn3 = new QPushButton(QStringLiteral("&Ok"), this);
    m_bitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Ok is the default button, so Enter accepts the form.
    m_bitBtn3->setDefault(true);
    m_bitBtn2 = new QPushButton(QStringLiteral("&Cancel"), this);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(m_bitBtn3, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_bitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_bitBtn3);
    buttons->addWidget(m_bitBtn2);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);
    // The size is fixed to what the two rows and buttons need.
    setFixedSize(sizeHint());
    DialogKeys::apply(this, m_bitBtn3);
}
