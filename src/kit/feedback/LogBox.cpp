#include "kit/feedback/LogBox.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QColor kInk(212, 212, 216);
const QColor kPanel(11, 11, 11);
} // namespace

LogBox::LogBox(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    // Inset so the view's square corners stay inside the rounded panel.
    box->setContentsMargins(3, 3, 3, 3);
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("logView"));
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFont(PGFont::mono(10.5));
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->document()->setDocumentMargin(7); // with the inset: 10 px around the text
    m_view->viewport()->setAutoFillBackground(false);
    Theme::setRole(m_view, QPalette::Base, Qt::transparent);
    Theme::setRole(m_view, QPalette::Text, kInk);
    box->addWidget(m_view);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_showingPlaceholder = true;
    m_view->setPlainText(tr("No output."));
    setText(text);
}

QString LogBox::shownText() const { return m_view->toPlainText(); }

void LogBox::setText(const QString& text)
{
    if (text == m_text && (!text.isEmpty() || m_showingPlaceholder))
        return;
    const QString old = m_text;
    m_text = text;
    if (text.isEmpty()) {
        m_showingPlaceholder = true;
        m_view->setPlainText(tr("No output."));
    } else if (!m_showingPlaceholder && !old.isEmpty() && text.startsWith(old)) {
        // Growing output: append the new part instead of laying out everything again.
        QTextCursor c(m_view->document());
        c.movePosition(QTextCursor::End);
        c.insertText(text.mid(old.size()));
    } else {
        m_showingPlaceholder = false;
        m_view->setPlainText(text);
    }
    scrollToEndLater();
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
    scrollToEndLater();
}

void LogBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Theme::drawRounded(p, QRectF(rect()), 8, kPanel, Theme::border());
}
