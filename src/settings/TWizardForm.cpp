/*
 * Builds the shared frame of the wizard-like dialogs. An outer vertical layout holds a top row and
 * a bottom button row. The top row has a left panel with a picture and a large title, hidden here,
 * and a middle panel whose tab control takes the rest of the width. Ok accepts and Cancel rejects
 * the dialog directly. Subclasses add pages to PageControl1 and may add to the left panel or the
 * button row through panel1Layout and buttonRow.
 */
#include "settings/TWizardForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TWizardForm::TWizardForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    // No margins or spacing at this level, so the panels meet each other and the dialog's edges;
    // each panel's own layout keeps its default margins.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    // Stretch 1 gives the top row all the extra height, so the button row stays at its natural
    // height.
    outer->addLayout(top, 1);

    m_panel1 = new QFrame(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* left = new QVBoxLayout(m_panel1);
    m_image1 = new QLabel(m_panel1);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setAlignment(Qt::AlignCenter);
    m_label2 = new QLabel(QStringLiteral("Options"), m_panel1);
    m_label2->setObjectName(QStringLiteral("Label2"));
    QFont big = m_label2->font();
    // The title is drawn bold at 1.8 times the inherited size; for example, 9 pt becomes 16.2 pt.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    m_label2->setFont(big);
    left->addWidget(m_image1);
    left->addWidget(m_label2);
    // Hidden, the left panel takes no room, and the middle panel gets the whole row.
    m_panel1->hide();
    top->addWidget(m_panel1);

    m_panel2 = new QFrame(this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    auto* middle = new QVBoxLayout(m_panel2);
    m_pageControl1 = new QTabWidget(m_panel2);
    m_pageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl1->setAccessibleName(QStringLiteral("Options pages"));
    middle->addWidget(m_pageControl1);
    top->addWidget(m_panel2, 1);

    m_panel3 = new QFrame(this);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    auto* buttons = new QHBoxLayout(m_panel3);
    buttons->addStretch(1);
    m_bitBtn3 = new QPushButton(QStringLiteral("&Ok"), m_panel3);
    m_bitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Being the default button, Ok is the one Enter presses.
    m_bitBtn3->setDefault(true);
    m_bitBtn2 = new QPushButton(QStringLiteral("&Cancel"), m_panel3);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(m_bitBtn3);
    buttons->addWidget(m_bitBtn2);
    outer->addWidget(m_panel3);

    connect(m_bitBtn3, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_bitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

QLayout* TWizardForm::panel1Layout() const
{
    // This is the layout set on Panel1 in the constructor, so it is never null.
    return m_panel1->layout();
}

QLayout* TWizardForm::buttonRow() const
{
    // This is the layout set on Panel3 in the constructor, ending with Ok and Cancel after a
    // stretch.
    return m_panel3->layout();
}
