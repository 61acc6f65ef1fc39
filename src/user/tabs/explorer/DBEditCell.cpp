#include "user/tabs/explorer/DBEditCell.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/FieldText.h"

#include <QKeyEvent>
#include <QPainter>

DBEditCell::DBEditCell(const QString& value, QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setFont(PGFont::mono(11));
    setTextMargins(8, 0, 8, 0); // 4 outside the frame, 4 inside
    ShownText::setAccessibleName(this, QStringLiteral("Cell value"));
    Theme::setTextColor(this, Theme::text());
    Theme::setRole(this, QPalette::Base, Qt::transparent);
    setAttribute(Qt::WA_TranslucentBackground);
    // The cell's value is held whole (a QLineEdit given it directly would
    // cut it at 32,767 characters and commit the cut); a longer one is
    // replaced whole by what the user types.
    FieldText::setTooLong(this, FieldText::TooLong::Replace);
    FieldText::fill(this, value);
}

void DBEditCell::finish(bool commit)
{
    if (m_done)
        return;
    m_done = true;
    if (commit)
        emit committed();
    else
        emit cancelled();
}

void DBEditCell::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        finish(true);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        m_cancelled = true;
        finish(false);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DBEditCell::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Another window taking over (a dialog, a menu) is not the user leaving
    // the cell.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    if (!m_cancelled)
        finish(true);
}

void DBEditCell::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(4, (height() - 20) / 2.0, -4, -(height() - 20) / 2.0);
        Theme::drawRounded(p, r, 3, Theme::grey(Theme::Grey::g13), Theme::alpha(Theme::ok(), 0.5));
    }
    QLineEdit::paintEvent(e);
}
