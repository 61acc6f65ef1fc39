#include "user/workspaces/SBWorkspaceList.h"

#include "core/Nav.h"
#include "kit/feedback/PGBusy.h"
#include "kit/PGFont.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBIconButton.h"
#include "kit/panel/SBLabel.h"
#include "core/SBRole.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/Theme.h"
#include "core/Timers.h"
#include "user/workspaces/WorkspaceRules.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setText(text);
    return l;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, Theme::alpha(Qt::white, 0.06));
    line->setPalette(pal);
    return line;
}

// The current workspace's letter on a brand square.
class Avatar : public QWidget {
public:
    Avatar(const QString& letter, QWidget* parent) : QWidget(parent), m_letter(letter) { setFixedSize(34, 34); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, Theme::brand());
        p.setFont(PGFont::system(13, QFont::Bold));
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

// The rounded strip that holds the panel buttons.
class ActionStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, Theme::alpha(Qt::white, 0.02));
        QPainterPath inner;
        inner.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        p.setPen(QPen(Theme::alpha(Qt::white, 0.08), 1));
        p.drawPath(inner);
    }
};

} // namespace

SBWorkspaceList::SBWorkspaceList(WorkspaceSwitcher* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setFixedWidth(WorkspaceSwitcher::popoverWidth);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // Header.
    auto* header = new QWidget(this);
    header->setFixedHeight(56);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 16, 0);
    headerRow->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addStretch(1);
    titles->addWidget(textLabel(QStringLiteral("Workspaces"), PGFont::system(14, QFont::DemiBold), Theme::text(), header));
    m_count = textLabel(WorkspaceRules::countLine(0), PGFont::system(11), Theme::faint(), header);
    titles->addWidget(m_count);
    titles->addStretch(1);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    m_new = new SBSolidButton(QStringLiteral("New"), QStringLiteral("plus"), Theme::brand(), Qt::black, header);
    headerRow->addWidget(m_new);
    m_close = new SBIconButton(QStringLiteral("xmark"), QStringLiteral("Close (Esc)"), Theme::muted(), 28, header);
    headerRow->addWidget(m_close);
    m_column->addWidget(header);
    m_column->addWidget(divider(this));

    // Current card (with its own divider), rebuilt when the selection or the panel changes.
    m_cardHost = new QWidget(this);
    m_cardHostLayout = new QVBoxLayout(m_cardHost);
    m_cardHostLayout->setContentsMargins(0, 0, 0, 0);
    m_cardHostLayout->setSpacing(0);
    m_column->addWidget(m_cardHost);

    // Search.
    auto* searchBox = new QWidget(this);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(16, 12, 16, 6);
    m_search = new SBField(QStringLiteral("Find a workspace"), QStringLiteral("magnifyingglass"), false,
                           Theme::alpha(Qt::white, 0.2), searchBox);
    m_spinner = new PGBusy(m_search);
    m_spinner->hide();
    m_search->addTrailing(m_spinner);
    searchRow->addWidget(m_search);
    m_column->addWidget(searchBox);

    // Rows.
    m_rows = new QListView(this);
    m_model = new WorkspaceRowsModel(m_rows);
    m_rows->setModel(m_model);
    m_delegate = new SBWorkspaceRow(m_model, m_rows);
    m_rows->setItemDelegate(m_delegate);
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setFocusPolicy(Qt::NoFocus);
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_rows->setMouseTracking(true);
    m_rows->setAccessibleName(QStringLiteral("Workspaces"));
    QPalette lp = m_rows->palette();
    lp.setColor(QPalette::Base, Theme::surface());
    m_rows->setPalette(lp);
    m_rows->viewport()->installEventFilter(this);
    m_column->addWidget(m_rows);

    m_column->addWidget(divider(this));
    auto* hint = textLabel(QStringLiteral("\u21B5 switch to the first match \u00B7 Esc close"), PGFont::system(11),
                           QColor(82, 82, 91), this);
    hint->setContentsMargins(16, 9, 16, 9);
    m_column->addWidget(hint);

    connect(m_new, &QAbstractButton::clicked, m_owner, &WorkspaceSwitcher::requestCreate);
    connect(m_close, &QAbstractButton::clicked, m_owner, [o = m_owner] { o->setOpen(false); });
    connect(m_search, &SBField::textEdited, m_owner, &WorkspaceSwitcher::setQuery);
    connect(m_search, &SBField::submitted, m_owner, &WorkspaceSwitcher::pickFirstMatch);
    connect(m_owner, &WorkspaceSwitcher::stateChanged, this, &SBWorkspaceList::refresh);
    refresh();
}

QList<SBIconButton*> SBWorkspaceList::panelButtons() const
{
    if (!m_card)
        return {};
    return m_card->findChildren<SBIconButton*>();
}

void SBWorkspaceList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the list comes on screen the search field takes the focus.
    Timers::current()->after(focusDelayMs, m_search, [s = m_search] { s->focusField(); });
}

