/*
 * Builds a picker whose minus, plus and segments all report an index through one callback. A click
 * does not move the selection: m_index, the value text and the lit segments change only in
 * setIndex(), which the owner calls once it accepts the choice. An owner that ignores a choice
 * therefore leaves the picker as it was.
 */
#include "user/tabs/dbsettings/DBResourceStepper.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PlainTip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The minus and plus buttons: a 9 px bold symbol in an 18 × 18 frame.
class StepButton : public QAbstractButton {
public:
    StepButton(const QString& symbol, const QString& name, QWidget* parent) : QAbstractButton(parent), m_symbol(symbol)
    {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
        setToolTip(plainTip(name));
        ShownText::setAccessibleName(this, name);
        // Reachable with Tab, but a click does not take the focus from another control.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Qt does not dim custom painting, so the disabled look at either end of the range is
        // drawn here.
        if (!isEnabled())
            p.setOpacity(0.35);
        if (hasFocus())
            Theme::drawRounded(p, QRectF(rect()), 4, QColor(), Theme::borderStrong());
        const QPixmap pm = Icons::pixmap(m_symbol, Theme::muted(), 9, devicePixelRatioF());
        const QSizeF s = pm.deviceIndependentSize();
        p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), pm);
    }

private:
    QString m_symbol;
};

// One segment of the bar: filled in the info colour when at or below the
// selection, else the raised colour with a border line.
class Segment : public QAbstractButton {
public:
    Segment(const QString& name, QWidget* parent) : QAbstractButton(parent)
    {
        setFixedHeight(8);
        setMinimumWidth(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        // Segments stay out of the Tab order; from the keyboard the choice is made with the minus
        // and plus buttons.
        setFocusPolicy(Qt::NoFocus);
        ShownText::setAccessibleName(this, name);
    }
    // setIndex() calls this for every segment, and the early return limits repainting to those
    // that change. Going from index 1 to 2 repaints one segment.
    void setLit(bool lit)
    {
        if (lit == m_lit)
            return;
        m_lit = lit;
        update();
    }
    bool isLit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_lit)
            Theme::drawRounded(p, QRectF(rect()), 2, Theme::info(), QColor());
        else
            Theme::drawRounded(p, QRectF(rect()), 2, Theme::raised(), Theme::border());
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool m_lit = false;
};

} // namespace

// The number of options is fixed here, as no later call adds segments. Until the first setIndex()
// the value is blank and no segment is lit.
DBResourceStepper::DBResourceStepper(const QString& icon, const QString& label, const QStringList& options,
                                     std::function<void(int)> onPick, QWidget* parent)
    : QWidget(parent), m_count(int(options.size())), m_onPick(std::move(onPick))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* symbol = new Label(this);
    symbol->setPixmap(Icons::pixmap(icon, Theme::muted(), 11, devicePixelRatioF()));
    row->addWidget(symbol);
    row->addWidget(Label::plain(label, PGFont::system(11), Theme::muted(), this));
    row->addStretch(1);
    m_minus = new StepButton(QStringLiteral("minus"), QStringLiteral("Less ") + label, this);
    row->addWidget(m_minus);
    m_value = Label::plain(QString(), PGFont::system(12, QFont::DemiBold), Theme::text(), this);
    // The minimum width keeps the minus button from shifting as short values of different length
    // come and go.
    m_value->setMinimumWidth(64);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_value);
    m_plus = new StepButton(QStringLiteral("plus"), QStringLiteral("More ") + label, this);
    row->addWidget(m_plus);
    col->addLayout(row);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(3);
    for (int i = 0; i < m_count; ++i) {
        auto* s = new Segment(label + QStringLiteral(" ") + options.at(i), this);
        // Each lambda keeps its own copy of i. Clicking the segment already selected reports its
        // index again.
        connect(s, &QAbstractButton::clicked, this, [this, i] {
            if (m_onPick)
                m_onPick(i);
        });
        m_segments.append(s);
        // Equal stretch shares the width evenly among the segments.
        bar->addWidget(s, 1);
    }
    col->addLayout(bar);

    // m_index is read at the time of the click, so the step starts from the index last given to
    // setIndex(). The bounds are checked here as well as through the enabled state.
    connect(m_minus, &QAbstractButton::clicked, this, [this] {
        if (m_index > 0 && m_onPick)
            m_onPick(m_index - 1);
    });
    connect(m_plus, &QAbstractButton::clicked, this, [this] {
        if (m_index < m_count - 1 && m_onPick)
            m_onPick(m_index + 1);
    });
    ShownText::setAccessibleName(this, label);
}

// An index out of range is clamped: with four options, 7 becomes 3, which lights all four segments
// and disables plus. `valueText` is shown as given, without being matched to the options.
void DBResourceStepper::setIndex(int index, const QString& valueText)
{
    // With no options, m_count - 1 is -1; the inner max keeps the upper bound at 0, as std::clamp
    // needs a range that is not reversed. The index is then 0 and both buttons are disabled.
    m_index = std::clamp(index, 0, std::max(0, m_count - 1));
    m_value->setText(valueText);
    m_minus->setEnabled(m_index > 0);
    m_plus->setEnabled(m_index < m_count - 1);
    // The cast holds because the constructor puts nothing but Segment objects in m_segments. Index
    // 2 lights segments 0, 1 and 2.
    for (int i = 0; i < m_segments.size(); ++i)
        static_cast<Segment*>(m_segments.at(i))->setLit(i <= m_index);
}

QString DBResourceStepper::valueText() const { return m_value->text(); }
