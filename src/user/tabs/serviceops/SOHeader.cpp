/*
 * Lays out a header row: a painted symbol tile, a column with title and sub line, and an optional
 * refresh button. Everything is set up in the constructor, and the only later activity is the
 * tile's painting and the click that runs the caller's action.
 */
#include "user/tabs/serviceops/SOHeader.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/feedback/PlainTip.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {

class Tile : public QWidget {
public:
    Tile(const QString& symbol, QWidget* parent) : QWidget(parent), m_symbol(symbol) { setFixedSize(38, 38); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), 9, Theme::raised(), Theme::border());
        // The device pixel ratio is passed along so that the pixmap can suit the screen, while 17
        // remains its size in logical units.
        const QPixmap pm = Icons::pixmap(m_symbol, Theme::text(), 17, devicePixelRatioF());
        // Centres the symbol: (38 - 17) / 2.0 = 10.5 on each side; dividing by 2 would lose the
        // half pixel.
        p.drawPixmap(QPointF((width() - 17) / 2.0, (height() - 17) / 2.0), pm);
    }

private:
    QString m_symbol;
};

} // namespace

SOHeader::SOHeader(const QString& symbol, const QString& title, const QString& sub, std::function<void()> refresh,
                   QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new Tile(symbol, this));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* t = new Label(title, this);
    t->setTextFormat(Qt::PlainText);
    t->setFont(PGFont::system(14, QFont::DemiBold));
    Theme::setTextColor(t, Theme::text());
    auto* s = new Label(sub, this);
    s->setTextFormat(Qt::PlainText);
    s->setWordWrap(true);
    s->setFont(PGFont::system(12));
    Theme::setTextColor(s, Theme::muted());
    col->addWidget(t);
    col->addWidget(s);
    // The stretch gives the text column the spare width, which keeps the button at the right edge.
    row->addLayout(col, 1);
    // Calling an empty std::function throws, so without an action there is no button and
    // refreshButton() returns null.
    if (refresh) {
        auto* b = new GhostButton(QString(), this);
        b->setIcon(Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
        b->setToolTip(plainTip(QStringLiteral("Refresh")));
        // The button has only an icon, so assistive tools need a name from here.
        ShownText::setAccessibleName(b, QStringLiteral("Refresh"));
        // The lambda keeps its own copy of the action; whatever that action refers to must live as
        // long as the button can be clicked.
        connect(b, &QAbstractButton::clicked, this, [refresh] { refresh(); });
        row->addWidget(b);
        m_refresh = b;
    }
}
