/*
 * Shows a fixed-size dialog that asks for a file path, either typed into File or chosen in a file
 * picker opened by the "..." button. Ok ends the dialog with accept and Cancel with reject, and
 * the caller reads File afterwards. On every show the dialog centres itself on its screen and puts
 * the focus in the path field.
 */
#include "browser/TFileForm.h"
#include "platform/DialogKeys.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TFileForm::TFileForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FileForm"));
    setWindowTitle(QStringLiteral("Select File To Open"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(347, 115);

    auto* label = new QLabel(QStringLiteral("Open File:"), this);
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("File"));
    label->setBuddy(m_file);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("FlatSpeedButton1"));
    m_browse->setText(QStringLiteral("..."));
    // "..." says nothing when read out.
    m_browse->setAccessibleName(QStringLiteral("Choose a file"));
    m_browse->setToolTip(QStringLiteral("Choose a file"));
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // With Ok as the default and Cancel not auto-default, Enter in File presses Ok rather than
    // Cancel.
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(m_browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(fileRow);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browse, &QToolButton::clicked, this, &TFileForm::FlatSpeedButton1Click);
    DialogKeys::apply(this, m_ok);
}

void TFileForm::FlatSpeedButton1Click()
{
    // A new picker is built on the stack for each click, and exec blocks until it closes.
    QFileDialog openDialog1(this, QStringLiteral("Select File To Open"));
    openDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    openDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    openDialog1.setFileMode(QFileDialog::ExistingFile);
    openDialog1.setDefaultSuffix(QStringLiteral("htm"));
    openDialog1.setNameFilters(
        {QStringLiteral("Html Documents (*.html)"), QStringLiteral("Htm Documents (*.htm)"),
         QStringLiteral("Text Documents (*.txt)"), QStringLiteral("All Files (*)")});
    // Cancelling the picker leaves whatever was typed in File unchanged.
    if (openDialog1.exec() != QDialog::Accepted)
        return;
    const QStringList picked = openDialog1.selectedFiles();
    // ExistingFile allows only one existing file, so only the first path matters; an empty list
    // changes nothing.
    if (!picked.isEmpty())
        m_file->setText(picked.first());
}

void TFileForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog's own centre is subtracted from the available area's: a 347 by 115 dialog has
    // centre (173, 57), so on a 1920 by 1040 area it moves to (787, 463). With no known screen it
    // stays where it is.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Focus returns to File on every show, not only on the first.
    m_file->setFocus();
}
