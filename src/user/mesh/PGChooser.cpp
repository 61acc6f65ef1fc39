/*
 * Draws a set of choices as wrapping toggle chips over a field for values typed by hand. State
 * goes round in a circle: render() takes options and selection from the caller and hands them to
 * the chip model, whose signals make the list fit its height again. A click or a typed value goes
 * through toggle() or add(), which work out the next selection and report it through the callback.
 * Neither changes the chip model, so the chips look different only once render() is called with
 * the new selection.
 */
#include "user/mesh/PGChooser.h"

#include "core/Text.h"
#include "kit/HeldItems.h"
#include "kit/ItemTrigger.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGField.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/ClearView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// An option whose label is the raw value itself is set in monospace, the others in the system
// font. Both sizeHint() and paint() take the font from here, so the measured width fits the drawn
// text.
QFont chipFont(const MeshRuleModel::Opt& o)
{
    return o.label == o.value ? PGFont::mono(11) : PGFont::system(11);
}

// Paints a chip: a check mark when selected, the label, a rounded outline.
// The label is the slice the view holds (HeldItems), elided at the chip's
// width.
class ChipDelegate : public QStyledItemDelegate {
public:
    explicit ChipDelegate(PGChooserModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const MeshRuleModel::Opt& o = m_model->shown().at(index.row());
        const int text = ShownText::advance(QFontMetrics(chipFont(o)), o.label);
        // Text, 14 for the side padding, 12 for the check mark if chosen, and 5 of gap to the next
        // chip: a label 40 wide needs 59, or 71 when chosen. paint() relies on the same numbers.
        int width = text + 14 + (m_model->isSelected(index.row()) ? 12 : 0) + 5;
        // A chip no wider than the list: a longer label is elided inside it.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(parent()); view && view->viewport()->width() > 0)
            width = std::min(width, view->viewport()->width());
        return {width, 24 + 5};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const MeshRuleModel::Opt& o = m_model->shown().at(index.row());
        const bool on = m_model->isSelected(index.row());
        const bool enabled = option.state & QStyle::State_Enabled;
        // Leaves the gap of 5 at the right and bottom unpainted, since the list itself sets no
        // spacing. The half pixels put the outline, 1 wide, on whole pixels.
        const QRectF r = QRectF(option.rect).adjusted(0.5, 0.5, -5.5, -5.5);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(on ? QColor(255, 255, 255, 64) : Theme::border(), 1));
        p->setBrush(on ? QColor(255, 255, 255, 26) : Qt::transparent);
        p->drawRoundedRect(r, 5, 5);
        QColor c = on ? Theme::text() : Theme::muted();
        if (!enabled)
            c = Theme::alpha(c, 0.5);
        p->setPen(c);
        qreal x = r.left() + 7;
        if (on) {
            QFont f = PGFont::system(9, QFont::Bold);
            p->setFont(f);
            p->drawText(QRectF(x, r.top(), 10, r.height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("✓"));
            x += 12;
        }
        const QFont font = chipFont(o);
        p->setFont(font);
        const QRectF textRect(x, r.top(), r.right() - x, r.height());
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                    ShownText::elided(QFontMetricsF(font), index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                      textRect.width()));
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(Theme::alpha(Theme::info(), 0.7), 1));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(r.adjusted(-1, -1, 1, 1), 6, 6);
        }
        p->restore();
    }

private:
    PGChooserModel* m_model;
};

} // namespace

