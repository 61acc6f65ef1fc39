/*
 * Turns one deployment into a row that is painted directly instead of being built from child
 * widgets. The constructor settles the texts, the badge and the action; layOut() places everything
 * for a given width, working inwards from the right edge. parts() and paint() both take their
 * rectangles from geometry(), so what can be pressed or read by assistive tools lies exactly where
 * it is drawn. meta() stands apart and shows the same facts with real widgets.
 */
#include "user/tabs/servicecore/SCDeploymentRow.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGMiniButton.h"
#include "kit/controls/PGSymbol.h"
#include "kit/feedback/PlainTip.h"
#include "user/tabs/servicecore/SC.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int PadX = 14;
constexpr int PadTop = 9; // 1 px of it is the hairline
constexpr int PadBottom = 8;
constexpr int Gap = 10;
constexpr int Icon = 15;
// Where the message and facts begin: 14 + 15 + 10 = 39 px from the row's left edge.
constexpr int TextX = PadX + Icon + Gap;
constexpr int TimesWidth = 112;
constexpr int ButtonHeight = 22;

QFont messageFont() { return PGFont::system(12); }
QFont hashFont() { return PGFont::mono(9.5); }
QFont factFont() { return PGFont::system(9.5); }
QFont tagFont() { return PGFont::system(9, QFont::DemiBold); }
QFont timeFont() { return PGFont::system(10); }
QFont buttonFont() { return PGFont::system(10.5, QFont::Medium); }

// The facts mix two fonts and 9 px symbols on one line, so the tallest of the three decides.
int factsHeight() { return std::max({PaintedRows::labelHeight(hashFont()), PaintedRows::labelHeight(factFont()), 9}); }

// The row's inner height: the message over the facts, or the two times when taller.
int textHeight()
{
    // Depends on the fonts alone and not on the deployment, which is why height() can be static
    // and rows are equally tall. The floor of 22 leaves room for a button.
    return std::max({QFontMetrics(messageFont()).height() + 2 + factsHeight(), 2 * PaintedRows::labelHeight(timeFont()) + 1, 22});
}

int buttonWidth(const QString& text, bool symbol)
{
    // 7 px of padding on both sides, plus 10 px of symbol and 4 px of gap if there is one: a text
    // 30 px wide gives 44, or 58 with a symbol. drawButton() spends the same amounts, so change
    // them together.
    return QFontMetrics(buttonFont()).size(Qt::TextShowMnemonic, text).width() + 14 + (symbol ? 14 : 0);
}

} // namespace

struct SCDeploymentRow::Geometry {
    QRect icon, message, facts, badge, when, took, logs, action;
    QString messageShown;
    bool messageElided = false;
};

QWidget* SCDeploymentRow::meta(const SCDeployment& d, qreal size, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The facts are set one pixel smaller than the size asked for: 11 gives 10 px.
    const qreal px = size - 1;
    row->addWidget(Label::plain(SCDeploymentsModel::shortHash(d.commitHash), PGFont::mono(px), Theme::faint(), w));
    // Each fact on one line, its symbol 3 px before it; a long one is elided
    // when the row has no room for it.
    const auto fact = [&](const QString& symbol, const QString& text) {
        auto* box = new QWidget(w);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(3);
        if (!symbol.isEmpty())
            line->addWidget(new PGSymbol(symbol, Theme::faint(), 9, box), 0, Qt::AlignVCenter);
        auto* label = new ElideLabel(Qt::ElideRight, box);
        label->setBaseFont(PGFont::system(px));
        Theme::setTextColor(label, Theme::faint());
        label->setFullText(SCDeploymentsModel::firstLine(text));
        line->addWidget(label, 1, Qt::AlignVCenter);
        row->addWidget(box);
    };
    // A missing fact is left out together with its symbol. The order of hash, branch, author and
    // environment is the same in facts() and paint().
    if (d.branch)
        fact(QStringLiteral("arrow.triangle.branch"), *d.branch);
    if (d.author)
        fact(QString(), *d.author);
    if (d.environment)
        fact(QStringLiteral("globe"), *d.environment);
    row->addStretch(1);
    return w;
}

