/*
 * Compares the field's text with m_want and lets the confirm button follow the result. An edit of
 * the field and a call of setBusy() both end in refresh(), which works out the state of the field
 * and both buttons anew from m_busy and that text. Closing is left to onClose, and the end of the
 * busy state to a later setBusy(false).
 */
#include "user/mesh/PGRemoveDevicesSheet.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGFieldLabel.h"

#include <QLabel>
#include <QLineEdit>

PGRemoveDevicesSheet::PGRemoveDevicesSheet(const QString& title, const QString& text, const QString& want,
                                           const QString& confirmLabel, std::function<void()> onClose,
                                           std::function<void(const QString&)> onConfirm, QWidget* parent)
    : PGSheet(title, std::nullopt, 440, parent), m_want(want)
{
    setObjectName(QStringLiteral("meshRemoveSheet"));
    QLabel* t = Label::plain(text, PGFont::system(12), Theme::muted(), this);
    t->setWordWrap(true);
    addContent(t);
    m_field = new QLineEdit(this);
    PGField::apply(m_field, true, 28);
    m_field->setPlaceholderText(want);
    auto* label = new PGFieldLabel(QStringLiteral("Type ") + want + QStringLiteral(" to confirm"), m_field, std::nullopt,
                                   Theme::faint(), this);
    label->captionLabel()->setBuddy(m_field);
    addContent(label);
    m_cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [onClose] {
        if (onClose)
            onClose();
    }, this);
    addFooter(m_cancel);
    setCancelButton(m_cancel);
    m_confirm = new PGButton(confirmLabel, PGButton::Kind::Danger, [this, onConfirm] {
        // Repeats refresh()'s condition at the moment of the press, so onConfirm runs only on an
        // exact, case-sensitive match while not busy.
        if (m_field->text() == m_want && !m_busy && onConfirm)
            onConfirm(m_field->text());
    }, this);
    addFooter(m_confirm);
    connect(m_field, &QLineEdit::textChanged, this, &PGRemoveDevicesSheet::refresh);
    // Called by hand because textChanged has not fired yet; this sets the buttons' first state.
    refresh();
}

void PGRemoveDevicesSheet::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void PGRemoveDevicesSheet::refresh()
{
    m_field->setEnabled(!m_busy);
    m_cancel->setEnabled(!m_busy);
    m_confirm->setEnabled(!m_busy && m_field->text() == m_want);
    m_confirm->setBusy(m_busy);
}
