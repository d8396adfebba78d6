/*
 * Builds a fixed-size, one-line input dialog; the caller sets its caption, label and starting text
 * through the accessors. Ok accepts and Cancel rejects. Return in Edit1 clicks Ok. Each time it is
 * shown, the dialog centres itself on its screen and puts the focus in Edit1.
 */
#include "browser/TWForm.h"
#include "platform/DialogKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TWForm::TWForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(320, 116);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    // The buddy lets a mnemonic in the label text, which the caller sets, move the focus to Edit1.
    m_label1->setBuddy(m_edit1);
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label1);
    layout->addWidget(m_edit1);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_edit1, &QLineEdit::returnPressed, this, &TWForm::Edit1KeyDown);
    // Enter in Edit1 presses "&Ok" once (Edit1KeyDown): the dialog is gone before its default
    // button could be pressed as well.
    DialogKeys::apply(this, m_ok);
    m_edit1->setFocus();
}

void TWForm::Edit1KeyDown()
{
    // click() emits clicked, which runs accept, so Return ends the dialog exactly like a press of
    // Ok.
    m_ok->click();
}

void TWForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog moves only when a screen is known; otherwise it stays at its current place.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_edit1->setFocus();
}
