#include "kit/feedback/LogBox.h"

#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QColor kLogBoxInk(212, 212, 216);
const QColor kLogBoxPanel(11, 11, 11);
constexpr int kLogBoxInset = 3; // keeps the view's square corners inside the rounded panel
} // namespace

LogBox::Look LogBox::Look::log()
{
    return {kLogBoxPanel, Theme::border(), 8, kLogBoxInset, kLogBoxInk, 10.5, 10, QObject::tr("No output."), true, false};
}

LogBox::Look LogBox::Look::field(const QColor& fill, const QColor& ink)
{
    return {fill, Theme::border(), 8, kLogBoxInset, ink, 11, 12, QString(), false, true};
}

LogBox::Look LogBox::Look::lines(const QColor& ink) { return {QColor(), QColor(), 0, 0, ink, 11, 0, QString(), false, true}; }

LogBox::LogBox(const QString& text, QWidget* parent) : LogBox(Look::log(), text, parent) {}

LogBox::LogBox(const Look& look, const QString& text, QWidget* parent) : QWidget(parent), m_look(look)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(look.inset, look.inset, look.inset, look.inset);
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("logView"));
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFont(PGFont::mono(look.fontPx));
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->document()->setDocumentMargin(std::max(0, look.pad - look.inset));
    m_view->viewport()->setAutoFillBackground(false);
    Theme::setRole(m_view, QPalette::Base, Qt::transparent);
    Theme::setRole(m_view, QPalette::Text, look.ink);
    box->addWidget(m_view);
    setSizePolicy(QSizePolicy::Expanding, look.fitLines ? QSizePolicy::Preferred : QSizePolicy::Expanding);

    m_showingEmpty = true;
    m_view->setPlainText(m_look.empty);
    setText(text);
}

QString LogBox::shownText() const { return m_view->toPlainText(); }

void LogBox::selectAll()
{
    if (!m_showingEmpty)
        m_view->selectAll();
}

QString LogBox::selectedText() const
{
    if (m_showingEmpty)
        return {};
    QString text = m_view->textCursor().selectedText();
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    return text;
}

void LogBox::setText(const QString& text)
{
    if (text == m_text && (!text.isEmpty() || m_showingEmpty))
        return;
    m_text = text;
    const QString old = m_shown;
    m_shown = ShownText::wholeLines(text);
    if (text.isEmpty()) {
        m_showingEmpty = true;
        m_view->setPlainText(m_look.empty);
    } else if (!m_showingEmpty && !old.isEmpty() && m_shown.startsWith(old)) {
        // Growing output: append the new part instead of laying out everything again.
        QTextCursor c(m_view->document());
        c.movePosition(QTextCursor::End);
        c.insertText(m_shown.mid(old.size()));
    } else {
        m_showingEmpty = false;
        m_view->setPlainText(m_shown);
    }
    if (m_look.fitLines)
        updateGeometry();
    if (m_look.followEnd)
        scrollToEndLater();
}

QSize LogBox::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    if (!m_look.fitLines)
        return hint;
    // As high as the lines (the document holds at most WholeLinesMost of
    // them), with room for the sideways scroll bar.
    const int lines = m_view->document()->blockCount();
    const qint64 h = qint64(lines) * m_view->fontMetrics().lineSpacing() + 2 * std::max(m_look.pad, m_look.inset)
                     + m_view->horizontalScrollBar()->sizeHint().height() + 2;
    return {hint.width(), int(std::clamp<qint64>(h, minimumHeight(), maximumHeight()))};
}

void LogBox::scrollToEndLater()
{
    // After the layout has caught up with the new text; before it the
    // scroll bar still has the old range.
    QTimer::singleShot(0, this, [this] {
        QScrollBar* bar = m_view->verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}

void LogBox::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_look.followEnd)
        scrollToEndLater();
}

void LogBox::paintEvent(QPaintEvent*)
{
    const auto none = [](const QColor& c) { return !c.isValid() || c.alpha() == 0; };
    if (none(m_look.fill) && none(m_look.edge))
        return;
    QPainter p(this);
    Theme::drawRounded(p, QRectF(rect()), m_look.radius, none(m_look.fill) ? QColor(Qt::transparent) : m_look.fill,
                       none(m_look.edge) ? QColor(Qt::transparent) : m_look.edge);
}
