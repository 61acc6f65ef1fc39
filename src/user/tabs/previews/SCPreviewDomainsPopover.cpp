/*
 * Shows a preview's domains in a popup frame and sends their deletes. The constructor builds the
 * fixed widgets, draws the loading state and starts the one load, whose answer fills m_domains and
 * redraws. Later actions change the state members first and then call redraw, which rebuilds the
 * items from them, so the item widgets hold no state of their own. A delete goes through
 * askDelete, the inline confirmation and remove, and its reply runs in the context of m_owner.
 */
#include "user/tabs/previews/SCPreviewDomainsPopover.h"
#include "kit/ShownText.h"

#include "core/Call.h"
#include "core/paths/PreviewPaths.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/feedback/PGTag.h"
#include "kit/controls/PGMiniButton.h"
#include "kit/controls/PGPlainButton.h"
#include "user/tabs/servicecore/SCSpinner.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The button shows a symbol without text, so the name has to reach the user through the tooltip
// and the accessible name.
PGPlainButton* iconButton(const QString& symbol, const QString& name, QWidget* parent)
{
    auto* b = new PGPlainButton(QString(), Theme::muted(), 11, symbol, parent);
    b->setToolTip(plainTip(name));
    ShownText::setAccessibleName(b, name);
    return b;
}

} // namespace

SCPreviewDomainsPopover::SCPreviewDomainsPopover(const API& api, const ApiPath& preview, QObject* owner,
                                                 std::function<void()> onAdd, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_api(api), m_preview(preview), m_owner(owner), m_onAdd(std::move(onAdd))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedWidth(300);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Keeps the window at its layout's size hint, so it grows and shrinks as redraw shows and
    // hides parts.
    col->setSizeConstraint(QLayout::SetFixedSize);

    auto* head = new QWidget(this);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(10, 10, 10, 10);
    m_count = Label::plain(QString(), PGFont::system(10, QFont::DemiBold), Theme::faint(), head);
    headRow->addWidget(m_count);
    headRow->addStretch(1);
    auto* add = new PGPlainButton(QStringLiteral("Add"), Theme::ok(), 10.5, QStringLiteral("plus"), head);
    ShownText::setAccessibleName(add, QStringLiteral("Add domain"));
    connect(add, &QAbstractButton::clicked, this, [this] {
        if (m_onAdd)
            m_onAdd();
    });
    m_add = add;
    headRow->addWidget(add);
    col->addWidget(head);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    Theme::setBackground(rule, Theme::border());
    col->addWidget(rule);

    m_spinner = new SCSpinner(std::nullopt, this);
    col->addWidget(m_spinner);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFixedWidth(300);
    col->addWidget(m_scroll);
    m_empty = new Empty(QStringLiteral("No domains configured"), this);
    m_empty->setContentsMargins(0, 16, 0, 16);
    col->addWidget(m_empty);
    m_errLine = new StatusLine(this);
    m_errLine->setContentsMargins(10, 10, 10, 10);
    col->addWidget(m_errLine);

    // Draws the spinner state first, as m_loading starts out true.
    redraw();
    load();
}

void SCPreviewDomainsPopover::popUp(QWidget* anchor)
{
    if (anchor)
        popUp(anchor, anchor->rect());
    else
        show();
}

void SCPreviewDomainsPopover::popUp(QWidget* host, const QRect& anchor)
{
    if (host) {
        // QRect::bottom is the last row inside, so + 1 reaches the edge and + 4 leaves a gap: an
        // anchor with top 0 and height 24 puts the popover 28 below the host's top.
        QPoint at = host->mapToGlobal(QPoint(anchor.left(), anchor.bottom() + 1 + 4));
        if (const QScreen* screen = host->screen()) {
            const QRect area = screen->availableGeometry();
            // Keeps the 300 wide popover on the screen sideways: with an area from 0 to 1919, an x
            // of 1800 becomes 1619. The inner max covers an area narrower than 300, where the
            // upper bound would fall below the lower one, which std::clamp does not allow.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - 300)));
        }
        move(at);
    }
    show();
}

QString SCPreviewDomainsPopover::countText() const
{
    return QStringLiteral("DOMAINS (%1/%2)").arg(m_domains.size()).arg(Limit);
}

void SCPreviewDomainsPopover::load()
{
    m_api.getAside<SCPreviewDomainList>(PreviewPaths::domains(m_preview), this, [this](const Result<SCPreviewDomainList>& r) {
        // A failed load reads as a preview without domains.
        m_domains = r.ok() ? r.value().domains.value_or(QList<SCPreviewDomain>{}) : QList<SCPreviewDomain>{};
        m_loading = false;
        redraw();
    });
}

void SCPreviewDomainsPopover::askDelete(const QString& id)
{
    // One id is held, so asking about another domain moves the confirmation there.
    m_confirmDelete = id;
    redraw();
}

void SCPreviewDomainsPopover::cancelDelete()
{
    m_confirmDelete.reset();
    redraw();
}

void SCPreviewDomainsPopover::remove(const SCPreviewDomain& d)
{
    // One delete per domain at a time: its item stays disabled until the
    // request it started has ended.
    if (m_deleting.contains(d.id))
        return;
    m_confirmDelete.reset();
    m_err.reset();
    m_deleting.insert(d.id);
    redraw();
    // The request belongs to m_owner and can end after the popover is gone, so the reply works
    // through this guarded pointer and a copied id.
    const QPointer<SCPreviewDomainsPopover> self(this);
    const QString id = d.id;
    m_api.send(PreviewPaths::domain(m_preview, d.id), QStringLiteral("DELETE"), std::nullopt, m_owner)
        ->then(m_owner, [self, id](const HttpResult& r) {
            // A failed result brings its own error; a reply that did arrive still goes through
            // API::check, where an empty optional means success.
            const std::optional<APIError> error = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
            if (!self)
                return;
            // Cleared on failure too, so the item's delete button works again.
            self->m_deleting.remove(id);
            // A success drops the domain from the local list without a reload; the count falls
            // with it and Add can become available again.
            if (error)
                self->m_err = error->text();
            else
                self->m_domains.removeIf([&id](const SCPreviewDomain& x) { return x.id == id; });
            self->redraw();
        });
}

