#include "user/servers/ServerList.h"

#include "core/Session.h"
#include "core/servers/ServersModel.h"
#include "core/servers/ServersRules.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/servers/TaskBlock.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPad = 14;
constexpr int kToggleMin = 200;

QFont nameFont() { return PGFont::system(13, QFont::Medium); }
QFont idFont() { return PGFont::mono(10); }
QFont endpointFont() { return PGFont::mono(11); }
QFont smallFont() { return PGFont::system(10); }
QFont bannerTitleFont() { return PGFont::system(12, QFont::DemiBold); }
QFont bannerFont() { return PGFont::system(12); }

} // namespace

ServerList::ServerList(Session* session, ServersModel* model, QWidget* parent)
    : HitList(parent), m_session(session), m_model(model)
{
    setObjectName(QStringLiteral("serverList"));
    setAccessibleName(QStringLiteral("SSH runners"));
    refresh();
}

void ServerList::refresh()
{
    const QString want = m_model->expanded().value_or(QString());
    bool listed = false;
    for (const PGRemoteServer& s : m_model->servers())
        listed = listed || s.id == want;
    const QString target = listed ? want : QString();
    if (target != m_blockFor) {
        if (m_block)
            m_block->deleteLater();
        m_block = nullptr;
        m_blockFor = target;
        if (!target.isEmpty()) {
            m_block = new TaskBlock(m_session, m_model, target, this);
            m_block->installEventFilter(this);
            m_block->show();
        }
    } else if (m_block) {
        m_block->refresh();
    }
    relayout();
}

bool ServerList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_block && event->type() == QEvent::LayoutRequest)
        relayout();
    return HitList::eventFilter(watched, event);
}

int ServerList::bannerHeight(int width, const QString& serverId) const
{
    const std::optional<PGTestResult> r = m_model->row(serverId).testResult;
    if (!r)
        return 0;
    const int textW = std::max(40, width - 2 * kPad - 20 - 22);
    const QRect msg = QFontMetrics(bannerFont()).boundingRect(QRect(0, 0, textW, 4000), Qt::TextWordWrap,
                                                               r->message.value_or(QString()));
    return 10 + QFontMetrics(bannerTitleFont()).height() + 2 + msg.height() + 10 + 10;
}

int ServerList::blockHeight(int width) const
{
    if (!m_block)
        return 0;
    return m_block->hasHeightForWidth() ? m_block->heightForWidth(width) : m_block->sizeHint().height();
}

int ServerList::layoutRows(int width, QList<Hit>* hits) const
{
    int y = 0;
    for (const PGRemoteServer& s : m_model->servers()) {
        const bool open = m_model->expanded() == s.id;
        if (hits) {
            const ServersModel::Row row = m_model->row(s.id);
            int right = width - kPad;
            const QRect chevron(right - 26, y + (HeaderHeight - 26) / 2, 26, 26);
            right = chevron.left() - 10;
            const QRect trash(right - 26, chevron.top(), 26, 26);
            right = trash.left() - 10;
            const QSize testSize = buttonSize(PGButton::Kind::Ghost, QStringLiteral("powerplug"), QStringLiteral("Test"));
            const QRect test(right - testSize.width(), y + (HeaderHeight - testSize.height()) / 2, testSize.width(),
                             testSize.height());
            const QString id = s.id;
            const QString name = s.name;
            ServersModel* model = m_model;
            const int toggleW = std::max(kToggleMin, QFontMetrics(nameFont()).horizontalAdvance(s.name) + 38);
            hits->append({QRect(kPad, y + 9, std::min(toggleW, std::max(0, test.left() - kPad - 10)), HeaderHeight - 18),
                          s.name, {}, QAccessible::Button, [model, id] { model->toggle(id); }, true, true, open,
                          s.id.left(8) + QStringLiteral(" · ") + s.endpoint() + QStringLiteral(" · ")
                              + ServersRules::authLabel(s) + QStringLiteral(" · ")
                              + ServersRules::plural(model->shownTaskCount(s), QStringLiteral("task"))});
            hits->append({test, QStringLiteral("Test"), {}, QAccessible::Button, [model, id] { model->test(id); },
                          !row.testing});
            QPointer<ServerList> self(const_cast<ServerList*>(this));
            hits->append({trash, QStringLiteral("Delete server"), QStringLiteral("Delete server"), QAccessible::Button,
                          [self, id, name] {
                              if (self)
                                  self->confirmDelete(id, name);
                          }});
            hits->append({chevron, open ? QStringLiteral("Collapse") : QStringLiteral("Open tasks"),
                          open ? QStringLiteral("Collapse") : QStringLiteral("Open tasks"), QAccessible::Button,
                          [model, id] { model->toggle(id); }});
            if (row.testResult)
                hits->append({QRect(kPad, y + HeaderHeight, width - 2 * kPad, bannerHeight(width, s.id) - 10),
                              row.testResult->ok ? QStringLiteral("Connection verified") : QStringLiteral("Connection failed"),
                              {}, QAccessible::StaticText, {}, true, false, false,
                              row.testResult->message.value_or(QString())});
        }
        y += HeaderHeight + bannerHeight(width, s.id);
        if (open)
            y += blockHeight(width);
        y += 1; // the rule
    }
    return y;
}

