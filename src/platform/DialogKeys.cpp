#include "platform/DialogKeys.h"

#include "platform/Mnemonics.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace
{

// Selects the text of the dialog's line edits each time it is shown: a starting text is there to
// be replaced, not added to.
class SelectOnShow : public QObject
{
public:
    explicit SelectOnShow(QDialog* dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            // After the dialog's own show handling, which may fill or focus an edit.
            QTimer::singleShot(0, this, [this] {
                for (QLineEdit* edit : m_dialog->findChildren<QLineEdit*>()) {
                    if (!edit->isReadOnly())
                        edit->selectAll();
                }
            });
        }
        return false;
    }

private:
    QDialog* m_dialog;
};

} // namespace

void DialogKeys::apply(QDialog* dialog, QPushButton* defaultButton)
{
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        button->setAutoDefault(false);
        button->setDefault(button == defaultButton);
    }

    // Letters that labels, check boxes, group boxes and tabs already use stay theirs.
    QList<QChar> taken;
    auto take = [&taken](const QString& text) {
        if (const QChar c = Mnemonics::letterOf(text); !c.isNull())
            taken << c;
    };
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy())
            take(label->text());
    }
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<const QPushButton*>(button))
            take(button->text());
    }
    for (const QGroupBox* box : dialog->findChildren<QGroupBox*>())
        take(box->title());
    for (const QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            take(tabs->tabText(i));
    }
    QStringList captions;
    QList<QPushButton*> named;
    for (QPushButton* button : buttons) {
        // Buttons with a picture only ("...") keep their text.
        if (button->text().isEmpty())
            continue;
        captions << button->text();
        named << button;
    }
    const QStringList marked = Mnemonics::assign(captions, taken);
    for (int i = 0; i < named.size(); ++i) {
        // Screen readers still say the caption: the Alt letter's mark is not read.
        if (marked[i] != captions[i])
            named[i]->setText(marked[i]);
    }
    new SelectOnShow(dialog);
}