QAbstractButton* SCPreviewDomainsPopover::itemButton(const QString& id, const QString& name) const
{
    if (!m_items)
        return nullptr;
    // Items are found as direct children of m_items by object name. The next redraw replaces the
    // button returned here, so callers should not keep it.
    for (QWidget* w : m_items->findChildren<QWidget*>(QStringLiteral("item"), Qt::FindDirectChildrenOnly))
        if (w->property("domainId").toString() == id)
            return w->findChild<QAbstractButton*>(name);
    return nullptr;
}

QWidget* SCPreviewDomainsPopover::item(const SCPreviewDomain& d, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("item"));
    box->setProperty("domainId", d.id);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(10, 7, 10, 7);
    col->setSpacing(4);
    const bool busy = m_deleting.contains(d.id);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(5);
    auto* name = new ElideLabel(Qt::ElideMiddle, box);
    name->setBaseFont(PGFont::mono(11));
    Theme::setTextColor(name, Theme::text());
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setFullText(d.domain);
    first->addWidget(name, 1);
    if (d.isMain == true)
        first->addWidget(new PGTag(QStringLiteral("Main"), Theme::ok(), box));
    texts->addLayout(first);
    // A domain with port 3000 and the name web reads "Port 3000 • web"; with neither it reads
    // "Port —".
    QString second = QStringLiteral("Port ") + (d.port ? QString::number(*d.port) : QStringLiteral("—"));
    if (d.name)
        second += QStringLiteral(" • ") + *d.name;
    texts->addWidget(Label::plain(second, PGFont::system(10), Theme::faint(), box));
    row->addLayout(texts, 1);
    if (SC::httpsURL(d.domain)) {
        auto* open = iconButton(QStringLiteral("arrow.up.right.square"), QStringLiteral("Open"), box);
        open->setObjectName(QStringLiteral("open"));
        const QString domain = d.domain;
        connect(open, &QAbstractButton::clicked, this, [domain] { SC::openAddress(domain); });
        row->addWidget(open);
    }
    if (d.isMain != true) {
        auto* del = iconButton(QStringLiteral("trash"), QStringLiteral("Delete"), box);
        del->setObjectName(QStringLiteral("delete"));
        del->setEnabled(!busy);
        del->setBusy(busy);
        const QString id = d.id;
        connect(del, &QAbstractButton::clicked, this, [this, id] { askDelete(id); });
        row->addWidget(del);
    }
    col->addLayout(row);

    // An empty m_confirmDelete equals no id, so the question shows just under the domain asked
    // about.
    if (m_confirmDelete == d.id) {
        auto* confirm = new QHBoxLayout;
        confirm->setSpacing(6);
        confirm->addWidget(Label::plain(QStringLiteral("Delete this domain?"), PGFont::system(11), Theme::text(), box));
        confirm->addStretch(1);
        auto* cancel = new PGMiniButton(QStringLiteral("Cancel"), Theme::text(), QString(), box);
        cancel->setObjectName(QStringLiteral("cancel"));
        connect(cancel, &QAbstractButton::clicked, this, [this] { cancelDelete(); });
        confirm->addWidget(cancel);
        auto* yes = new PGMiniButton(QStringLiteral("Delete"), Theme::bad(), QString(), box);
        yes->setObjectName(QStringLiteral("confirm"));
        yes->setEnabled(!busy);
        // The click can come after the list that d refers into has changed, so the handler keeps
        // its own copy.
        const SCPreviewDomain copy = d;
        connect(yes, &QAbstractButton::clicked, this, [this, copy] { remove(copy); });
        confirm->addWidget(yes);
        col->addLayout(confirm);
    }
    return box;
}

void SCPreviewDomainsPopover::redraw()
{
    m_count->setText(countText());
    m_add->setEnabled(m_domains.size() < Limit);
    m_spinner->setVisible(m_loading);
    // Spinner, list and empty note exclude each other: one of the three is meant for each state.
    m_scroll->setVisible(!m_loading && !m_domains.isEmpty());
    m_empty->setVisible(!m_loading && m_domains.isEmpty());
    m_errLine->setError(m_err);
    m_errLine->setVisible(m_err.has_value());

    // A redraw often runs from a click on a button inside the old items, so they are hidden now
    // and deleted once control is back in the event loop.
    if (m_items) {
        m_items->hide();
        m_items->deleteLater();
    }
    m_items = new QWidget;
    auto* col = new QVBoxLayout(m_items);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (const SCPreviewDomain& d : m_domains)
        col->addWidget(item(d, m_items));
    col->addStretch(1);
    // Takes the old widget out first, since QScrollArea::setWidget would delete it at once.
    m_scroll->takeWidget();
    m_scroll->setWidget(m_items);
    // Up to 200 the area fits its items, beyond that it scrolls: a hint of 120 gives 120, a hint
    // of 320 gives 200.
    m_scroll->setFixedHeight(std::min(200, m_items->sizeHint().height()));
}

void SCPreviewDomainsPopover::hideEvent(QHideEvent* e)
{
    QFrame::hideEvent(e);
    // Sent for each hide, also when a click outside closes the popup.
    emit closed();
}

void SCPreviewDomainsPopover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Theme::drawRounded(p, QRectF(rect()), 8, Theme::surface(), Theme::border());
}
