#include "kit/controls/PGCode.h"

#include "kit/controls/PGCopyButton.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace {
const QColor kBox(11, 11, 11);

// Read-only text that is always exactly as high as its wrapped lines.
class CodeText : public QTextEdit {
public:
    explicit CodeText(QWidget* parent) : QTextEdit(parent)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setAcceptRichText(false);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        // Without a margin the document's height is that of its lines alone.
        document()->setDocumentMargin(0);
        setFont(PGFont::mono(11));
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        // The view paints no background, so the box drawn by PGCode shows through.
        Theme::setRole(this, QPalette::Base, Qt::transparent);
        Theme::setRole(this, QPalette::Text, Theme::alpha(Theme::text(), 0.9));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(document(), &QTextDocument::contentsChanged, this, [this] { fitHeight(); });
    }

    QSize sizeHint() const override
    {
        const int ideal = int(std::ceil(document()->idealWidth()));
        // Asks for at most 360 px, so a long line wraps instead of widening the layout.
        return {std::min(ideal, 360), height()};
    }
    QSize minimumSizeHint() const override { return {40, height()}; }

    // Wraps the document at the current width and takes its height rounded up, so 41.2 becomes 42;
    // an empty text still gets one line. setFixedHeight() can lead back here through
    // resizeEvent(), and the comparison with height() ends that loop once the height has settled.
    void fitHeight()
    {
        document()->setTextWidth(viewport()->width());
        const int h = std::max(fontMetrics().height(), int(std::ceil(document()->size().height())));
        if (h != height())
            setFixedHeight(h);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }
};
} // namespace

PGCode::PGCode(const QString& text, const std::optional<QString>& shown, bool copy, QWidget* parent)
    : QWidget(parent), m_text(text), m_shown(shown)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); // as high as its lines
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(6);
    auto* view = new CodeText(this);
    m_view = view;
    row->addWidget(view, 1, Qt::AlignTop);
    if (copy) {
        m_copy = new PGCopyButton(text, std::nullopt, QStringLiteral("Copy"), this);
        row->addWidget(m_copy, 0, Qt::AlignTop);
    }
    // Runs last, as it needs m_view and, if there is one, m_copy.
    refresh();
}

// Only an unset m_shown falls back to m_text.
QString PGCode::displayedText() const { return ShownText::held(m_shown.value_or(m_text)); }

void PGCode::setText(const QString& text)
{
    m_text = text;
    refresh();
}

void PGCode::setShown(const std::optional<QString>& shown)
{
    m_shown = shown;
    refresh();
}

void PGCode::refresh()
{
    const QString shown = displayedText();
    // Setting the same text again would drop the user's selection, so an unchanged text is left
    // alone.
    if (m_view->toPlainText() != shown)
        m_view->setPlainText(shown);
    if (m_copy)
        m_copy->setValue(m_text); // never the shown text
}

void PGCode::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(shape, kBox);
    p.setPen(QPen(Theme::border(), 1.0));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, with the radius reduced from 6 to 5.5 to match, so the border
    // stays inside the fill.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
}
