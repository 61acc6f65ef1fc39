#include "user/servers/TaskOutput.h"

#include "kit/Icons.h"
#include "kit/LineView.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/frames/PGRule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPad = 10;
// A line is drawn up to this many characters; the copy keeps all of it.
constexpr qsizetype kDrawnChars = 4096;

QColor panelColor() { return QColor(9, 9, 9); }

} // namespace

// The output split into lines once (line starts only, no copies): a 10 MiB
// output costs one scan, and a paint draws the lines in view.
class TaskOutputLines : public LineView {
public:
    explicit TaskOutputLines(QWidget* parent) : LineView(parent)
    {
        setFont(PGFont::mono(10.5));
        setRowHeight(fontMetrics().height() + 2);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setViewportMargins(0, kPad, 0, kPad);
        setAccessibleName(QStringLiteral("Execution output"));
        Theme::setRole(this, QPalette::Base, panelColor());
        Theme::setBackground(this, panelColor());
        Theme::setBackground(viewport(), panelColor());
    }

    void setText(const QString& text)
    {
        m_text = text;
        m_starts.clear();
        m_starts.append(0);
        const QChar* data = text.constData();
        for (qsizetype i = 0, n = text.size(); i < n; ++i)
            if (data[i] == QLatin1Char('\n'))
                m_starts.append(i + 1);
        // A final line break ends the last line; it opens no empty one.
        if (m_starts.size() > 1 && m_starts.last() == text.size())
            m_starts.removeLast();
        m_starts.append(text.size() + 1); // the end, as the start of a line after it
        rowsChanged();
    }
    const QString& text() const { return m_text; }

    qsizetype rowCount() const override { return m_starts.size() - 1; }
    int textHeight() const { return int(std::min<qint64>(qint64(rowCount()) * rowHeight(), 1 << 20)) + 2 * kPad; }

protected:
    QStringView line(qsizetype row) const
    {
        const qsizetype from = m_starts.at(row);
        qsizetype to = m_starts.at(row + 1) - 1; // before the line break
        if (to > from && m_text.at(to - 1) == QLatin1Char('\r'))
            --to;
        return QStringView(m_text).mid(from, std::max<qsizetype>(0, to - from));
    }
    QString rowText(qsizetype row) const override { return line(row).toString(); }
    int rowWidth(qsizetype row) const override
    {
        return kPad + fontMetrics().horizontalAdvance(line(row).left(kDrawnChars).toString()) + kPad;
    }
    void paintRow(QPainter& p, qsizetype row, const QRect& rect) override
    {
        p.setPen(Theme::muted());
        p.drawText(QRect(kPad - scrollX(), rect.y(), 1 << 20, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line(row).left(kDrawnChars).toString());
    }

private:
    QString m_text;
    QList<qsizetype> m_starts{0, 1};
};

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
    m_lines = new TaskOutputLines(this);
    col->addWidget(m_lines, 1);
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
    // Compared by size first: a long output is not read again on every refresh.
    if (shown.size() != m_lines->text().size() || shown != m_lines->text())
        m_lines->setText(shown);
}

QString TaskOutput::text() const { return m_lines->text(); }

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
