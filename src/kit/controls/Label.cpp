#include "kit/controls/Label.h"

#include "kit/ShownText.h"
#include "kit/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A label that wraps anywhere asks at least this many average characters of
// width (fewer when its longest word is narrower), so it stays readable where
// a layout is short of room and still fits a narrow sheet.
constexpr int kLabelAnywhereLeastChars = 20;
// The width it prefers, as QLabel does: about 80 characters.
constexpr int kLabelAnywhereMostChars = 80;

void wrapDocumentAnywhere(QTextDocument* doc, Qt::Alignment horizontal)
{
    QTextOption option = doc->defaultTextOption();
    if (option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere && option.alignment() == horizontal)
        return;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(horizontal);
    doc->setDefaultTextOption(option);
}

// The height of `doc` laid out `width` px wide; the document keeps the width
// it had (and is not laid out again when it already has that width).
qreal documentHeightAt(QTextDocument* doc, qreal width)
{
    const qreal before = doc->textWidth();
    if (before == width)
        return doc->size().height();
    doc->setTextWidth(width);
    const qreal height = doc->size().height();
    doc->setTextWidth(before);
    return height;
}

} // namespace

Label::Label(QWidget* parent, Qt::WindowFlags f) : QLabel(parent, f) {}

Label::Label(const QString& text, QWidget* parent, Qt::WindowFlags f) : QLabel(ShownText::held(text), parent, f) {}

Label::~Label() = default;

void Label::setText(const QString& text) { QLabel::setText(ShownText::held(text)); }

Label* Label::plain(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new Label(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    Theme::setTextColor(l, color);
    l->setText(text);
    return l;
}

Label* Label::wrapped(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    Label* l = plain(text, font, color, parent);
    l->setWordWrap(true);
    return l;
}

void Label::setWordWrap(bool on)
{
    m_ownFresh = false; // QLabel lays its document out afresh even when nothing changed
    QLabel::setWordWrap(on);
}

void Label::setIndent(int indent)
{
    m_ownFresh = false;
    QLabel::setIndent(indent);
}

void Label::setWrapAnywhere(bool on)
{
    if (on)
        setWordWrap(true);
    if (m_anywhere == on)
        return;
    m_anywhere = on;
    updateGeometry();
    update();
}

bool Label::anywhere() const { return m_anywhere && wordWrap() && !text().isEmpty(); }

// The document the text is laid out in, wrapping anywhere, laid out only
// when what its lines depend on has changed since it last was: laying a
// long text out is what a paint would otherwise cost every time.
//
// A selectable label lays its text out in QLabel's own document, which
// QLabel sets back to wrapping at words whenever it lays the text out afresh
// (after a change of text, font, style, alignment or margins, or a resize);
// QLabel::heightForWidth makes it do that now, and the wrapping is turned
// back to anywhere before QLabel draws or hit-tests the text. The label
// remembers what that layout was for and does it again only once one of
// those has changed (see event()).
QTextDocument* Label::anywhereDocument() const
{
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (auto* own = findChild<QTextDocument*>()) {
        HeightKey key = heightKey();
        const QTextOption option = own->defaultTextOption();
        const bool fresh = m_ownFresh && own == m_ownDocument && m_ownSize == size() && key == m_ownKey
                           && option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere
                           && option.alignment() == horizontal;
        if (!fresh) {
            (void)QLabel::heightForWidth(std::max(1, width()));
            wrapDocumentAnywhere(own, horizontal);
            ++m_anywhereLayouts;
            m_ownDocument = own;
            m_ownKey = std::move(key);
            m_ownSize = size();
            m_ownFresh = true;
        }
        return own;
    }
    if (!m_document) {
        m_document = std::make_unique<QTextDocument>();
        m_document->setUndoRedoEnabled(false);
        m_document->setDocumentMargin(0);
    }
    wrapDocumentAnywhere(m_document.get(), horizontal);
    if (m_documentFont != font() || m_documentText != text()) {
        m_documentFont = font();
        m_documentText = text();
        m_document->setDefaultFont(m_documentFont);
        m_document->setPlainText(m_documentText);
        ++m_anywhereLayouts;
    }
    return m_document.get();
}

// As QLabel: the frame and contents margins, margin() on every side, and the
// indent on the sides the text is aligned to.
QMargins Label::aroundText() const
{
    const QRect inner = contentsRect();
    const int m = margin();
    QMargins around(inner.left() + m, inner.top() + m, width() - 1 - inner.right() + m, height() - 1 - inner.bottom() + m);
    int in = indent();
    if (in < 0 && frameWidth() > 0)
        in = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (in > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
        if (a & Qt::AlignLeft)
            around.setLeft(around.left() + in);
        if (a & Qt::AlignRight)
            around.setRight(around.right() + in);
        if (a & Qt::AlignTop)
            around.setTop(around.top() + in);
        if (a & Qt::AlignBottom)
            around.setBottom(around.bottom() + in);
    }
    return around;
}

QSize Label::textExtras() const
{
    const QMargins around = aroundText();
    return {around.left() + around.right(), around.top() + around.bottom()};
}

Label::HeightKey Label::heightKey() const
{
    return {text(),          font(),           int(textFormat()),          wordWrap(),
            m_anywhere,      int(alignment()), indent(),                   margin(),
            contentsMargins(), frameWidth(),   maximumWidth(),             int(textInteractionFlags()),
            int(layoutDirection())};
}

// The sizes of the last long texts laid out, whichever label asked: a page
// that is built again (a reload, a pane shown again) makes new labels of the
// same texts, and each would lay its text out three or four times before it
// is first drawn. A short text costs less to lay out than to look up.
struct Label::Measured {
    HeightKey key;
    size_t hash = 0;
    std::optional<std::pair<QSize, QSize>> hints; // QLabel's size hint and minimum size hint
    QList<QPoint> heights;                        // (width, height)
};

namespace {
constexpr qsizetype kMeasuredFrom = 200; // characters
constexpr int kMeasuredKept = 64;        // texts
constexpr int kMeasuredHeights = 4;      // heights of each
} // namespace

Label::Measured* Label::measured(const HeightKey& key)
{
    // The most recently used last; never freed, so no font outlives the
    // application's font system at exit.
    static auto& kept = *new std::vector<Measured>;
    const size_t hash = qHash(key.text) ^ qHash(key.font.key());
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (it->hash == hash && it->key == key) {
            if (it != kept.rbegin())
                std::rotate(it.base() - 1, it.base(), kept.end());
            return &kept.back();
        }
    if (int(kept.size()) >= kMeasuredKept)
        kept.erase(kept.begin());
    kept.push_back({key, hash, std::nullopt, {}});
    return &kept.back();
}

std::pair<QSize, QSize> Label::labelHints() const
{
    if (text().size() < kMeasuredFrom)
        return {QLabel::sizeHint(), QLabel::minimumSizeHint()};
    const HeightKey key = heightKey();
    if (const Measured* m = measured(key); m->hints)
        return *m->hints;
    const std::pair hints(QLabel::sizeHint(), QLabel::minimumSizeHint());
    measured(key)->hints = hints;
    return hints;
}

int Label::heightForWidth(int width) const
{
    if (text().isEmpty())
        return measuredHeightForWidth(width);
    HeightKey key = heightKey();
    if (!(key == m_heightKey)) {
        m_heightKey = std::move(key);
        m_heightsHeld = 0;
        m_heightsNext = 0;
    }
    for (int i = 0; i < m_heightsHeld; ++i)
        if (m_heights[size_t(i)].x() == width)
            return m_heights[size_t(i)].y();
    Measured* shared = text().size() >= kMeasuredFrom ? measured(m_heightKey) : nullptr;
    std::optional<int> height;
    if (shared)
        for (const QPoint& p : std::as_const(shared->heights))
            if (p.x() == width)
                height = p.y();
    if (!height) {
        height = measuredHeightForWidth(width);
        if (shared) {
            shared = measured(m_heightKey); // measuring may have laid other labels out
            if (shared->heights.size() >= kMeasuredHeights)
                shared->heights.removeFirst();
            shared->heights.append(QPoint(width, *height));
        }
    }
    m_heights[size_t(m_heightsNext)] = QPoint(width, *height);
    m_heightsNext = (m_heightsNext + 1) % HeightsKept;
    m_heightsHeld = std::min(m_heightsHeld + 1, HeightsKept);
    return *height;
}

int Label::measuredHeightForWidth(int width) const
{
    if (!anywhere())
        return QLabel::heightForWidth(width);
    const QSize extra = textExtras();
    QTextDocument* doc = anywhereDocument();
    return int(std::ceil(documentHeightAt(doc, std::max(1, width - extra.width())))) + extra.height();
}

QSize Label::minimumSizeHint() const
{
    QSize least = labelHints().second;
    if (!anywhere())
        return least;
    least.setWidth(std::min(least.width(), kLabelAnywhereLeastChars * fontMetrics().averageCharWidth()
                                                + textExtras().width()));
    return least;
}

QSize Label::sizeHint() const
{
    QSize hint = labelHints().first;
    if (!anywhere())
        return hint;
    hint.setWidth(std::min(hint.width(), kLabelAnywhereMostChars * fontMetrics().averageCharWidth()
                                             + textExtras().width()));
    hint.setHeight(heightForWidth(hint.width()));
    return hint;
}

bool Label::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
        // The selection follows the lines as they are drawn.
        if (anywhere() && findChild<QTextDocument*>())
            anywhereDocument();
        break;
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ContentsRectChange:
        // QLabel lays its own document out afresh (at words) for these.
        m_ownFresh = false;
        break;
    default: break;
    }
    return QLabel::event(event);
}