// A deployment without a commit message is titled "Deployment". One without a duration leaves
// m_took empty, so nothing is drawn for it and parts() leaves it out of the description.
SCDeploymentRow::SCDeploymentRow(const SCDeployment& d, bool busy)
    : m_d(d), m_busy(busy), m_look(SCDeployIcon::lookFor(d.status)),
      m_message(SCDeploymentsModel::shownLine(d.commitMessage.value_or(QStringLiteral("Deployment")))),
      m_badge(SCDeploymentsModel::badge(d)),
      m_when(SC::timeY(d.createdAt)), m_took(d.durationSec ? SC::dur(d.durationSec) : QString())
{
    switch (SCDeploymentsModel::action(d)) {
    case SCDeploymentsModel::RowAction::rollBack:
    case SCDeploymentsModel::RowAction::rerun:
        // While this row's own re-deploy runs the symbol gives way to "…"
        // and the button stays off until that request has ended.
        m_action = SCDeploymentsModel::action(d) == SCDeploymentsModel::RowAction::rollBack ? QStringLiteral("Roll back")
                                                                                           : QStringLiteral("Re-run");
        if (busy)
            m_action += QStringLiteral(" …");
        else
            m_actionSymbol = QStringLiteral("arrow.counterclockwise");
        break;
    case SCDeploymentsModel::RowAction::compare:
        m_action = QStringLiteral("Compare");
        m_actionSymbol = QStringLiteral("arrow.left.arrow.right");
        m_busy = false; // Compare is never off
        break;
    }
}

int SCDeploymentRow::height() { return PadTop + textHeight() + PadBottom; }

// The icon's place does not depend on the width, so any width will do. Calling layOut() directly
// leaves m_geometry alone.
QRect SCDeploymentRow::iconRect() const { return layOut(0).icon; }

QStringList SCDeploymentRow::facts() const
{
    QStringList out{SCDeploymentsModel::shortHash(m_d.commitHash)};
    if (m_d.branch)
        out << SCDeploymentsModel::shownLine(*m_d.branch);
    if (m_d.author)
        out << SCDeploymentsModel::shownLine(*m_d.author);
    if (m_d.environment)
        out << SCDeploymentsModel::shownLine(*m_d.environment);
    return out;
}

const SCDeploymentRow::Geometry& SCDeploymentRow::geometry(int width) const
{
    return m_geometry.at(width, [&] { return layOut(width); });
}

SCDeploymentRow::Geometry SCDeploymentRow::layOut(int width) const
{
    Geometry g;
    const int inner = textHeight();
    const int mid = PadTop + inner / 2;
    // The icon is centred in the inner height: with 35 px it starts 10 px below the top padding.
    g.icon = QRect(PadX, PadTop + (inner - Icon) / 2, Icon, Icon);

    // From the right: the action, Logs, the times, the badge.
    const int actionW = buttonWidth(m_action, !m_actionSymbol.isEmpty());
    // Each rectangle starts from the one to its right. In a row 600 px wide with an action of 80
    // and Logs of 60, the action begins at 506, Logs at 436 and the times at 314.
    g.action = QRect(width - PadX - actionW, mid - ButtonHeight / 2, actionW, ButtonHeight);
    const int logsW = buttonWidth(QStringLiteral("Logs"), true);
    g.logs = QRect(g.action.left() - Gap - logsW, g.action.top(), logsW, ButtonHeight);
    const int timesX = g.logs.left() - Gap - TimesWidth;
    // Splits the inner height into two lines with 1 px between them; a leftover pixel goes to the
    // lower one. An inner height of 36 gives 17 above and 18 below.
    const int half = (inner - 1) / 2;
    g.when = QRect(timesX, PadTop, TimesWidth, half);
    g.took = QRect(timesX, PadTop + half + 1, TimesWidth, inner - half - 1);
    const QFontMetrics bfm(tagFont());
    // Leaves 5 px at both sides of the badge text and 2 px above and below it.
    const QSize badge(bfm.horizontalAdvance(badgeText()) + 10, bfm.height() + 4);
    g.badge = QRect(QPoint(timesX - Gap - badge.width(), mid - badge.height() / 2), badge);

    // What remains between TextX and the badge, less 26 px of spacing. A badge at 250 leaves 185
    // px; one at 60 would give -5, so a narrow row is held at 0 and has no negative rectangle.
    const int textW = std::max(0, g.badge.left() - Gap - 6 - Gap - TextX);
    const QFontMetrics mfm(messageFont());
    g.message = QRect(TextX, PadTop, textW, mfm.height());
    g.messageShown = ShownText::elided(mfm, m_message, Qt::ElideRight, textW);
    // Comparing the two strings tells whether the message was shortened; parts() offers a tooltip
    // just in that case.
    g.messageElided = g.messageShown != m_message;
    g.facts = QRect(TextX, PadTop + mfm.height() + 2, textW, factsHeight());
    return g;
}

