/*
 * Every change of the session's notice runs through follow(), which fills the label, creates or
 * drops the timer object and has place() size the capsule. When the time is up the timer does not
 * hide the widget: it clears the notice in the session, and the change signal leads back to
 * follow(), which hides it. So the session's notice decides what is shown, and m_showing only
 * tells a first text from a replacement.
 */
#include "shell/ShellToast.h"

#include "core/Session.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "core/Timers.h"
#include "kit/PGFont.h"

#include <QEvent>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

ShellToast::ShellToast(Session* session, QWidget* parent) : QWidget(parent), m_session(session)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 7);
    m_label = new Label(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(PGFont::system(12));
    Theme::setTextColor(m_label, Theme::text());
    row->addWidget(m_label);
    hide();

    if (parent)
        parent->installEventFilter(this);
    if (session)
        connect(session, &Session::noticeChanged, this, &ShellToast::follow);
    // Picks up a notice that was set before the toast existed, for which no signal will come.
    follow();
}

ShellToast::~ShellToast()
{
    // Going away before the time is up clears the notice.
    if (m_showing && m_session) {
        // Disconnecting first keeps the setNotice() below from running follow() on a widget that
        // is being destroyed.
        disconnect(m_session, nullptr, this, nullptr);
        m_session->setNotice(std::nullopt);
    }
}

QString ShellToast::text() const { return m_showing ? m_label->text() : QString(); }

void ShellToast::follow()
{
    const std::optional<QString> notice = m_session ? m_session->notice() : std::nullopt;
    if (notice) {
        m_label->setText(ShownText::lines(*notice, 16));
        if (!m_showing) {
            m_showing = true;
            m_timer = new QObject(this);
            QPointer<Session> session = m_session;
            Timers::current()->after(ShowMs, m_timer, [session] {
                if (session)
                    session->setNotice(std::nullopt);
            });
        }
        place();
        show();
        raise();
    } else if (m_showing) {
        m_showing = false;
        // Without this a notice cleared at 1 s and followed by another at 2 s would lose the
        // second one at 4 s, after only half its time.
        delete m_timer;
        m_timer = nullptr;
        hide();
    }
}

void ShellToast::place()
{
    QWidget* p = parentWidget();
    if (!p)
        return;
    // One line at the text's own width; wrapped only when the window is too
    // narrow for it.
    constexpr int PadX = 12, PadY = 7;
    // In a parent 400 wide the text gets at most 400 - 40 - 24 = 336, which leaves 20 pixels free
    // on each side of the capsule.
    const int maxText = std::max(80, p->width() - 40 - 2 * PadX);
    const QRect natural = ShownText::wrappedRect(m_label->fontMetrics(), QRect(0, 0, maxText, 100000), Qt::TextWordWrap,
                                                              m_label->text());
    const int textW = std::min(natural.width() + 1, maxText);
    const int textH = m_label->heightForWidth(textW);
    // PadX and PadY must equal the layout margins set in the constructor, or the label gets a
    // different width from the one measured here.
    const QSize s(textW + 2 * PadX, std::max(textH, m_label->fontMetrics().height()) + 2 * PadY);
    setGeometry((p->width() - s.width()) / 2, TopGap, s.width(), s.height());
}

bool ShellToast::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_showing)
        place();
    return QWidget::eventFilter(watched, event);
}

void ShellToast::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel border, drawn centred on the path, inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(r.height(), r.width()) / 2;
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, Theme::raised());
    p.setPen(QPen(Theme::border(), 1));
    p.drawPath(path);
}
