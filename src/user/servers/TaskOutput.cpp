#include "user/servers/TaskOutput.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/frames/PGRule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

TaskOutput::TaskOutput(QWidget* parent) : QWidget(parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(10, 5, 10, 5);
    head->setSpacing(5);
    m_symbol = new QLabel(this);
    head->addWidget(m_symbol);
    head->addWidget(Label::plain(QStringLiteral("EXECUTION OUTPUT"), PGFont::system(9.5, QFont::DemiBold), Theme::faint(), this));
    head->addStretch(1);
    m_copy = new PGCopyButton(QString(), std::nullopt, QStringLiteral("Copy"), this);
    head->addWidget(m_copy);
    col->addLayout(head);
    col->addWidget(new PGRule(this));
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(PGFont::mono(10.5));
    m_text->setAccessibleName(QStringLiteral("Execution output"));
    m_text->document()->setDocumentMargin(10);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Theme::setRole(m_text, QPalette::Base, QColor(9, 9, 9));
    Theme::setTextColor(m_text, Theme::muted());
    col->addWidget(m_text, 1);
}

void TaskOutput::render(const QString& output, bool running, bool ok)
{
    const QString symbol = running ? QStringLiteral("hourglass") : ok ? QStringLiteral("bolt.fill") : QStringLiteral("xmark.circle");
    m_symbol->setPixmap(Icons::pixmap(symbol, Theme::faint(), 10, devicePixelRatioF()));
    m_copy->setValue(output);
    m_copy->setVisible(!output.isEmpty());
    const QString shown = !output.isEmpty() ? output
                          : running          ? QStringLiteral("Waiting for remote output\u2026")
                                             : QStringLiteral("No output returned.");
    if (shown != m_shown) {
        m_shown = shown;
        m_text->setPlainText(shown);
    }
}

QString TaskOutput::text() const { return m_shown; }

int TaskOutput::wantedHeight(int width) const
{
    QTextDocument doc;
    doc.setDefaultFont(PGFont::mono(10.5));
    doc.setDocumentMargin(10);
    doc.setPlainText(m_shown);
    doc.setTextWidth(std::max(40, width - 20));
    const int textH = std::min(280, int(doc.size().height()) + 4);
    return 2 + 26 + 1 + textH;
}

void TaskOutput::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, QColor(9, 9, 9), Theme::border());
}
