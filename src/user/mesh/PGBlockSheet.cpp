/*
 * Builds the question asked before a person is blocked: two explanatory texts, a field for the
 * reason, and the Cancel and Block buttons. The buttons only call the callbacks handed to the
 * constructor, so the caller does the work and drives setBusy() around it.
 */
#include "user/mesh/PGBlockSheet.h"
#include "kit/ShownText.h"

#include "core/Text.h"
#include "core/mesh/MeshPeopleModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGFieldLabel.h"

#include <QLineEdit>

// Puts the device count into the sentence with the matching noun: 1 gives "1 device", while 0 or 3
// gives "0 devices" or "3 devices".
QString PGBlockSheet::explanation(const PGPerson& person)
{
    const qsizetype n = person.devices.size();
    return QStringLiteral("Right away: each of their ") + QString::number(n) + QLatin1Char(' ')
           + (n == 1 ? QStringLiteral("device") : QStringLiteral("devices"))
           + QStringLiteral(" is signed out, their personal keys are revoked, and their sign-ins are refused. If a device "
                            "signs in again anyway, Bremlo signs it out and tells you.");
}

PGBlockSheet::PGBlockSheet(const PGPerson& person, std::function<void()> onClose,
                           std::function<void(const QString&)> onBlock, QWidget* parent)
    : PGSheet(QStringLiteral("Block ") + PeopleText::name(person) + QLatin1Char('?'), std::nullopt, 460, parent)
{
    setObjectName(QStringLiteral("meshBlockSheet"));
    Label* a = Label::plain(explanation(person), PGFont::system(12), Theme::muted(), this);
    a->setWordWrap(true);
    addContent(a);
    Label* b = Label::plain(QStringLiteral("Their Bremlo account and their role in the workspace don't change; this is "
                                            "about the network only."),
                             PGFont::system(12), Theme::muted(), this);
    b->setWordWrap(true);
    addContent(b);
    m_reason = new QLineEdit(this);
    PGField::apply(m_reason, false, 28);
    ShownText::setPlaceholder(m_reason, QStringLiteral("e.g. lost laptop"));
    auto* field = new PGFieldLabel(QStringLiteral("Why (optional, shown to admins)"), m_reason, std::nullopt, Theme::faint(), this);
    field->captionLabel()->setBuddy(m_reason);
    addContent(field);
    // The callback is copied into the button's handler, so it outlives the constructor's argument.
    // It is tested first because calling an empty std::function throws.
    m_cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [onClose] {
        if (onClose)
            onClose();
    }, this);
    addFooter(m_cancel);
    setCancelButton(m_cancel);
    // Reads the field at the click, so the latest text is passed on. A blank field still blocks,
    // with an empty reason, since the reason is optional.
    m_block = new PGButton(QStringLiteral("Block"), PGButton::Kind::Danger, [this, onBlock] {
        if (onBlock)
            onBlock(Text::trimHorizontal(m_reason->text()));
    }, this);
    m_block->setObjectName(QStringLiteral("blockButton"));
    addFooter(m_block);
}

// Locks the reason and both buttons together, so a running request can be neither repeated nor
// cancelled from these buttons; calling it with false gives all three back, for instance to try
// again after a failure.
void PGBlockSheet::setBusy(bool busy)
{
    m_reason->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_block->setEnabled(!busy);
    m_block->setBusy(busy);
}
