/*
 * Builds a sheet with a message, a text field and two footer buttons, and unlocks the confirm
 * button from what is typed. Each edit and each setBusy() call ends in render(), which derives the
 * state of the field and both buttons from m_busy and matches(). The confirm callback gets the
 * field's text as typed.
 */
#include "kit/frames/PGTypeToConfirmSheet.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGFieldLabel.h"

#include <QLineEdit>

PGTypeToConfirmSheet::PGTypeToConfirmSheet(const QString& title, const QString& text, const QString& want,
                                           const QString& confirmLabel, std::function<void()> onClose,
                                           std::function<void(const QString&)> onConfirm, QWidget* parent, Same same)
    : PGSheet(title, std::nullopt, Width, parent), m_want(want), m_same(std::move(same))
{
    m_message = Label::plain(text, PGFont::system(12), Theme::muted(), this);
    m_message->setWrapAnywhere(true);
    addContent(m_message);
    m_field = new QLineEdit(this);
    PGField::apply(m_field, true, 28);
    ShownText::setPlaceholder(m_field, want);
    // render() also uses m_cancel and m_confirm, which are set further down, so the field's text
    // must not change before they exist.
    connect(m_field, &QLineEdit::textChanged, this, [this] { render(); });
    m_label = new PGFieldLabel(QStringLiteral("Type ") + want + QStringLiteral(" to confirm"), m_field, std::nullopt,
                               Theme::faint(), this);
    m_label->captionLabel()->setBuddy(m_field);
    addContent(m_label);
    m_cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, std::move(onClose), this);
    addFooter(m_cancel);
    // PGSheet keeps its own pointer for the cancel path, so Escape reaches this button only once
    // it is registered here.
    setCancelButton(m_cancel);
    m_confirm = new PGButton(confirmLabel, PGButton::Kind::Danger,
                             [this, onConfirm = std::move(onConfirm)] {
                                 if (!m_busy && matches())
                                     onConfirm(m_field->text());
                             },
                             this);
    addFooter(m_confirm);
    render();
}

void PGTypeToConfirmSheet::setBusy(bool busy)
{
    m_busy = busy;
    render();
}

void PGTypeToConfirmSheet::render()
{
    m_field->setEnabled(!m_busy);
    m_cancel->setEnabled(!m_busy);
    m_confirm->setBusy(m_busy);
    m_confirm->setEnabled(!m_busy && matches());
}

bool PGTypeToConfirmSheet::matches() const
{
    const QString typed = m_field->text();
    // Without m_same the comparison is exact: for "prod", neither "Prod" nor "prod " matches.
    return m_same ? m_same(typed, m_want) : typed == m_want;
}
