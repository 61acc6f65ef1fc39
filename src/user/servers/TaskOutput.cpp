#include "user/servers/TaskOutput.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/LineView.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/frames/PGRule.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kOutputPad = 10;

QColor panelColor() { return QColor(9, 9, 9); }

} // namespace

// The output as TextLines (UTF-8 and where its lines start, made as it was
// read): a paint decodes the lines in view only and draws the columns in
// view of each (the font is monospaced), so every line shows whole.
class TaskOutputLines : public LineView {
public:
    explicit TaskOutputLines(QWidget* parent) : LineView(parent)
    {
        setFont(PGFont::mono(10.5));
        setRowHeight(fontMetrics().height() + 2);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setViewportMargins(0, kOutputPad, 0, kOutputPad);
        ShownText::setAccessibleName(this, QStringLiteral("Execution output"));
        Theme::setRole(this, QPalette::Base, panelColor());
        Theme::setBackground(this, panelColor());
        Theme::setBackground(viewport(), panelColor());
    }

    void setText(const TextLines& text)
    {
        m_text = text;
        m_decoded.clear();
        rowsChanged();
    }
    const TextLines& text() const { return m_text; }

    qsizetype rowCount() const override { return m_text.lineCount(); }
    int textHeight() const { return int(std::min<qint64>(qint64(rowCount()) * rowHeight(), 1 << 20)) + 2 * kOutputPad; }

protected:
    QString rowText(qsizetype row) const override { return m_text.line(row); }
    // Read aloud as it is shown: the start of the line (only that much is
    // decoded; assistive technology asks for a row again and again).
    QString rowSpoken(qsizetype row) const override { return Text::shownSlice(m_text.line(row, Text::ShownEnd + 1)); }
    // A selection can hold the whole output: its text is made on a worker
    // thread, from a copy that shares the output's bytes.
    std::function<QString()> rowsTextSource(qsizetype first, qsizetype last) const override
    {
        return [text = m_text, first, last] {
            QString out;
            for (qsizetype r = first; r <= last; ++r) {
                if (r > first)
                    out += QLatin1Char('\n');
                out += text.line(r);
            }
            return out;
        };
    }
    int rowWidth(qsizetype row) const override
    {
        const qreal chars = qreal(m_decoded.line(m_text, row).size());
        return int(std::min<qreal>(chars * charAdvance() + 2 * kOutputPad + 1, 1 << 30));
    }
    void paintRow(QPainter& p, qsizetype row, const QRect& rect) override
    {
        const QString line = m_decoded.line(m_text, row);
        p.setPen(Theme::muted());
        paintColumns(p, rect, kOutputPad, line.size(), [&](qsizetype from, qsizetype count) { return line.mid(from, count); });
    }

private:
    TextLines m_text;
    mutable DecodedLines m_decoded;
};

TaskOutput::TaskOutput(QWidget* parent) : QWidget(parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(10, 5, 10, 5);
    head->setSpacing(5);
    m_symbol = new Label(this);
    head->addWidget(m_symbol);
    head->addWidget(Label::plain(QStringLiteral("EXECUTION OUTPUT"), PGFont::system(9.5, QFont::DemiBold), Theme::faint(), this));
    head->addStretch(1);
    m_copy = new PGCopyButton(QString(), std::nullopt, QStringLiteral("Copy"), this);
    head->addWidget(m_copy);
    col->addLayout(head);
    col->addWidget(new PGRule(this));
    m_lines = new TaskOutputLines(this);
    col->addWidget(m_lines, 1);
}

void TaskOutput::render(const TextLines& output, bool running, bool ok)
{
    const QString symbol = running ? QStringLiteral("hourglass") : ok ? QStringLiteral("bolt.fill") : QStringLiteral("xmark.circle");
    m_symbol->setPixmap(Icons::pixmap(symbol, Theme::faint(), 10, devicePixelRatioF()));
    // Decoded whole only when copied: the output is not kept a second time.
    m_copy->setSource([output] { return output.toString(); });
    m_copy->setVisible(!output.isEmpty());
    const TextLines shown = !output.isEmpty() ? output
                            : running          ? TextLines(QStringLiteral("Waiting for remote output\u2026"))
                                               : TextLines(QStringLiteral("No output returned."));
    // The same output again (every refresh) shares its bytes: nothing is read.
    if (!(shown == m_lines->text()))
        m_lines->setText(shown);
}

const TextLines& TaskOutput::shown() const { return m_lines->text(); }

LineView* TaskOutput::lines() const { return m_lines; }

int TaskOutput::wantedHeight() const
{
    return 2 + 26 + 1 + std::min(TextMaxHeight, m_lines->textHeight());
}

void TaskOutput::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, panelColor(), Theme::border());
}