// The five parts are the row itself, the message, the badge, Logs and the action, in the order
// parts() appends them. buttonOf() and partOf() rely on Logs being 3 and the action being 4, so a
// new part has to be reflected in all of these.
int SCDeploymentRow::partCount() const { return 5; }

std::optional<SCDeploymentRow::Button> SCDeploymentRow::buttonOf(int part) const
{
    if (part == 3)
        return Button::Logs;
    if (part == 4)
        return Button::Action;
    return std::nullopt;
}

int SCDeploymentRow::partOf(Button b) const { return b == Button::Logs ? 3 : 4; }

QList<PaintedRows::Part> SCDeploymentRow::parts(int width) const
{
    const Geometry& g = geometry(width);
    QList<PaintedRows::Part> out;
    PaintedRows::Part row;
    row.rect = QRect(0, 0, width, height());
    row.name = m_message;
    // The facts and the times have no part of their own, so the row's description is where they
    // are read out.
    QStringList about = facts();
    about << m_badge.text << m_when;
    if (!m_took.isEmpty())
        about << m_took;
    row.description = about.join(QStringLiteral(", "));
    out << row;
    PaintedRows::Part message;
    message.rect = g.message;
    message.role = QAccessible::StaticText;
    message.name = m_message;
    message.tip = g.messageElided ? plainTip(m_message) : QString();
    out << message;
    PaintedRows::Part badge;
    badge.rect = g.badge;
    badge.role = QAccessible::StaticText;
    badge.name = m_badge.text;
    out << badge;
    PaintedRows::Part logs;
    logs.rect = g.logs;
    logs.role = QAccessible::Button;
    logs.name = QStringLiteral("Logs");
    logs.pressable = true;
    out << logs;
    PaintedRows::Part action;
    action.rect = g.action;
    action.role = QAccessible::Button;
    action.name = m_action;
    // m_busy turns off the action alone. The constructor clears it for Compare, which therefore
    // stays pressable.
    action.pressable = !m_busy;
    out << action;
    return out;
}

