/*
 * Shows one optional result as an icon and text in a matching colour, and hides the whole widget
 * when there is none. It starts hidden, and setLine() is the only place that changes it.
 */
#include "user/account/AccountMsgLine.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"

#include <QHBoxLayout>

AccountMsgLine::AccountMsgLine(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_icon = new Label(this);
    m_icon->setFixedSize(12, 12);
    m_text = Label::plain(QString(), PGFont::system(12), Theme::ok(), this);
    m_text->setWordWrap(true);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    hide();
}

void AccountMsgLine::setLine(const std::optional<AccountText::Line>& line)
{
    // Skips the work when both the line and the visibility already fit. isHidden() looks at this
    // widget's own state, not at its parents', so a line set while the page is not on screen still
    // counts as shown.
    if (line == m_line && isHidden() == !line)
        return;
    m_line = line;
    if (!line) {
        hide();
        return;
    }
    const QColor tone = line->ok ? Theme::ok() : Theme::bad();
    m_icon->setPixmap(Icons::pixmap(line->ok ? QStringLiteral("checkmark") : QStringLiteral("exclamationmark.circle"),
                                    tone, 12, devicePixelRatioF()));
    m_text->setText(line->text);
    Theme::setTextColor(m_text, tone);
    show();
}

QString AccountMsgLine::text() const { return m_line ? m_line->text : QString(); }
