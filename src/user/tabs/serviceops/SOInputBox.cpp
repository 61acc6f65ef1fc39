/*
 * Puts a line edit, with an optional symbol before it, in a row of fixed height, and paints the
 * rounded frame itself because style() strips the edit of its own.
 */
#include "user/tabs/serviceops/SOInputBox.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGField.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QLineEdit>
#include <QPainter>

SOInputBox::SOInputBox(const QString& placeholder, bool mono, const QString& symbol, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(9, 0, 9, 0);
    m_row->setSpacing(6);
    if (!symbol.isEmpty()) {
        auto* icon = new Label(this);
        icon->setPixmap(Icons::pixmap(symbol, Theme::faint(), 11, devicePixelRatioF()));
        m_row->addWidget(icon);
    }
    m_edit = new QLineEdit(this);
    ShownText::setPlaceholder(m_edit, placeholder);
    ShownText::setAccessibleName(m_edit, placeholder);
    style(m_edit, mono);
    // The only item with a stretch here, so the edit takes the spare width and items added through
    // row() follow it at the right end.
    m_row->addWidget(m_edit, 1);
}

void SOInputBox::style(QLineEdit* edit, bool mono)
{
    edit->setFrame(false);
    edit->setFont(mono ? PGFont::mono(11.5) : PGFont::system(12));
    PGField::bare(edit);
    Theme::setTextColor(edit, Theme::text());
    // Turns off the native macOS focus ring, which would be drawn around the bare edit inside the
    // painted frame.
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
}

void SOInputBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 6, Theme::canvas(), Theme::border());
}