void ServerList::placeChildren()
{
    if (!m_block)
        return;
    int y = 0;
    for (const PGRemoteServer& s : m_model->servers()) {
        y += HeaderHeight + bannerHeight(width(), s.id);
        if (s.id == m_blockFor) {
            m_block->setGeometry(0, y, width(), blockHeight(width()));
            return;
        }
        y += 1;
    }
}

void ServerList::confirmDelete(const QString& id, const QString& name)
{
    QPointer<ServersModel> model(m_model);
    Confirmer::confirm(this, {ServersRules::deleteServerTitle(name), QString(), QStringLiteral("Delete"), true}, m_model,
                       [model, id] {
                           if (model)
                               model->removeServer(id);
                       });
}

void ServerList::mouseMoveEvent(QMouseEvent* event)
{
    int hover = -1;
    int y = 0;
    const int py = int(event->position().y());
    for (int i = 0; i < m_model->servers().size(); ++i) {
        const PGRemoteServer& s = m_model->servers().at(i);
        if (py >= y && py < y + HeaderHeight)
            hover = i;
        y += HeaderHeight + bannerHeight(width(), s.id) + (m_model->expanded() == s.id ? blockHeight(width()) : 0) + 1;
    }
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    HitList::mouseMoveEvent(event);
}

void ServerList::leaveEvent(QEvent* event)
{
    m_hover = -1;
    update();
    HitList::leaveEvent(event);
}