void SBWorkspaceList::rebuildCard()
{
    const std::optional<Workspace> current = m_owner->nav() ? m_owner->nav()->workspace() : std::nullopt;
    if (m_cardBuilt && current == m_cardWorkspace && m_owner->panel() == m_cardPanel)
        return;
    m_cardBuilt = true;
    m_cardWorkspace = current;
    m_cardPanel = m_owner->panel();

    if (m_card) {
        // Later: one of its buttons may be the sender of what led here.
        m_card->hide();
        m_cardHostLayout->removeWidget(m_card);
        m_card->deleteLater();
        m_card = nullptr;
    }
    if (!current) {
        m_cardHost->hide();
        return;
    }
    const Workspace& w = *current;
    auto* card = new QWidget(m_cardHost);
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QWidget(card);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(9);
    column->addWidget(new SBLabel(QStringLiteral("Current"), body));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new Avatar(WorkspaceRules::avatarLetter(w.name), body));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = textLabel(w.name, PGFont::system(13, QFont::DemiBold), Theme::text(), body);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* role = textLabel(SBRole::describe(w), PGFont::system(11), Theme::faint(), body);
    role->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addStretch(1);
    texts->addWidget(name);
    texts->addWidget(role);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addSpacing(4);

    auto* strip = new ActionStrip(body);
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(0);
    const bool owner = w.isOwner.value_or(false);
    if (owner)
        buttons->addWidget(m_owner->action(SBPanel::rename, QStringLiteral("pencil"), QStringLiteral("Rename"), strip));
    if (owner || w.role == QStringLiteral("admin"))
        buttons->addWidget(
            m_owner->action(SBPanel::invite, QStringLiteral("person.badge.plus"), QStringLiteral("Invite member"), strip));
    buttons->addWidget(m_owner->action(SBPanel::members, QStringLiteral("person.2"), QStringLiteral("Members"), strip));
    if (owner)
        buttons->addWidget(
            m_owner->action(SBPanel::transfer, QStringLiteral("arrow.right"), QStringLiteral("Transfer ownership"), strip));
    row->addWidget(strip, 0, Qt::AlignVCenter);
    column->addLayout(row);
    outer->addWidget(body);
    outer->addWidget(divider(card));

    m_card = card;
    m_cardHostLayout->addWidget(card);
    m_cardHost->show();
}

QList<WorkspaceRowsModel::Entry> SBWorkspaceList::buildEntries() const
{
    using Entry = WorkspaceRowsModel::Entry;
    QList<Entry> out;
    const QString query = m_owner->query();
    const std::optional<Workspace> current = m_owner->nav() ? m_owner->nav()->workspace() : std::nullopt;
    bool anyRow = false;
    for (const auto& line : WorkspaceRules::lines(m_owner->ordered(), query, m_owner->pinOverrides())) {
        Entry e;
        if (line.kind == WorkspaceRules::Line::Kind::Label) {
            e.kind = Entry::Kind::Label;
            e.text = line.label;
        } else {
            anyRow = true;
            e.kind = Entry::Kind::Row;
            e.workspace = line.workspace;
            e.pinned = line.pinned;
            e.active = current && current->id == line.workspace.id;
        }
        out.append(e);
    }
    if (!query.isEmpty() && !anyRow)
        out.append({Entry::Kind::NoMatch, WorkspaceRules::noMatchLine(query), {}, false, false});
    if (m_owner->projects().isEmpty() && m_owner->list()->hasError())
        out.append({Entry::Kind::Error, m_owner->list()->error, {}, false, false});
    if (!out.isEmpty())
        out.append({Entry::Kind::Spacer, {}, {}, false, false});
    return out;
}

void SBWorkspaceList::refresh()
{
    m_count->setText(WorkspaceRules::countLine(m_owner->projects().size()));
    rebuildCard();
    if (m_search->text() != m_owner->query())
        m_search->setText(m_owner->query());
    m_spinner->setVisible(m_owner->list()->loading);

    m_model->setEntries(buildEntries());
    const int width = WorkspaceSwitcher::popoverWidth;
    int total = 0;
    for (const auto& e : m_model->entries())
        total += m_delegate->heightFor(e, width);
    m_rows->setFixedHeight(std::min(total, maxListHeight));
    m_rows->setVerticalScrollBarPolicy(total > maxListHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void SBWorkspaceList::activate(int row, SBWorkspaceRow::Part part)
{
    const auto* e = m_model->entry(row);
    if (!e || e->kind != WorkspaceRowsModel::Entry::Kind::Row)
        return;
    const Workspace w = e->workspace; // the model may be rebuilt by what follows
    switch (part) {
    case SBWorkspaceRow::Part::Choose:
        m_owner->pick(w);
        break;
    case SBWorkspaceRow::Part::Pin:
        m_owner->togglePin(w);
        break;
    case SBWorkspaceRow::Part::Trailing:
        if (w.isOwner.value_or(false))
            m_owner->requestDelete(w);
        else
            m_owner->requestLeave(w);
        break;
    case SBWorkspaceRow::Part::None:
        break;
    }
}

bool SBWorkspaceList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_rows->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex index = m_rows->indexAt(pos);
        const auto* e = m_model->entry(index.row());
        if (e && e->kind == WorkspaceRowsModel::Entry::Kind::Row)
            m_delegate->setHover(index.row(), SBWorkspaceRow::partAt(m_rows->visualRect(index), pos));
        else
            m_delegate->setHover(-1, SBWorkspaceRow::Part::None);
        return true;
    }
    case QEvent::Leave:
        m_delegate->setHover(-1, SBWorkspaceRow::Part::None);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return true;
        const QPoint pos = me->position().toPoint();
        const QModelIndex index = m_rows->indexAt(pos);
        m_pressRow = index.row();
        m_pressPart = index.isValid() ? SBWorkspaceRow::partAt(m_rows->visualRect(index), pos) : SBWorkspaceRow::Part::None;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return true;
        const QPoint pos = me->position().toPoint();
        const QModelIndex index = m_rows->indexAt(pos);
        const SBWorkspaceRow::Part part =
            index.isValid() ? SBWorkspaceRow::partAt(m_rows->visualRect(index), pos) : SBWorkspaceRow::Part::None;
        const int pressRow = std::exchange(m_pressRow, -1);
        const auto pressPart = std::exchange(m_pressPart, SBWorkspaceRow::Part::None);
        if (index.row() == pressRow && part == pressPart)
            activate(pressRow, part);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
