#include "DrawnText.h"
#include "core/TextLines.h"
#include "kit/LineView.h"
#include "kit/Theme.h"
#include "user/servers/StepCommand.h"
#include "user/servers/TaskOutput.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// A line of `chars` characters that tells where it is: a start mark, then
// every ten characters the column they start at, then an end mark.
QString longLine(qsizetype chars)
{
    QString s;
    s.reserve(chars + 10);
    s += QStringLiteral("<start>");
    while (s.size() < chars - 5)
        s += QStringLiteral("%1 ").arg(s.size(), 9, 10, QLatin1Char('0'));
    s.truncate(chars - 5);
    s += QStringLiteral("<end>");
    return s;
}

QStringList drawnRows(LineView* view)
{
    DrawnText drawn(view->viewport()->size());
    view->viewport()->render(&drawn);
    return drawn.texts();
}

} // namespace

// The painted lines of a task's run and of a deploy step's command show
// every line whole: a line of a mebibyte scrolls sideways to its end, and
// only the columns in view are drawn.
class TestLongLinesViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(*qApp); }

    void longLineShowsWhole_data()
    {
        QTest::addColumn<bool>("task");
        QTest::newRow("task output") << true;
        QTest::newRow("step command") << false;
    }
    void longLineShowsWhole()
    {
        QFETCH(bool, task);
        const QString line = longLine(1 << 20);
        const TextLines text(QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
        std::unique_ptr<QWidget> holder;
        LineView* view = nullptr;
        if (task) {
            auto* out = new TaskOutput;
            out->render(text, false, true);
            out->resize(420, 200);
            holder.reset(out);
            view = out->lines();
        } else {
            auto* command = new StepCommand;
            command->setCommand(text);
            command->resize(420, 120);
            holder.reset(command);
            view = command;
        }
        holder->show();
        QCoreApplication::processEvents();
        const qreal advance = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('M'));
        const qsizetype mostDrawn = qsizetype(view->viewport()->width() / advance) + 2 * LineView::ColumnMargin + 4;

        QStringList drawn = drawnRows(view);
        QVERIFY(drawn.contains(QStringLiteral("first")));
        QVERIFY(view->horizontalScrollBar()->maximum() >= (1 << 20) * advance - view->viewport()->width());
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        drawn = drawnRows(view);
        QVERIFY(std::any_of(drawn.cbegin(), drawn.cend(), [](const QString& t) { return t.endsWith(QStringLiteral("<end>")); }));
        QVERIFY(view->paintedChars() > 0 && view->paintedChars() <= mostDrawn);
        for (const QString& t : drawn)
            QVERIFY2(t.size() <= mostDrawn, qPrintable(QString::number(t.size())));

        // The copy of the line is whole.
        view->selectRows(1, 1);
        QVERIFY(view->selectedText() == line);
    }
};

QTEST_MAIN(TestLongLinesViews)
#include "tst_longlinesviews.moc"