void ServerList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fmName(nameFont());
    const QFontMetrics fmId(idFont());
    const QFontMetrics fmEnd(endpointFont());
    const QFontMetrics fmSmall(smallFont());
    int y = 0;
    for (int i = 0; i < m_model->servers().size(); ++i) {
        const PGRemoteServer& s = m_model->servers().at(i);
        const ServersModel::Row row = m_model->row(s.id);
        const bool open = m_model->expanded() == s.id;
        const int total = HeaderHeight + bannerHeight(width(), s.id) + (open ? blockHeight(width()) : 0);
        if (open)
            p.fillRect(QRect(0, y, width(), total), Theme::alpha(QColor(255, 255, 255), 0.015));

        // The toggle: symbol square, name and short id.
        const QRect square(kPad, y + (HeaderHeight - 28) / 2, 28, 28);
        Theme::drawRounded(p, QRectF(square), 6, Theme::alpha(QColor(255, 255, 255), 0.03), QColor());
        paintSymbol(p, square, QStringLiteral("server.rack"), open ? Theme::brand() : Theme::faint(), 12);
        const int textX = square.right() + 11;
        const int nameTop = y + (HeaderHeight - fmName.height() - 1 - fmId.height()) / 2;
        const int toggleW = std::max(kToggleMin, fmName.horizontalAdvance(s.name) + 38);
        const int nameW = toggleW - 38;
        p.setFont(nameFont());
        p.setPen(Theme::text());
        p.drawText(QRect(textX, nameTop, nameW, fmName.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fmName.elidedText(s.name, Qt::ElideRight, nameW));
        p.setFont(idFont());
        p.setPen(Theme::faint());
        p.drawText(QRect(textX, nameTop + fmName.height() + 1, nameW, fmId.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   s.id.left(8));

        // Endpoint, auth and task count.
        int right = width() - kPad - 26 - 10 - 26 - 10;
        const QSize testSize = buttonSize(PGButton::Kind::Ghost, QStringLiteral("powerplug"), QStringLiteral("Test"));
        const QRect test(right - testSize.width(), y + (HeaderHeight - testSize.height()) / 2, testSize.width(),
                         testSize.height());
        const int endX = kPad + toggleW + 10;
        const int endW = std::max(0, test.left() - 10 - endX);
        const int endTop = y + (HeaderHeight - fmEnd.height() - 3 - fmSmall.height()) / 2;
        p.setFont(endpointFont());
        p.setPen(Theme::muted());
        p.drawText(QRect(endX, endTop, endW, fmEnd.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fmEnd.elidedText(s.endpoint(), Qt::ElideMiddle, endW));
        p.setFont(smallFont());
        p.setPen(Theme::faint());
        int x = endX;
        const int lineY = endTop + fmEnd.height() + 3;
        const auto label = [&](const QString& symbol, const QString& text) {
            if (x + 12 > endX + endW)
                return;
            paintSymbol(p, QRect(x, lineY, 10, fmSmall.height()), symbol, Theme::faint(), 10);
            x += 13;
            const int w = std::min(fmSmall.horizontalAdvance(text), std::max(0, endX + endW - x));
            p.drawText(QRect(x, lineY, w, fmSmall.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += w + 10;
        };
        label(s.usesKey() ? QStringLiteral("key") : QStringLiteral("lock"), ServersRules::authLabel(s));
        label(QStringLiteral("command"), ServersRules::plural(m_model->shownTaskCount(s), QStringLiteral("task")));

        paintButton(p, test, PGButton::Kind::Ghost, row.testing ? QStringLiteral("hourglass") : QStringLiteral("powerplug"),
                    QStringLiteral("Test"), !row.testing);
        const QRect chevron(width() - kPad - 26, y + (HeaderHeight - 26) / 2, 26, 26);
        const QRect trash(chevron.left() - 10 - 26, chevron.top(), 26, 26);
        paintSymbol(p, trash, QStringLiteral("trash"), m_hover == i ? Theme::bad() : Theme::faint(), 13);
        paintSymbol(p, chevron, open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), Theme::muted(), 13);

        // The test banner.
        if (row.testResult) {
            const QColor tone = row.testResult->ok ? Theme::ok() : Theme::bad();
            const QRect banner(kPad, y + HeaderHeight, width() - 2 * kPad, bannerHeight(width(), s.id) - 10);
            Theme::drawTinted(p, QRectF(banner), 8, tone);
            paintSymbol(p, QRect(banner.left() + 10, banner.top() + 10, 14, 14),
                        row.testResult->ok ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
                        tone, 13);
            const int tx = banner.left() + 32;
            const int tw = banner.right() - 10 - tx;
            const QFontMetrics fmTitle(bannerTitleFont());
            p.setFont(bannerTitleFont());
            p.setPen(Theme::text());
            p.drawText(QRect(tx, banner.top() + 10, tw, fmTitle.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       row.testResult->ok ? QStringLiteral("Connection verified") : QStringLiteral("Connection failed"));
            p.setFont(bannerFont());
            p.setPen(Theme::muted());
            p.drawText(QRect(tx, banner.top() + 10 + fmTitle.height() + 2, tw, banner.height()),
                       Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.testResult->message.value_or(QString()));
        }
        y += total;
        p.fillRect(QRect(0, y, width(), 1), Theme::alpha(Theme::border(), 0.7));
        y += 1;
    }
    paintFocus(p);
}