void Label::paintEvent(QPaintEvent* event)
{
    if (!anywhere())
        return QLabel::paintEvent(event);
    QTextDocument* doc = anywhereDocument();
    if (doc != m_document.get()) {
        QLabel::paintEvent(event); // QLabel draws its own document
        // QLabel laid it out afresh for a change the label did not see (a
        // setter called through QLabel with the value it had): draw again
        // wrapping anywhere.
        if (doc->defaultTextOption().wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere) {
            m_ownFresh = false;
            update();
        }
        return;
    }

    QPainter painter(this);
    drawFrame(&painter);
    const QRect inner = rect().marginsRemoved(aroundText());
    if (const qreal lines = std::max(1, inner.width()); doc->textWidth() != lines) {
        doc->setTextWidth(lines); // the document keeps this width until the label's changes
        ++m_anywhereLayouts;
    }
    const qreal textHeight = doc->size().height();
    qreal top = inner.top();
    if (alignment() & Qt::AlignVCenter)
        top += std::max<qreal>(0, (inner.height() - textHeight) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max<qreal>(0, inner.height() - textHeight);

    QStyleOption option;
    option.initFrom(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = option.palette;
    const QPalette::ColorGroup group = option.palette.currentColorGroup();
    context.palette.setColor(group, QPalette::Text, option.palette.color(group, foregroundRole()));
    painter.setClipRect(inner);
    painter.translate(inner.left(), top);
    context.clip = QRectF(0, 0, inner.width(), inner.height());
    doc->documentLayout()->draw(&painter, context);
}
