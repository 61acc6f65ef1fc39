/*
 * Swaps a button's icon for a transparent one while busy and lays a spinner child over the gap. It
 * belongs to the button and filters its events, so the spinner is placed again when the button is
 * resized or shown.
 */
#include "user/tabs/dbbackups/DBBusyIcon.h"

#include "kit/Icons.h"
#include "kit/feedback/Spinner.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPixmap>

DBBusyIcon::DBBusyIcon(QAbstractButton* button, const QString& symbol, const QColor& color, int gap)
    : QObject(button), m_button(button), m_symbol(symbol), m_color(color), m_gap(gap)
{
    m_spinner = new Spinner(button->iconSize().width(), button);
    // Clicks that land on the spinner go through to the button under it.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    button->setIcon(Icons::get(symbol, color));
    button->installEventFilter(this);
}

void DBBusyIcon::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        // An empty drawing of the same size keeps the label where it was.
        QPixmap blank(m_button->iconSize());
        blank.fill(Qt::transparent);
        m_button->setIcon(QIcon(blank));
        place();
        m_spinner->show();
    } else {
        m_spinner->hide();
        m_button->setIcon(Icons::get(m_symbol, m_color));
    }
}

bool DBBusyIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QObject::eventFilter(watched, event);
}

void DBBusyIcon::place()
{
    const QSize icon = m_button->iconSize();
    const int textW = m_button->fontMetrics().size(Qt::TextShowMnemonic, m_button->text()).width();
    const int gap = m_button->text().isEmpty() ? 0 : m_gap;
    // Symbol, gap and label are centred as one block. With a button 100 wide, an icon of 16, a
    // label of 50 and a gap of 6, the block is 72 and the spinner starts at 14.
    const int total = textW + icon.width() + gap;
    m_spinner->move((m_button->width() - total) / 2, (m_button->height() - icon.height()) / 2);
}