// Compares the chips to be shown, not the options alone, because a selected value without an
// option adds a chip. With options a and b, going from a to a and b only reports row 1 as changed;
// selecting a typed c as well resets the list.
bool PGChooserModel::set(const QList<MeshRuleModel::Opt>& options, const QStringList& selection)
{
    QList<MeshRuleModel::Opt> shown = MeshRuleModel::displayed(options, selection);
    if (shown == m_shown) {
        // The new selection is in place before any signal goes out, as listeners ask isSelected()
        // and size the chips by it; the old one is kept only to find the rows that differ.
        const QStringList before = std::exchange(m_selection, selection);
        for (int row = 0; row < m_shown.size(); ++row) {
            const QString& value = m_shown.at(row).value;
            if (before.contains(value) != m_selection.contains(value))
                emit dataChanged(index(row), index(row));
        }
        return false;
    }
    beginResetModel();
    m_shown = std::move(shown);
    m_selection = selection;
    endResetModel();
    return true;
}

bool PGChooserModel::isSelected(int row) const
{
    return row >= 0 && row < m_shown.size() && m_selection.contains(m_shown.at(row).value);
}

// The list is flat, so a valid parent has no children.
int PGChooserModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

QVariant PGChooserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const MeshRuleModel::Opt& o = m_shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return o.label;
    case Qt::ToolTipRole:
        if (!o.hint)
            return {};
        return plainTip(*o.hint);
    case Qt::CheckStateRole:
        return isSelected(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleDescriptionRole: // the check mark is drawn: say it
        return isSelected(index.row()) ? QStringLiteral("Chosen") : QStringLiteral("Not chosen");
    default:
        return {};
    }
}

// The items are not user-checkable: the check state is there to be read, and a change has to come
// through toggle().
Qt::ItemFlags PGChooserModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

PGChooser::PGChooser(const QString& placeholder, std::function<void(const QStringList&)> onChange, QWidget* parent)
    : QWidget(parent), m_onChange(std::move(onChange)), m_model(new PGChooserModel(this)), m_chips(new QListView(this)),
      m_field(new QLineEdit(this)), m_add(new PGButton(QStringLiteral("Add"), PGButton::Kind::Ghost, this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(7);
    HeldItems::show(m_chips, m_model);
    m_chips->setItemDelegate(new ChipDelegate(m_model, m_chips));
    m_chips->setFlow(QListView::LeftToRight);
    m_chips->setWrapping(true);
    m_chips->setResizeMode(QListView::Adjust);
    m_chips->setUniformItemSizes(false);
    m_chips->setFrameShape(QFrame::NoFrame);
    m_chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view's own selection stays unused; which chips are chosen is known to the chip model
    // alone.
    m_chips->setSelectionMode(QAbstractItemView::NoSelection);
    ClearView::apply(m_chips);
    // The chips wrap into as many rows as they need: the area grows with
    // them and never scrolls.
    m_chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chips->installEventFilter(this);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PGChooser::fitChips);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &PGChooser::fitChips);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &PGChooser::fitChips);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &PGChooser::fitChips);
    // A changed selection matters for the height too: a chosen chip is 12 wider and can push its
    // neighbours into another row.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &PGChooser::fitChips);
    fitChips();
    col->addWidget(m_chips);
    ItemTrigger::connect(m_chips, this, [this](const QModelIndex& i) { toggle(i.row()); });

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    PGField::apply(m_field, true, 28);
    ShownText::setPlaceholder(m_field, placeholder);
    ShownText::setAccessibleName(m_field, placeholder);
    row->addWidget(m_field, 1);
    m_add->setSymbol(QStringLiteral("plus"));
    row->addWidget(m_add);
    col->addLayout(row);
    connect(m_field, &QLineEdit::returnPressed, this, &PGChooser::add);
    connect(m_add, &QAbstractButton::clicked, this, &PGChooser::add);
    // Spaces and tabs alone do not enable Add. render() repeats this test, because enabling the
    // field again does not change its text.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        m_add->setEnabled(m_field->isEnabled() && !Text::trimHorizontal(m_field->text()).isEmpty());
    });
    m_add->setEnabled(false);
}

bool PGChooser::eventFilter(QObject* watched, QEvent* event)
{
    // Only a new width wraps the chips otherwise (the height is fitChips' own).
    if (watched == m_chips && event->type() == QEvent::Resize
        && static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width())
        fitChips();
    return QWidget::eventFilter(watched, event);
}