namespace {

void drawButton(QPainter& p, const QRect& r, const QString& text, const QString& symbol, bool enabled, qreal dpr)
{
    const QColor tone = Theme::text();
    // The opacity fades fill, border, symbol and text together. It is put back to 1.0 at the end
    // so that the next thing drawn with this painter is not faded too.
    p.setOpacity(enabled ? 1.0 : 0.5);
    Theme::drawRounded(p, QRectF(r), 5, PGMiniButton::fillFor(tone, false), PGMiniButton::borderFor(tone));
    int x = r.left() + 7;
    if (!symbol.isEmpty()) {
        p.drawPixmap(QRect(x, r.top() + (r.height() - 10) / 2, 10, 10), Icons::pixmap(symbol, tone, 10, dpr));
        x += 14;
    }
    p.setPen(tone);
    p.setFont(buttonFont());
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. For a button at 506
    // that is 80 wide with a symbol, x is 527 and the text gets 52 px, which is 80 less the 28
    // counted by buttonWidth().
    p.drawText(QRect(x, r.top(), r.right() + 1 - 7 - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.setOpacity(1.0);
}

} // namespace

void SCDeploymentRow::paint(QPainter& p, const QRect& rect, qreal dpr) const
{
    const Geometry& g = geometry(rect.width());
    // The geometry is relative to the row's own corner. The shift is not undone here, so it falls
    // to the caller to save and restore the painter around the call.
    p.translate(rect.topLeft());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRect(0, 0, rect.width(), 1), Theme::alpha(Theme::border(), 0.5));

    // The spinner of a deployment in progress is a live widget over the row.
    if (m_look == SCDeployIcon::Look::check)
        p.drawPixmap(QRect(g.icon.left(), g.icon.top(), 14, 14),
                     Icons::pixmap(QStringLiteral("checkmark.circle.fill"), Theme::ok(), 14, dpr));
    else if (m_look == SCDeployIcon::Look::cross)
        p.drawPixmap(QRect(g.icon.left(), g.icon.top(), 14, 14),
                     Icons::pixmap(QStringLiteral("xmark.circle.fill"), Theme::alpha(Theme::bad(), 0.75), 14, dpr));

    p.setFont(messageFont());
    p.setPen(Theme::text());
    p.drawText(g.message, Qt::AlignLeft | Qt::AlignVCenter, g.messageShown);

    // The facts: short hash, branch, author, environment, 10 px apart.
    p.save();
    // The facts are not elided in this view: they run on as long as they are, and the clip cuts
    // them off before the badge. The restore below lifts the clip, without which the badge and the
    // times would not show.
    p.setClipRect(g.facts);
    p.setPen(Theme::faint());
    // A running position shared by the two lambdas: a symbol moves it on by 12 px, a text by its
    // own width plus the gap.
    int x = g.facts.left();
    const auto text = [&](const QFont& f, const QString& s) {
        p.setFont(f);
        const QString shown = ShownText::slice(s);
        // Measures the slice that is really drawn, not the full string, so the next fact follows
        // directly after it.
        const int w = QFontMetrics(f).horizontalAdvance(shown);
        p.drawText(QRect(x, g.facts.top(), w, g.facts.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += w + Gap;
    };
    const auto symbol = [&](const QString& name) {
        p.drawPixmap(QRect(x, g.facts.top() + (g.facts.height() - 9) / 2, 9, 9), Icons::pixmap(name, Theme::faint(), 9, dpr));
        x += 9 + 3;
    };
    text(hashFont(), SCDeploymentsModel::shortHash(m_d.commitHash));
    if (m_d.branch) {
        symbol(QStringLiteral("arrow.triangle.branch"));
        text(factFont(), SCDeploymentsModel::shownLine(*m_d.branch));
    }
    if (m_d.author)
        text(factFont(), SCDeploymentsModel::shownLine(*m_d.author));
    if (m_d.environment) {
        symbol(QStringLiteral("globe"));
        text(factFont(), SCDeploymentsModel::shownLine(*m_d.environment));
    }
    p.restore();

    QColor fill = Theme::color(m_badge.tone);
    // The badge uses one tone twice: at 15 % for the fill and at full strength for the text on
    // top.
    fill.setAlphaF(0.15f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(g.badge), 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(Theme::color(m_badge.tone));
    p.setFont(tagFont());
    p.drawText(g.badge, Qt::AlignCenter, badgeText());

    p.setFont(timeFont());
    p.setPen(Theme::muted());
    p.drawText(g.when, Qt::AlignRight | Qt::AlignVCenter, m_when);
    p.setPen(Theme::faint());
    p.drawText(g.took, Qt::AlignRight | Qt::AlignVCenter, m_took);

    // Logs is drawn enabled even while the row is busy; the action below fades with the same
    // m_busy that makes it unpressable in parts().
    drawButton(p, g.logs, QStringLiteral("Logs"), QStringLiteral("doc.text"), true, dpr);
    drawButton(p, g.action, m_action, m_actionSymbol, !m_busy, dpr);
}