void PGChooser::fitChips()
{
    // As tall as the rows the chips wrap into at the present width: the
    // chips run left to right, so the last row of chips holds the last chip
    // (and the bottom is that row's, read from its chips alone).
    int h = 0;
    const int count = m_model->rowCount();
    if (count > 0) {
        // Item views put off their layout, so it is forced here; otherwise visualRect() could
        // answer for the former chips or width.
        m_chips->doItemsLayout();
        const int scrolled = m_chips->verticalScrollBar()->value();
        const int lastTop = m_chips->visualRect(m_chips->model()->index(count - 1, 0)).top();
        for (int r = count - 1; r >= 0; --r) {
            const QRect chip = m_chips->visualRect(m_chips->model()->index(r, 0));
            if (chip.top() != lastTop)
                break;
            // visualRect() counts from the visible top, so the scroll offset is added back, and
            // bottom() is the last pixel inside, hence the 1. Two rows of chips 29 high: the last
            // chip has top 29 and bottom 57, which gives 58. Without chips the height is just the
            // frame.
            h = std::max(h, chip.bottom() + 1 + scrolled);
        }
    }
    h += m_chips->frameWidth() * 2;
    // An unchanged height is not set again, which spares the surrounding layout needless work.
    if (m_chips->minimumHeight() != h || m_chips->maximumHeight() != h)
        m_chips->setFixedHeight(h);
}

// Replaces the chooser's selection with the caller's, whatever was toggled before. Text being
// typed in the field is left alone.
void PGChooser::render(const QList<MeshRuleModel::Opt>& options, const QStringList& selection, bool disabled)
{
    m_selection = selection;
    // The keyboard stays on its chip, also when a typed value came or went.
    const QModelIndex current = m_chips->currentIndex();
    // Copies the value rather than keeping the row: a reset drops the current index, and the same
    // value may then sit in another row.
    const std::optional<QString> was = current.isValid() && current.row() < m_model->shown().size()
                                           ? std::optional(m_model->shown().at(current.row()).value)
                                           : std::nullopt;
    // If the value has gone, no row matches and no chip is made current. NoUpdate moves the
    // keyboard position without touching the view's selection.
    if (m_model->set(options, selection) && was) {
        for (int row = 0; row < m_model->shown().size(); ++row)
            if (m_model->shown().at(row).value == *was)
                m_chips->selectionModel()->setCurrentIndex(m_chips->model()->index(row, 0),
                                                           QItemSelectionModel::NoUpdate);
    }
    m_chips->setEnabled(!disabled);
    m_field->setEnabled(!disabled);
    m_add->setEnabled(!disabled && !Text::trimHorizontal(m_field->text()).isEmpty());
}

// The guard also covers a disabled list and a row that no longer exists. m_selection is updated at
// once, so a second toggle before the next render() builds on the first.
void PGChooser::toggle(int row)
{
    if (!m_chips->isEnabled() || row < 0 || row >= m_model->shown().size())
        return;
    const QStringList next = MeshRuleModel::toggled(m_selection, m_model->shown().at(row).value);
    m_selection = next;
    // The callback gets the local list, which stays intact even if the caller answers with
    // render() and so replaces m_selection.
    if (m_onChange)
        m_onChange(next);
}

// Return in the field arrives here directly, also while Add is disabled, so blank text has to be
// expected.
void PGChooser::add()
{
    if (!m_field->isEnabled())
        return;
    const QStringList next = MeshRuleModel::added(m_selection, m_field->text());
    // Cleared after the text was read and before the comparison, so the field empties even when
    // nothing new was added; the resulting textChanged disables Add. An unchanged selection is not
    // reported to the caller.
    m_field->clear();
    if (next == m_selection)
        return;
    m_selection = next;
    if (m_onChange)
        m_onChange(next);
}
