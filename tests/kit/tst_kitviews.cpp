#include "Accessible.h"
#include "DrawnText.h"
#include "kit/ActionTable.h"
#include "kit/controls/BoxedLabel.h"
#include "kit/controls/ButtonLook.h"
#include "kit/controls/PGPlainButton.h"
#include "kit/frames/Splitter.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/frames/Card.h"
#include "kit/controls/ElideLabel.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/ErrorBanner.h"
#include "kit/controls/GhostButton.h"
#include "kit/HeldItems.h"
#include "kit/Icons.h"
#include "kit/Images.h"
#include "kit/frames/KV.h"
#include "kit/feedback/Meter.h"
#include "kit/controls/PGChip.h"
#include "kit/feedback/PGTag.h"
#include "kit/feedback/Pill.h"
#include "kit/feedback/Tag.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCode.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/PGBanner.h"
#include "kit/frames/PGSheet.h"
#include "kit/frames/PGTypeToConfirmSheet.h"
#include "kit/frames/Screen.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/Stat.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/TabScroll.h"
#include "kit/PGFont.h"
#include "kit/PaintedItems.h"
#include "kit/ShownText.h"
#include "kit/TableCells.h"
#include "kit/Theme.h"
#include "core/Text.h"
#include "core/Timers.h"

#include <QApplication>
#include <QtTest>

#include <QBoxLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QTextDocumentFragment>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QStandardItemModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QTableView>
#include <QStyleOptionComboBox>
#include <QComboBox>

#include <cmath>
#include <limits>

namespace {
void settle()
{
    // Queued work (layouts, the scroll-to-end hop) runs on the next turns.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// `rows` rows of three cells: a plain one (with a description), a button
// ("✓ Approve <row>") and a menu ("⋯", every other row).
QStandardItemModel* actionModel(int rows, QObject* parent)
{
    auto* m = new QStandardItemModel(rows, 3, parent);
    for (int r = 0; r < rows; ++r) {
        m->setData(m->index(r, 0), QStringLiteral("row %1").arg(r));
        m->setData(m->index(r, 0), QStringLiteral("IPv6 fd7a::%1").arg(r), Qt::AccessibleDescriptionRole);
        m->setData(m->index(r, 1), QStringLiteral("\u2713 Approve %1").arg(r));
        m->setData(m->index(r, 1), int(ActionTable::Action::Press), ActionTable::ActionRole);
        if (r % 2 == 0) {
            m->setData(m->index(r, 2), QStringLiteral("\u22EF"));
            m->setData(m->index(r, 2), QStringLiteral("Actions for row %1").arg(r), Qt::AccessibleTextRole);
            m->setData(m->index(r, 2), int(ActionTable::Action::Menu), ActionTable::ActionRole);
        }
    }
    return m;
}

// `chars` characters of words ("lorem ipsum dolor ..."), as a long server
// text would be.
QString words(qsizetype chars)
{
    static const QString some = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit ");
    QString out;
    out.reserve(chars);
    while (out.size() < chars)
        out += some;
    out.truncate(chars);
    return out;
}

// A widget of painted rows whose one row has the name and description given.
class OnePaintedRow : public QWidget, public PaintedItems {
public:
    OnePaintedRow(const QString& name, const QString& description) : m_name(name), m_description(description)
    {
        PaintedItems::expose(this, this, QAccessible::List);
    }
    int paintedCount() const override { return 1; }
    Item paintedItem(int) const override
    {
        Item item;
        item.name = m_name;
        item.description = m_description;
        item.rect = QRect(0, 0, 100, 20);
        return item;
    }
    void paintedAction(int, const QString&) override {}

private:
    QString m_name;
    QString m_description;
};
} // namespace

class TestKitViews : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Timers::install(nullptr); }

    // ---- Shown text: the bounded slice of a long text ----------------------

    void shownSlice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shown");
        const QString cut(QChar(0x2026));
        const QString a(1000, QLatin1Char('a')), b(1000, QLatin1Char('b')), z(500, QLatin1Char('z'));
        const QString a999(999, QLatin1Char('a')), b999(999, QLatin1Char('b'));
        const QString pair = QString::fromUtf16(u"\U0001F600"); // two UTF-16 units
        QTest::newRow("short, right") << QStringLiteral("name") << int(Qt::ElideRight) << QStringLiteral("name");
        QTest::newRow("short, middle") << QStringLiteral("name") << int(Qt::ElideMiddle) << QStringLiteral("name");
        QTest::newRow("empty") << QString() << int(Qt::ElideRight) << QString();
        QTest::newRow("at the bound, right") << a << int(Qt::ElideRight) << a;
        QTest::newRow("at the bound, left") << b << int(Qt::ElideLeft) << b;
        QTest::newRow("at two bounds, middle") << a + b << int(Qt::ElideMiddle) << a + b;
        QTest::newRow("long, right: the start") << a + z + b << int(Qt::ElideRight) << a + cut;
        QTest::newRow("long, none: the start") << a + z + b << int(Qt::ElideNone) << a + cut;
        QTest::newRow("long, left: the end") << a + z + b << int(Qt::ElideLeft) << cut + b;
        QTest::newRow("long, middle: both ends") << a + z + b << int(Qt::ElideMiddle) << a + cut + b;
        QTest::newRow("one over, right") << a + QStringLiteral("b") << int(Qt::ElideRight) << a + cut;
        // A cut that would fall inside a surrogate pair leaves the pair out.
        QTest::newRow("pair at the cut, right") << a999 + pair + b << int(Qt::ElideRight) << a999 + cut;
        QTest::newRow("pair at the cut, left") << a + pair + b999 << int(Qt::ElideLeft) << cut + b999;
        QTest::newRow("pairs at both cuts, middle") << a999 + pair + z + pair + b999 << int(Qt::ElideMiddle)
                                                     << a999 + cut + b999;
        QTest::newRow("pair before the cut, right") << a999.left(998) + pair + b << int(Qt::ElideRight)
                                                     << a999.left(998) + pair + cut;
    }
    void shownSlice()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QString, shown);
        const QString got = ShownText::slice(text, Qt::TextElideMode(mode));
        QCOMPARE(got, shown);
        if (shown == text)
            QCOMPARE(got.constData(), text.constData()); // the same string, not a copy
        // A slice is its own slice: slicing twice shows the same.
        QCOMPARE(ShownText::slice(got, Qt::TextElideMode(mode)), got);
    }

    void shownLinesSlice_data()
    {
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("kept"); // characters of the text kept; -1: all, no mark
        QTest::newRow("short") << 120 << 3 << -1;
        QTest::newRow("three lines' worth") << 3000 << 3 << -1;
        QTest::newRow("longer than three lines") << 3001 << 3 << 3000;
        QTest::newRow("1 MiB on two lines") << (1 << 20) << 2 << 2000;
        QTest::newRow("no more than sixteen lines") << (1 << 20) << 1000 << 16000;
        QTest::newRow("no lines: one") << 5000 << 0 << 1000;
    }
    void shownLinesSlice()
    {
        QFETCH(int, chars);
        QFETCH(int, lines);
        QFETCH(int, kept);
        const QString text = words(chars);
        const QString got = ShownText::lines(text, lines);
        QCOMPARE(got, kept < 0 ? text : text.left(kept) + QChar(0x2026));
    }

    // Each kind of cell shows, measures and draws the slice of its text: a
    // text of 1 MiB gives what its slice gives (nothing past it is shaped),
    // and a short text what it gave before.
    void shownCells_data()
    {
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("maxLines");
        QTest::newRow("short, right") << 40 << int(Qt::ElideRight) << 1;
        QTest::newRow("short, middle") << 90 << int(Qt::ElideMiddle) << 1;
        QTest::newRow("short, wrapped") << 120 << int(Qt::ElideRight) << 3;
        QTest::newRow("1 MiB, right") << (1 << 20) << int(Qt::ElideRight) << 1;
        QTest::newRow("1 MiB, middle") << (1 << 20) << int(Qt::ElideMiddle) << 1;
        QTest::newRow("1 MiB, wrapped on 3 lines") << (1 << 20) << int(Qt::ElideRight) << 3;
    }
    void shownCells()
    {
        QFETCH(int, chars);
        QFETCH(int, mode);
        QFETCH(int, maxLines);
        const auto elide = Qt::TextElideMode(mode);
        constexpr int Width = 300;
        const TableCells::Line line{words(chars), PGFont::system(12), Qt::white, maxLines};
        TableCells::Cell cell;
        cell.lines = {line};
        cell.elideMiddle = elide == Qt::ElideMiddle;
        TableCells::Line sliced = line;
        sliced.text = maxLines > 1 ? ShownText::lines(line.text, maxLines) : ShownText::slice(line.text, elide);
        TableCells::Cell slicedCell = cell;
        slicedCell.lines = {sliced};

        const QStringList shown = TableCells::shownLines(line, Width, elide);
        QVERIFY(!shown.isEmpty() && shown.size() <= maxLines);
        QCOMPARE(shown, TableCells::shownLines(sliced, Width, elide));
        QCOMPARE(TableCells::naturalWidth(cell), TableCells::naturalWidth(slicedCell));
        QCOMPARE(TableCells::contentHeight(cell, Width), TableCells::contentHeight(slicedCell, Width));
        QVERIFY(TableCells::naturalWidth(cell) < 20000);
        if (chars < 1000 && maxLines == 1)
            QCOMPARE(shown, QStringList{TableCells::metrics(line.font).elidedText(line.text, elide, Width)});

        // What the painter is handed is a slice as well.
        DrawnText device(QSize(Width + 2 * TableCells::PadX, 200));
        {
            QPainter p(&device);
            TableCells::paintCell(&p, QRect(0, 0, Width + 2 * TableCells::PadX, 200), cell);
        }
        QVERIFY(!device.texts().isEmpty());
        QVERIFY(device.longest() <= 2 * Text::ShownEnd + 1);

        // A cell the style draws from the model: its text, its size.
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), line.text);
        model.setData(model.index(0, 0), maxLines > 1, ActionTable::WrapRole);
        TableCells delegate(nullptr, 8);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, Width, 200);
        option.textElideMode = elide;
        option.font = line.font;
        const QSize size = delegate.sizeHint(option, model.index(0, 0));
        QVERIFY(size.width() < 20000 && size.height() < 20000);
        device.clear();
        {
            QPainter p(&device);
            delegate.paint(&p, option, model.index(0, 0));
        }
        qsizetype drawn = 0;
        for (const QString& t : device.texts())
            drawn += t.size();
        QVERIFY(drawn <= 16 * Text::ShownEnd + 1);
        // The text the style is given is the slice from the start (Qt's own
        // step over the text, its line breaks, never sees the whole).
        QStyleOptionViewItem styled = option;
        struct Opened : TableCells {
            using TableCells::TableCells;
            using TableCells::initStyleOption;
        } opened(nullptr, 8);
        opened.initStyleOption(&styled, model.index(0, 0));
        const QString slice = maxLines > 1 ? ShownText::lines(line.text, 16) : ShownText::slice(line.text, elide);
        QCOMPARE(styled.text, slice);
        QCOMPARE(opened.displayText(line.text, QLocale()), slice);
    }

    // A wrapped label keeps the heights it gave, and measures again once
    // what they depend on changes: its text (also set through QLabel), its
    // font, its margins, its wrapping.
    void labelHeightFollowsWhatItDependsOn()
    {
        Label label;
        label.setWordWrap(true);
        const QString line = words(60);
        label.setText(line);
        const int one = label.heightForWidth(400);
        QCOMPARE(label.heightForWidth(400), one);
        label.setText(line + QLatin1Char(' ') + line + QLatin1Char(' ') + line + QLatin1Char(' ') + line);
        const int four = label.heightForWidth(400);
        QVERIFY(four > one);
        static_cast<QLabel&>(label).setText(line);
        QCOMPARE(label.heightForWidth(400), one);
        QFont big = label.font();
        big.setPointSizeF(big.pointSizeF() * 2);
        label.setFont(big);
        QVERIFY(label.heightForWidth(400) > one);
        label.setFont(QFont());
        label.setText(QStringLiteral("Short name"));
        const int plain = label.heightForWidth(400);
        label.setMargin(10);
        QCOMPARE(label.heightForWidth(400), plain + 20);
        label.setMargin(0);
        label.setText(line);
        label.setWordWrap(false);
        QCOMPARE(label.heightForWidth(400), label.QLabel::heightForWidth(400));
        // Narrower is taller, and each width keeps its own height.
        label.setWordWrap(true);
        const int narrow = label.heightForWidth(120);
        QVERIFY(narrow > label.heightForWidth(400));
        QCOMPARE(label.heightForWidth(120), narrow);
    }

    // Labels of the same long text share their sizes (a page built again
    // makes new labels of the texts it showed): a label set up like an
    // earlier one gives the earlier sizes, and one that differs in anything
    // its sizes depend on gives what QLabel measures for it.
    void longLabelsShareTheirSizes_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* c : {"same", "font", "no wrap", "narrower most", "margin", "indent", "centred",
                              "selectable", "right to left", "anywhere", "other text"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void longLabelsShareTheirSizes()
    {
        QFETCH(QString, change);
        const QString text = words(1500);
        const auto setUp = [&](QLabel& l, bool changed) {
            l.setWordWrap(!(changed && change == QLatin1String("no wrap")));
            if (changed && change == QLatin1String("font")) {
                QFont big = l.font();
                big.setPointSizeF(big.pointSizeF() * 1.5);
                l.setFont(big);
            }
            if (changed && change == QLatin1String("narrower most"))
                l.setMaximumWidth(300);
            if (changed && change == QLatin1String("margin"))
                l.setMargin(9);
            if (changed && change == QLatin1String("indent"))
                l.setIndent(30);
            if (changed && change == QLatin1String("centred"))
                l.setAlignment(Qt::AlignCenter);
            if (changed && change == QLatin1String("selectable"))
                l.setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (changed && change == QLatin1String("right to left"))
                l.setLayoutDirection(Qt::RightToLeft);
            l.setText(changed && change == QLatin1String("other text") ? text + QStringLiteral(" more") : text);
        };
        Label first;
        setUp(first, false);
        const QSize firstHint = first.sizeHint();
        const QSize firstLeast = first.minimumSizeHint();
        const int firstHeight = first.heightForWidth(260);

        Label again;
        setUp(again, true);
        if (change == QLatin1String("anywhere"))
            again.setWrapAnywhere(true);
        if (change == QLatin1String("same")) {
            QCOMPARE(again.sizeHint(), firstHint);
            QCOMPARE(again.minimumSizeHint(), firstLeast);
            QCOMPARE(again.heightForWidth(260), firstHeight);
            return;
        }
        if (change == QLatin1String("anywhere")) { // its own measure: at most 80 characters wide
            QVERIFY(again.sizeHint().width() <= firstHint.width());
            return;
        }
        QLabel reference;
        setUp(reference, true);
        reference.setText(again.text());
        QCOMPARE(again.sizeHint(), reference.sizeHint());
        QCOMPARE(again.minimumSizeHint(), reference.minimumSizeHint());
        QCOMPARE(again.heightForWidth(260), reference.heightForWidth(260));
    }

    // A label that wraps anywhere lays its text out once for what its lines
    // depend on, not on every paint: paints at one width lay nothing out, a
    // new width, text or font lays it out once. What it draws is what a new
    // label set up the same draws, and a selectable one still selects and
    // copies the whole text it holds.
    void anywhereLabelLaysOutOncePerChange_data()
    {
        QTest::addColumn<bool>("selectable");
        QTest::newRow("selectable") << true;
        QTest::newRow("not selectable") << false;
    }
    void anywhereLabelLaysOutOncePerChange()
    {
        QFETCH(bool, selectable);
        const QString text = words(300) + QString(120, QLatin1Char('x')) + QStringLiteral(" end");
        const auto setUp = [&](Label& l, const QString& t, int width) {
            l.setTextFormat(Qt::PlainText);
            l.setWrapAnywhere(true);
            if (selectable)
                l.setTextInteractionFlags(Qt::TextSelectableByMouse);
            l.setText(t);
            l.resize(width, l.heightForWidth(width));
        };
        const auto drawn = [](Label& l) { return l.grab().toImage(); };
        // A paint of the label on screen, as a window's update paints it.
        const auto paint = [](Label& l) { l.repaint(); };
        // What a label that never drew before draws for the same text, font and width.
        const auto freshAt = [&](const QString& t, int width, const QFont* font) {
            Label fresh;
            if (font)
                fresh.setFont(*font);
            setUp(fresh, t, width);
            return drawn(fresh);
        };

        Label label;
        setUp(label, text, 240);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        paint(label);
        const int first = label.anywhereLayouts();
        QVERIFY(first >= 1);
        for (int i = 0; i < 4; ++i)
            paint(label);
        label.update();
        QCoreApplication::processEvents();
        QCOMPARE(label.anywhereLayouts(), first);
        QCOMPARE(drawn(label), freshAt(text, 240, nullptr));

        label.resize(170, label.heightForWidth(170));
        paint(label);
        const int narrowed = label.anywhereLayouts();
        QVERIFY(narrowed > first);
        paint(label);
        QCOMPARE(label.anywhereLayouts(), narrowed);
        QCOMPARE(drawn(label), freshAt(text, 170, nullptr));

        const QString other = QStringLiteral("other ") + text;
        label.setText(other);
        label.resize(170, label.heightForWidth(170));
        paint(label);
        const int retexted = label.anywhereLayouts();
        QVERIFY(retexted > narrowed);
        paint(label);
        QCOMPARE(label.anywhereLayouts(), retexted);
        QCOMPARE(drawn(label), freshAt(other, 170, nullptr));

        QFont big = label.font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        label.setFont(big);
        label.resize(170, label.heightForWidth(170));
        paint(label);
        const int refonted = label.anywhereLayouts();
        QVERIFY(refonted > retexted);
        paint(label);
        QCOMPARE(label.anywhereLayouts(), refonted);
        QCOMPARE(drawn(label), freshAt(other, 170, &big));

        // Wrapping turned on again (QLabel lays out afresh at words) still draws anywhere.
        label.setWrapAnywhere(true);
        QCOMPARE(drawn(label), freshAt(other, 170, &big));

        if (selectable) {
            label.setSelection(0, int(other.size()));
            QCOMPARE(label.selectedText(), other);
        }
    }

    // Whether the shown part of a name holds what was typed: its start and
    // its end, ignoring case; the middle of a name of megabytes is not read.
    void shownContains_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("found");
        const QString middle = QString(3000, QLatin1Char('m'));
        QTest::newRow("short, other case") << QStringLiteral("Web-Server") << QStringLiteral("server") << true;
        QTest::newRow("short, absent") << QStringLiteral("web") << QStringLiteral("db") << false;
        QTest::newRow("long, at the start") << QStringLiteral("Alpha") + middle + QStringLiteral("omega") << QStringLiteral("ALPHA") << true;
        QTest::newRow("long, at the end") << QStringLiteral("alpha") + middle + QStringLiteral("Omega") << QStringLiteral("omega") << true;
        QTest::newRow("long, in the middle") << middle + QStringLiteral("needle") + middle << QStringLiteral("needle") << false;
        QTest::newRow("empty needle") << middle << QString() << true;
    }
    void shownContains()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(bool, found);
        QCOMPARE(Text::shownContains(text, needle), found);
    }

    // A selectable label shortened in the middle copies what its selection
    // stands for in the whole text: a selection over the cut takes all that
    // is hidden there, one on either side of it only what it covers.
    void elideLabelSelectionCopiesTheWhole_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("middle") << int(Qt::ElideMiddle);
        QTest::newRow("end") << int(Qt::ElideRight);
    }
    void elideLabelSelectionCopiesTheWhole()
    {
        QFETCH(int, mode);
        QString whole;
        for (int i = 0; whole.size() < 3000; ++i)
            whole += QStringLiteral("%1;").arg(i);
        ElideLabel label{Qt::TextElideMode(mode)};
        label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.resize(200, 20);
        label.setFullText(whole);
        QVERIFY(label.isElided());
        const QString shown = label.text();
        const int cut = int(shown.indexOf(QChar(0x2026)));
        QVERIFY(cut > 2);
        QStringList copied;
        Clipboard::install([&](const QString& text) { copied << text; });
        label.setSelection(0, int(shown.size()));
        QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
        label.setSelection(1, cut - 1);
        QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
        label.setSelection(1, cut);
        QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
        Clipboard::install({});
        const int after = int(shown.size()) - cut - 1; // shown after the cut
        QCOMPARE(copied, (QStringList{whole, whole.mid(1, cut - 1), whole.mid(1, whole.size() - 1 - after)}));
        QCOMPARE(label.selectedWhole(), whole.mid(1, whole.size() - 1 - after));
    }

    // A label given 1 MiB shows, measures and tips a slice of it, and still
    // copies the whole.
    void elideLabelShowsASlice()
    {
        const QString whole = words(1 << 20);
        ElideLabel label(Qt::ElideMiddle);
        label.resize(300, 20);
        label.setFullText(whole);
        QCOMPARE(label.fullText(), whole);
        QVERIFY(label.isElided());
        QVERIFY(label.text().size() <= 2 * Text::ShownEnd + 1);
        QVERIFY(label.text().endsWith(whole.right(3)));
        QVERIFY(label.sizeHint().width() < 20000);
        QVERIFY(!label.toolTip().isEmpty());
        QVERIFY(label.toolTip().size() <= 16 * Text::ShownEnd + 1);
        // A short text is as before: whole, no tooltip.
        label.resize(2000, 20);
        label.setFullText(QStringLiteral("db.acme.internal"));
        QCOMPARE(label.text(), QStringLiteral("db.acme.internal"));
        QVERIFY(!label.isElided());
        QVERIFY(label.toolTip().isEmpty());
    }

    // Assistive technology reads a slice of a painted item's 10 MiB name
    // and description: its start and its end.
    void paintedItemNamesAreBounded()
    {
        const QString output = words(10 << 20);
        const QString hint = QStringLiteral(" (press Return to copy)");
        OnePaintedRow row(output + hint, output);
        QAccessibleInterface* item = PaintedItems::itemInterface(&row, 0);
        QVERIFY(item);
        const QString name = item->text(QAccessible::Name);
        QVERIFY(name.size() <= 2 * Text::ShownEnd + 1);
        QVERIFY(name.startsWith(output.left(100)));
        QVERIFY(name.endsWith(hint));
        QVERIFY(item->text(QAccessible::Description).size() <= 2 * Text::ShownEnd + 1);
        // A short name is read as it is.
        OnePaintedRow shortRow(QStringLiteral("runner-1"), QString());
        QCOMPARE(PaintedItems::itemInterface(&shortRow, 0)->text(QAccessible::Name), QStringLiteral("runner-1"));
    }

    // ---- Pill ---------------------------------------------------------------

    void pillTone_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("tone");
        const auto group = [](const QColor& c, const QStringList& words) {
            for (const QString& w : words)
                QTest::newRow(qPrintable(w)) << w << c;
        };
        group(Theme::ok(), {"running", "online", "success", "ok", "active", "resolved", "completed", "healthy",
                            "reviewed", "dismissed"});
        group(Theme::warn(), {"building", "deploying", "pending", "degraded", "warning", "warn", "medium",
                              "monitoring", "identified", "investigating", "open", "past_due"});
        group(Theme::bad(), {"error", "failed", "offline", "critical", "high", "errored", "blocked", "major",
                             "outage", "stopped", "suspended"});
        QTest::newRow("upper case") << "RUNNING" << Theme::ok();
        QTest::newRow("mixed case") << "RuNnInG" << Theme::ok();
        QTest::newRow("mixed case bad") << "Failed" << Theme::bad();
        QTest::newRow("trailing space") << "running " << Theme::muted();
        QTest::newRow("prefix") << "run" << Theme::muted();
        QTest::newRow("longer") << "runningx" << Theme::muted();
        QTest::newRow("complete") << "complete" << Theme::muted();
        QTest::newRow("low") << "low" << Theme::muted();
        QTest::newRow("paused") << "paused" << Theme::muted();
        QTest::newRow("past due with space") << "past due" << Theme::muted();
        QTest::newRow("empty") << "" << Theme::muted();
        QTest::newRow("null") << QString() << Theme::muted();
    }
    void pillTone()
    {
        QFETCH(QString, status);
        QFETCH(QColor, tone);
        QCOMPARE(Pill::tone(status), tone);
    }

    void pillKeepsTextAndSize()
    {
        Pill* pill = Pill::forStatus(QStringLiteral("Running <b>x</b>"));
        QScopedPointer<Pill> owner(pill);
        QCOMPARE(pill->text(), QStringLiteral("Running <b>x</b>"));
        QCOMPARE(pill->textFormat(), Qt::PlainText);
        QCOMPARE(pill->toneColor(), Theme::muted());
        QCOMPARE(pill->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(pill->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        const QFontMetrics fm(pill->font());
        QCOMPARE(pill->sizeHint(), QSize(fm.horizontalAdvance(pill->text()) + 12, fm.height() + 4));
    }

    // ---- Tag ----------------------------------------------------------------

    // Each tag family is the one kit tag in its look: its natural size is the
    // text's advance plus the look's padding (and the dot's room), it reads
    // as its given text, and a painted row that draws the tag with
    // Tag::paint gets the very pixels of the widget.
    void tagFamilies_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("pill") << 0 << "Running" << "Running" << 12 << Theme::ok();
        QTest::newRow("label, upper case") << 1 << "SECRET" << "Secret" << 10 << Theme::warn();
        QTest::newRow("chip") << 2 << "admin" << "admin" << 10 << Theme::info();
        QTest::newRow("chip, muted is neutral") << 3 << "admin" << "admin" << 10 << Theme::alpha(Theme::text(), 0.8);
        QTest::newRow("dotted") << 4 << "Degraded" << "Degraded" << 14 + 6 + 5 << Theme::warn();
    }
    void tagFamilies()
    {
        QFETCH(int, family);
        QFETCH(QString, shown);
        QFETCH(QString, name);
        QFETCH(int, extraWidth);
        QFETCH(QColor, ink);
        std::unique_ptr<Tag> tag;
        switch (family) {
        case 0: tag = std::make_unique<Pill>(QStringLiteral("Running"), Theme::ok()); break;
        case 1: tag = std::make_unique<PGTag>(QStringLiteral("Secret"), Theme::warn()); break;
        case 2: tag = std::make_unique<PGChip>(QStringLiteral("admin"), Theme::info()); break;
        case 3: tag = std::make_unique<PGChip>(QStringLiteral("admin"), Theme::muted()); break;
        default: tag = std::make_unique<Tag>(QStringLiteral("Degraded"), Theme::warn(), Tag::dotted()); break;
        }
        QCOMPARE(tag->text(), shown);
        QCOMPARE(tag->textFormat(), Qt::PlainText);
        QCOMPARE(QAccessible::queryAccessibleInterface(tag.get())->text(QAccessible::Name), name);
        QCOMPARE(tag->textColor(), ink);
        const QFontMetrics fm(tag->font());
        QCOMPARE(tag->sizeHint(), QSize(fm.horizontalAdvance(shown) + extraWidth, fm.height() + 4));
        QCOMPARE(tag->minimumSizeHint(), tag->sizeHint());

        tag->resize(tag->sizeHint());
        QImage widget(tag->size(), QImage::Format_ARGB32_Premultiplied);
        widget.fill(Qt::transparent);
        tag->render(&widget, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage painted(tag->size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        {
            QPainter p(&painted);
            Tag::paint(p, QRectF(QPointF(0, 0), QSizeF(tag->size())), shown, tag->toneColor(), tag->look());
        }
        QCOMPARE(widget, painted);
        QVERIFY(widget.pixelColor(tag->width() / 2, 1).alpha() > 0); // the tint is drawn
    }

    // ---- Looks that replace the areas' style sheets -------------------------

    // A boxed label keeps the text as given (markup and "&" shown as they
    // are, read by its text alone), sets it in by the padding and paints
    // its box behind it: the fill inside, the hairline on the edge.
    void boxedLabel_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("edge");
        QTest::addColumn<QMargins>("padding");
        QTest::newRow("field") << 0 << Theme::canvas() << Theme::border() << QMargins(10, 1, 10, 1);
        QTest::newRow("outline") << 1 << QColor() << Theme::border() << QMargins(11, 11, 11, 11);
        QTest::newRow("filled chip") << 2 << Theme::warn() << QColor() << QMargins(5, 0, 5, 0);
    }
    void boxedLabel()
    {
        QFETCH(int, look);
        QFETCH(QColor, fill);
        QFETCH(QColor, edge);
        QFETCH(QMargins, padding);
        const BoxedLabel::Box box = look == 0   ? BoxedLabel::field(Theme::canvas(), 10, 1)
                                    : look == 1 ? BoxedLabel::field(QColor(), 11, 11)
                                                : BoxedLabel::filled(Theme::warn(), 4, 5, 0);
        const QString text = QStringLiteral("<b>ada</b> & <i>co</i>");
        BoxedLabel label(text, PGFont::system(12), Theme::muted(), box);
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.text(), text);
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), text);
        QVERIFY(label.accessibleName().isEmpty());
        QCOMPARE(label.contentsMargins(), padding);
        // A padded or edged box is a frame: the text starts half an "x" in
        // and the label is an "x" wider, as a QLabel with a frame.
        const QFontMetrics fm(label.font());
        const int x = fm.horizontalAdvance(QLatin1Char('x'));
        QCOMPARE(label.indent(), x / 2);
        QCOMPARE(label.sizeHint(), QSize(fm.horizontalAdvance(text) + padding.left() + padding.right() + x,
                                         fm.height() + padding.top() + padding.bottom()));

        label.resize(200, 40);
        QImage shot(label.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        label.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        // Half-way down the left edge: the hairline, then the fill (the
        // text starts past the padding).
        const QColor none(Qt::transparent);
        QCOMPARE(shot.pixelColor(0, 20), edge.isValid() ? edge : fill);
        QCOMPARE(shot.pixelColor(3, 20), fill.isValid() ? fill : none);
        // The corner lies outside the rounded shape.
        QCOMPARE(shot.pixelColor(0, 0).alpha(), 0);

        // Centred text takes no indent and no extra width; a box with
        // neither edge nor padding is no frame.
        label.setAlignment(Qt::AlignCenter);
        QCOMPARE(label.sizeHint().width(), fm.horizontalAdvance(text) + padding.left() + padding.right());
        label.setBox(BoxedLabel::filled(Theme::warn(), 19, 0, 0));
        QCOMPARE(label.indent(), -1);
    }

    // The link look: the text as given (an "&" stays one, no mnemonic),
    // underlined; read as a button by that text, and pressed by assistive
    // technology as by a click.
    void linkButton()
    {
        const QString url = QStringLiteral("https://r&d.example.com/?a=1&b=2");
        std::unique_ptr<PGPlainButton> link(PGPlainButton::link(url, PGFont::mono(12.5), Theme::text()));
        QVERIFY(link->font().underline());
        QCOMPARE(link->font().family(), PGFont::mono(12.5).family());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->focusPolicy(), Qt::StrongFocus);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(link.get());
        QCOMPARE(a->role(), QAccessible::Button);
        QCOMPARE(a->text(QAccessible::Name), url);
        QVERIFY(link->shortcut().isEmpty()); // "&d" is no mnemonic
        const QFontMetrics fm(link->font());
        QCOMPARE(link->sizeHint(), QSize(fm.horizontalAdvance(url), fm.height()));
        // Qt's press action starts an animated click: the press is at once.
        QSignalSpy pressed(link.get(), &QAbstractButton::pressed);
        QVERIFY(accessiblePress(a));
        QCOMPARE(pressed.size(), 1);
    }

    // A tool button's menu arrow is left out when the look says so: the
    // button with a menu then draws as the same button without one.
    void buttonLookMenuArrow()
    {
        auto shot = [](QToolButton& b) {
            b.resize(160, 26);
            QImage image(b.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            b.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        ButtonLook::Look look;
        look.text = Theme::text();
        look.fill = Theme::raised();
        look.stroke = Theme::border();
        look.radius = 6;
        look.padding = QMargins(8, 0, 8, 0);
        QToolButton plain;
        plain.setText(QStringLiteral("Cloudflare account"));
        ButtonLook::apply(&plain, look);
        QToolButton withMenu;
        withMenu.setText(plain.text());
        withMenu.setPopupMode(QToolButton::InstantPopup);
        withMenu.setMenu(new QMenu(&withMenu));
        ButtonLook::apply(&withMenu, look);
        QVERIFY(shot(withMenu) != shot(plain));
        look.menuArrow = false;
        ButtonLook::apply(&withMenu, look);
        QCOMPARE(shot(withMenu), shot(plain));
        // The fill and the hairline are drawn.
        const QImage image = shot(plain);
        QCOMPARE(image.pixelColor(80, 0), Theme::border());
        QCOMPARE(image.pixelColor(3, 13), Theme::raised());
    }

    // The splitter's handle is a hairline in the border colour.
    void splitterHairline()
    {
        Splitter s(Qt::Horizontal);
        auto* left = new QWidget(&s);
        auto* right = new QWidget(&s);
        s.addWidget(left);
        s.addWidget(right);
        s.resize(201, 50);
        s.show();
        settle();
        QCOMPARE(s.handleWidth(), 1);
        // Qt widens a thin handle to grab it and draws only its middle.
        QSplitterHandle* handle = s.handle(1);
        QCOMPARE(handle->contentsRect().width(), 1);
        QCOMPARE(right->x() - (left->x() + left->width()), 1);
        QImage shot(s.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        s.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        const int line = handle->x() + handle->contentsRect().x();
        QCOMPARE(shot.pixelColor(line, 25), Theme::border());
        QVERIFY(shot.pixelColor(line - 1, 25) != Theme::border());
    }

    // ---- Meter --------------------------------------------------------------

    void meter_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("fill"); // on a 200 px track
        QTest::newRow("74.9") << 74.9 << Theme::brand() << 149.8;
        QTest::newRow("75") << 75.0 << Theme::warn() << 150.0;
        QTest::newRow("89.9") << 89.9 << Theme::warn() << 179.8;
        QTest::newRow("90") << 90.0 << Theme::bad() << 180.0;
        QTest::newRow("100") << 100.0 << Theme::bad() << 200.0;
        QTest::newRow("over 100 fills the track") << 150.0 << Theme::bad() << 200.0;
        QTest::newRow("zero shows a sliver") << 0.0 << Theme::brand() << 2.0;
        QTest::newRow("negative shows a sliver") << -20.0 << Theme::brand() << 2.0;
        QTest::newRow("tiny shows a sliver") << 0.5 << Theme::brand() << 2.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << Theme::brand() << 2.0;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << Theme::bad() << 200.0;
    }
    void meter()
    {
        QFETCH(double, value);
        QFETCH(QColor, color);
        QFETCH(double, fill);
        QCOMPARE(Meter::colorFor(value), color);
        QCOMPARE(Meter::fillWidth(value, 200), fill);
        Meter m(value);
        QCOMPARE(m.color(), color);
        QCOMPARE(m.height(), 5);
    }

    // ---- Card, Stat, Empty, buttons ------------------------------------------

    void cardHeader()
    {
        Card untitled(std::nullopt, 12);
        untitled.setAccessory(new QLabel(QStringLiteral("acc")));
        QVERIFY(!untitled.isHeaderShown());

        Card titled(QStringLiteral("Recent deploys"), 12);
        QVERIFY(titled.isHeaderShown());
        auto* title = titled.findChild<QLabel*>(QStringLiteral("cardTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("RECENT DEPLOYS"));
        QCOMPARE(title->textFormat(), Qt::PlainText);

        titled.setTitle(std::nullopt);
        QVERIFY(!titled.isHeaderShown());
    }

    void statToneAndShrink()
    {
        Stat stat(QStringLiteral("Requests"), QStringLiteral("1,234"));
        QCOMPARE(stat.valueColor(), Theme::text());
        stat.setTone(Theme::bad());
        QCOMPARE(stat.valueColor(), Theme::bad());
        stat.setTone(std::nullopt);
        QCOMPARE(stat.valueColor(), Theme::text());
        QVERIFY(stat.findChild<QLabel*>(QStringLiteral("statSub"))->isHidden());
        stat.setSub(QString());
        QVERIFY(!stat.findChild<QLabel*>(QStringLiteral("statSub"))->isHidden());

        // A value a little too wide shrinks; a far too wide one shrinks to 60 % and is cut.
        ElideLabel* value = stat.valueLabel();
        const int base = value->baseFont().pixelSize();
        QCOMPARE(base, 20);
        const QString big = QStringLiteral("123,456,789");
        const int natural = QFontMetrics(value->baseFont()).horizontalAdvance(big);
        stat.setValue(big);
        stat.setLabel(QStringLiteral("R")); // a short label lets the tile get narrow
        stat.setSub(std::nullopt);
        stat.show();
        const auto fitTo = [&](int valueWidth) {
            stat.resize(valueWidth + 28, stat.sizeHint().height());
            settle();
            QCOMPARE(value->contentsRect().width(), valueWidth);
        };
        fitTo(int(natural * 0.85));
        QVERIFY(!value->isElided());
        QVERIFY(value->font().pixelSize() < base);
        QVERIFY(value->font().pixelSize() >= 12);
        QCOMPARE(value->text(), big);

        fitTo(natural / 4);
        QVERIFY(value->isElided());
        QCOMPARE(value->font().pixelSize(), 12);
        QVERIFY(value->text().endsWith(QChar(0x2026)));
        QCOMPARE(stat.value(), big);

        fitTo(natural * 2);
        QVERIFY(!value->isElided());
        QCOMPARE(value->font().pixelSize(), base);
        QCOMPARE(value->text(), big);
    }

    void emptyIsPlain()
    {
        Empty e(QStringLiteral("<i>No services</i>"));
        QCOMPARE(e.textFormat(), Qt::PlainText);
        QCOMPARE(e.alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    void buttonHeights()
    {
        PrimaryButton primary(QStringLiteral("Deploy"));
        GhostButton ghost(QStringLiteral("Cancel"));
        QCOMPARE(primary.sizeHint().height(), 32);
        QCOMPARE(ghost.sizeHint().height(), 26);
        QVERIFY(primary.sizeHint().width() > QFontMetrics(primary.font()).horizontalAdvance(QStringLiteral("Deploy")) + 27);
        // "&&" is one ampersand on screen: the button is no wider than with one.
        PrimaryButton amp(QStringLiteral("Build && deploy"));
        const int oneAmpersand = QFontMetrics(amp.font()).horizontalAdvance(QStringLiteral("Build & deploy")) + 28;
        QVERIFY(std::abs(amp.sizeHint().width() - oneAmpersand) <= 1);
        QSignalSpy clicked(&ghost, &QAbstractButton::clicked);
        QTest::mouseClick(&ghost, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    // An icon-only ghost button is named by its tooltip for screen readers,
    // unless it was given a name of its own; a button with text keeps none.
    void ghostButtonAccessibleName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nameBefore"); // set before the tooltip
        QTest::addColumn<QString>("nameAfter");  // set after the first tooltip
        QTest::addColumn<QString>("expected");   // after a second tooltip "Open later"
        QTest::newRow("icon only") << "" << "" << "" << "Open later";
        QTest::newRow("explicit name first") << "" << "Open" << "" << "Open";
        QTest::newRow("explicit name after the tooltip") << "" << "" << "Refresh" << "Refresh";
        QTest::newRow("with text") << "Deploy" << "" << "" << "";
    }
    void ghostButtonAccessibleName()
    {
        QFETCH(QString, text);
        QFETCH(QString, nameBefore);
        QFETCH(QString, nameAfter);
        QFETCH(QString, expected);
        GhostButton b(text);
        b.setIcon(Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
        if (!nameBefore.isEmpty())
            b.setAccessibleName(nameBefore);
        b.setToolTip(QStringLiteral("Open now"));
        if (!nameAfter.isEmpty())
            b.setAccessibleName(nameAfter);
        b.setToolTip(QStringLiteral("Open later"));
        QCOMPARE(b.accessibleName(), expected);
    }

    // ---- Icons and images ---------------------------------------------------

    void iconsKnownAndUnknown()
    {
        QVERIFY(Icons::has(QStringLiteral("arrow.clockwise")));
        QVERIFY(Icons::has(QStringLiteral("shippingbox")));
        QVERIFY(!Icons::has(QStringLiteral("no.such.symbol")));
        QVERIFY(Icons::get(QStringLiteral("no.such.symbol"), Theme::text()).isNull());
        QVERIFY(Icons::pixmap(QStringLiteral("no.such.symbol"), Theme::text(), 16).isNull());
        QVERIFY(Icons::pixmap(QString(), Theme::text(), 16).isNull());
        QVERIFY(Icons::pixmap(QStringLiteral("shippingbox"), Theme::text(), 0).isNull());
        QVERIFY(Icons::pixmap(QStringLiteral("shippingbox"), Theme::text(), 16, std::nan("")).isNull());
        const QIcon icon = Icons::get(QStringLiteral("arrow.clockwise"), Theme::text());
        QVERIFY(!icon.isNull());
        const QPixmap pm = icon.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(pm.size(), QSize(32, 32));
    }

    void everySymbolDraws()
    {
        const QStringList names = Icons::names();
        QVERIFY(names.size() > 200);
        for (const QString& name : names) {
            const QImage img = Icons::pixmap(name, QColor(255, 0, 0), 24).toImage();
            QCOMPARE(img.size(), QSize(24, 24));
            int inked = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) > 128)
                        ++inked;
            if (inked < 10)
                QFAIL(qPrintable(QStringLiteral("%1 draws nothing").arg(name)));
        }
    }

    void iconsTakeTheirColour()
    {
        const QImage img = Icons::pixmap(QStringLiteral("circle.fill"), Theme::ok(), 24, 1.0).toImage();
        const QColor centre = img.pixelColor(12, 12);
        QCOMPARE(centre.alpha(), 255);
        QCOMPARE(centre.rgb(), Theme::ok().rgb());
        // A solid badge keeps its glyph open: the middle of the cross is cut out.
        const QImage badge = Icons::pixmap(QStringLiteral("xmark.circle.fill"), Theme::bad(), 48, 1.0).toImage();
        QCOMPARE(badge.pixelColor(24, 24).alpha(), 0);
        QCOMPARE(badge.pixelColor(24, 8).rgb(), Theme::bad().rgb());
        QCOMPARE(badge.pixelColor(24, 8).alpha(), 255);
        // A translucent colour draws translucent.
        const QImage faded = Icons::pixmap(QStringLiteral("circle.fill"), Theme::alpha(Theme::ok(), 0.5), 24).toImage();
        QVERIFY(std::abs(faded.pixelColor(12, 12).alpha() - 128) <= 2);
    }

    void bundledImages()
    {
        QVERIFY(!Images::bundled(QStringLiteral("wordmark-white")).isNull());
        QVERIFY(!Images::bundled(QStringLiteral("mark-white")).isNull());
        QVERIFY(Images::bundled(QStringLiteral("no-such-image")).isNull());
        QVERIFY(Images::bundled(QStringLiteral("../icons/shield")).isNull());
        QVERIFY(Images::bundled(QString()).isNull());
    }

    // "Resources/<name>.png" is looked for in the start folder and the five
    // above it; a file that does not decode counts as missing.
    void imagesFromResourceFolders_data()
    {
        QTest::addColumn<int>("goodLevel");   // folders above the start; -1: none
        QTest::addColumn<int>("brokenLevel"); // a non-PNG file of the same name; -1: none
        QTest::addColumn<bool>("found");
        QTest::newRow("start folder") << 0 << -1 << true;
        QTest::newRow("one above") << 1 << -1 << true;
        QTest::newRow("five above") << 5 << -1 << true;
        QTest::newRow("six above: not tried") << 6 << -1 << false;
        QTest::newRow("broken file is skipped") << 3 << 1 << true;
        QTest::newRow("only a broken file") << -1 << 0 << false;
        QTest::newRow("nothing") << -1 << -1 << false;
    }
    void imagesFromResourceFolders()
    {
        QFETCH(int, goodLevel);
        QFETCH(int, brokenLevel);
        QFETCH(bool, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // root/l6/l5/l4/l3/l2/l1/l0: l0 is the start, lN is N folders above it.
        QStringList levels;
        QString path = root.path();
        for (int n = 6; n >= 0; --n) {
            path += QStringLiteral("/l%1").arg(n);
            levels.prepend(path);
        }
        QVERIFY(QDir().mkpath(levels.first()));
        const auto put = [&](int level, const QByteArray& bytes) {
            QVERIFY(QDir().mkpath(levels.at(level) + "/Resources"));
            QFile f(levels.at(level) + "/Resources/probe-mark.png");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (goodLevel >= 0) {
            QImage img(3, 2, QImage::Format_ARGB32);
            img.fill(Qt::red);
            QByteArray png;
            QBuffer buf(&png);
            QVERIFY(buf.open(QIODevice::WriteOnly));
            QVERIFY(img.save(&buf, "PNG"));
            put(goodLevel, png);
        }
        if (brokenLevel >= 0)
            put(brokenLevel, "not a picture");
        const QPixmap pm = Images::fromResourceFolders(QStringLiteral("probe-mark"), levels.first());
        QCOMPARE(!pm.isNull(), found);
        if (found)
            QCOMPARE(pm.size(), QSize(3, 2));
        // A name that could climb out of the folders is never looked up.
        QVERIFY(Images::fromResourceFolders(QStringLiteral("../probe-mark"), levels.first()).isNull());
    }

    // ---- StatusLine, TabScroll ----------------------------------------------

    void statusLine_data()
    {
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<std::optional<QString>>("done");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        using O = std::optional<QString>;
        QTest::newRow("neither") << O() << O() << false << QString() << QColor();
        QTest::newRow("error only") << O("Bad port") << O() << true << "Bad port" << Theme::bad();
        QTest::newRow("done only") << O() << O("Saved.") << true << "Saved." << Theme::ok();
        QTest::newRow("both: error wins") << O("Bad port") << O("Saved.") << true << "Bad port" << Theme::bad();
        QTest::newRow("empty error still wins") << O("") << O("Saved.") << true << "" << Theme::bad();
        QTest::newRow("html shown literally") << O("<b>no</b>") << O() << true << "<b>no</b>" << Theme::bad();
    }
    void statusLine()
    {
        QFETCH(std::optional<QString>, error);
        QFETCH(std::optional<QString>, done);
        QFETCH(bool, visible);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        StatusLine line;
        line.setStatus(error, done);
        QCOMPARE(!line.isHidden(), visible);
        if (!visible)
            return;
        QCOMPARE(line.text(), text);
        QCOMPARE(line.textFormat(), Qt::PlainText);
        QCOMPARE(line.palette().color(QPalette::WindowText), color);
        QCOMPARE(line.textInteractionFlags().testFlag(Qt::TextSelectableByMouse), error.has_value());
    }

    void statusLineTakesNoRoomAndWraps()
    {
        QWidget host;
        auto* col = new QVBoxLayout(&host);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* line = new StatusLine;
        col->addWidget(line);
        host.resize(200, 10);
        QCOMPARE(host.sizeHint().height(), 0);

        const QString longError = QStringLiteral("The service could not be restarted because the container "
                                                 "exited with code 137 while starting up again after the change.");
        line->setError(longError);
        QVERIFY(line->wordWrap());
        const int oneLine = QFontMetrics(line->font()).height();
        QVERIFY(line->heightForWidth(200) >= 3 * oneLine);
        QCOMPARE(line->text(), longError);
    }

    void tabScrollColumn()
    {
        TabScroll scroll;
        auto* a = new QLabel(QStringLiteral("a"));
        auto* b = new QLabel(QStringLiteral("b"));
        scroll.addWidget(a);
        scroll.addWidget(b);
        QCOMPARE(scroll.column()->indexOf(a), 0);
        QCOMPARE(scroll.column()->indexOf(b), 1);
        QCOMPARE(scroll.column()->spacing(), 12);
        QCOMPARE(scroll.column()->contentsMargins(), QMargins(16, 16, 16, 16));
        QVERIFY(scroll.widgetResizable());
    }

    // ---- KV -----------------------------------------------------------------

    void kvElidesInTheMiddleOnResize()
    {
        const QString value = QStringLiteral("postgres://app:secret@db-7f3a9c.internal.bremlo.example:5432/production");
        KV kv(QStringLiteral("URL"), value, true);
        kv.resize(260, kv.sizeHint().height());
        kv.show();
        settle();
        ElideLabel* v = kv.valueLabel();
        QVERIFY(v->isElided());
        const QString shown = v->text();
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.startsWith(QStringLiteral("postg")));
        QVERIFY(shown.endsWith(QStringLiteral("ction")));
        QVERIFY(QFontMetrics(v->font()).horizontalAdvance(shown) <= v->contentsRect().width());
        QCOMPARE(kv.value(), value);
        QVERIFY(v->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        QVERIFY(v->toolTip().contains(QStringLiteral("production")));

        kv.resize(1200, kv.height());
        settle();
        QVERIFY(!v->isElided());
        QCOMPARE(v->text(), value);
        QVERIFY(v->toolTip().isEmpty());

        kv.resize(200, kv.height());
        settle();
        QVERIFY(v->isElided());
        // The key keeps its full text.
        QCOMPARE(kv.keyLabel()->text(), QStringLiteral("URL"));
    }

    void kvFonts()
    {
        KV mono(QStringLiteral("k"), QStringLiteral("v"), true);
        KV plain(QStringLiteral("k"), QStringLiteral("v"), false);
        QCOMPARE(mono.valueLabel()->font().pixelSize(), 11);
        // Monospaced by its glyphs (some fixed-pitch fonts do not say so).
        const QFontMetrics fm(mono.valueLabel()->font());
        QCOMPARE(fm.horizontalAdvance(QLatin1Char('i')), fm.horizontalAdvance(QLatin1Char('W')));
        QCOMPARE(plain.valueLabel()->font().pixelSize(), 12);
        QCOMPARE(mono.keyLabel()->font().pixelSize(), 12);
        QCOMPARE(mono.keyLabel()->palette().color(QPalette::WindowText), Theme::muted());
    }

    void kvValueOnOneLine()
    {
        KV kv(QStringLiteral("k"), QStringLiteral("first\nsecond"));
        kv.resize(600, 40);
        kv.show();
        settle();
        QCOMPARE(kv.valueLabel()->text(), QStringLiteral("first second"));
        QCOMPARE(kv.value(), QStringLiteral("first\nsecond"));
    }

    // ---- Screen -------------------------------------------------------------

    void screenRefreshShortcut()
    {
        Screen screen(QStringLiteral("Overview"));
        auto* content = new QWidget;
        auto* field = new QLineEdit(content);
        screen.setContent(content);
        screen.resize(600, 400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        field->setFocus();
        QSignalSpy spy(&screen, &Screen::refreshRequested);

        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(spy.count(), 1);

        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(screen.refreshButton()->toolTip(), QStringLiteral("Refresh (Ctrl+R)"));
        QCOMPARE(screen.refreshButton()->accessibleName(), QStringLiteral("Refresh"));

        // Still offered while loading.
        screen.setLoading(true);
        QVERIFY(screen.refreshButton()->isEnabled());
        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(spy.count(), 3);

        screen.setRefreshable(false);
        QVERIFY(screen.refreshButton()->isHidden());
        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(spy.count(), 3);
    }

    void screenErrorBannerIsPlainText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("html") << "<b>Bad</b> gateway <a href='https://evil.example'>click</a>";
        QTest::newRow("ampersand") << "Tom & Jerry's &amp; co";
        QTest::newRow("empty") << "";
    }
    void screenErrorBannerIsPlainText()
    {
        QFETCH(QString, message);
        Screen screen(QStringLiteral("Billing"));
        QVERIFY(screen.errorBanner()->isHidden());
        screen.setError(message);
        QVERIFY(!screen.errorBanner()->isHidden());
        QLabel* text = screen.errorBanner()->label();
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), message);
        QCOMPARE(screen.error(), std::optional<QString>(message));
        screen.setError(std::nullopt);
        QVERIFY(screen.errorBanner()->isHidden());
    }

    void screenUpdatedLine()
    {
        ManualTimers clock(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
        Timers::install(&clock);
        Screen screen(QStringLiteral("Usage"));
        QCOMPARE(screen.updatedText(), QString());

        screen.setLoading(true);
        screen.setLoadedAt(clock.now().addSecs(-30));
        QCOMPARE(screen.updatedText(), QStringLiteral("Updated just now"));
        QVERIFY(!screen.spinner()->isHidden());

        clock.advance(Screen::kUpdatedRedrawMs * 4); // one minute on
        QCOMPARE(screen.updatedText(), QStringLiteral("Updated 1m ago"));
        clock.advance(3600LL * 1000);
        QCOMPARE(screen.updatedText(), QStringLiteral("Updated 1h ago"));

        screen.setLoading(false);
        QVERIFY(screen.spinner()->isHidden());
        screen.setLoadedAt(std::nullopt);
        QCOMPARE(screen.updatedText(), QString());
        clock.advance(Screen::kUpdatedRedrawMs * 2);
        QCOMPARE(clock.pendingCount(), 0);
    }

    void screenSubtitleAndContent()
    {
        Screen screen(QStringLiteral("Members"));
        auto* subtitle = screen.findChild<QLabel*>(QStringLiteral("screenSubtitle"));
        QVERIFY(subtitle->isHidden());
        screen.setSubtitle(QString());
        QVERIFY(!subtitle->isHidden());
        screen.setSubtitle(std::nullopt);
        QVERIFY(subtitle->isHidden());

        QPointer<QWidget> first = new QLabel(QStringLiteral("one"));
        screen.setContent(first);
        QCOMPARE(screen.content(), first.data());
        screen.setContent(new QLabel(QStringLiteral("two")));
        QVERIFY(first->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
    }

    // Names in questions and notices come from the server: every text of the
    // box stays plain, links included.
    void confirmerTextsArePlain_data()
    {
        QTest::addColumn<bool>("question");
        QTest::newRow("ask") << true;
        QTest::newRow("tell") << false;
    }
    void confirmerTextsArePlain()
    {
        QFETCH(bool, question);
        const QString title = QStringLiteral("Delete <b>api</b>?");
        const QString message = QStringLiteral("<a href=\"https://evil.example/\">api</a> goes away.\nSure?");
        Confirmer::install(nullptr);
        QWidget host;
        if (question)
            Confirmer::confirm(&host, Confirmation{title, message, QStringLiteral("Delete"), true}, &host, [] {});
        else
            Confirmer::acknowledge(&host, Acknowledgement{title, message}, &host);
        auto* box = host.findChild<QMessageBox*>();
        QVERIFY(box);
        int texts = 0;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            ++texts;
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!label->openExternalLinks());
        }
        QCOMPARE(texts, 2);
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))->text(), message);
        box->close();
    }

    // Every kit widget that holds a text it was handed holds its slice: the
    // start and the end of a mebibyte, so laying it out, wrapping it and
    // reading it aloud costs what a short text does. A short text is held as
    // it is.
    void textHoldersHoldASlice_data()
    {
        QTest::addColumn<QString>("holder");
        for (const char* h : {"label constructed", "label set", "plain label", "wrapped label", "banner text",
                              "banner title", "sheet window title", "window title", "placeholder",
                              "plain text placeholder", "accessible name", "accessible description", "button",
                              "button set", "ghost button set", "primary button set", "plain button set",
                              "field caption"})
            QTest::newRow(h) << QString::fromLatin1(h);
    }
    void textHoldersHoldASlice()
    {
        QFETCH(QString, holder);
        const auto held = [&](const QString& text) -> QString {
            QWidget host;
            if (holder == QLatin1String("label constructed"))
                return Label(text, &host).text();
            if (holder == QLatin1String("label set")) {
                Label l(&host);
                l.setText(text);
                return l.text();
            }
            if (holder == QLatin1String("plain label"))
                return Label::plain(text, PGFont::system(12), Qt::white, &host)->text();
            if (holder == QLatin1String("wrapped label"))
                return Label::wrapped(text, PGFont::system(12), Qt::white, &host)->text();
            if (holder == QLatin1String("banner text"))
                return PGBanner(text, Qt::red, QStringLiteral("xmark"), std::nullopt, {}, &host).textLabel()->text();
            if (holder == QLatin1String("banner title"))
                return PGBanner(QStringLiteral("x"), Qt::red, QStringLiteral("xmark"), text, {}, &host).titleLabel()->text();
            if (holder == QLatin1String("sheet window title"))
                return PGSheet(text, std::nullopt, 400, &host).windowTitle();
            if (holder == QLatin1String("window title")) {
                ShownText::setWindowTitle(&host, text);
                return host.windowTitle();
            }
            if (holder == QLatin1String("placeholder")) {
                QLineEdit e(&host);
                ShownText::setPlaceholder(&e, text);
                return e.placeholderText();
            }
            if (holder == QLatin1String("plain text placeholder")) {
                QPlainTextEdit e(&host);
                ShownText::setPlaceholder(&e, text);
                return e.placeholderText();
            }
            if (holder == QLatin1String("accessible name")) {
                ShownText::setAccessibleName(&host, text);
                return host.accessibleName();
            }
            if (holder == QLatin1String("accessible description")) {
                ShownText::setAccessibleDescription(&host, text);
                return host.accessibleDescription();
            }
            if (holder == QLatin1String("button"))
                return PGButton(text, PGButton::Kind::Ghost, &host).text();
            // A button's text set after it was made (a state that names a server's thing).
            if (holder == QLatin1String("button set")) {
                PGButton b(QStringLiteral("Save"), PGButton::Kind::Ghost, &host);
                b.setText(text);
                return b.text();
            }
            if (holder == QLatin1String("ghost button set")) {
                GhostButton b(QStringLiteral("Save"), &host);
                b.setText(text);
                return b.text();
            }
            if (holder == QLatin1String("primary button set")) {
                PrimaryButton b(QStringLiteral("Save"), &host);
                b.setText(text);
                return b.text();
            }
            if (holder == QLatin1String("plain button set")) {
                PGPlainButton b(QStringLiteral("Save"), Qt::white, 12.0, QString(), &host);
                b.setText(text);
                return b.text();
            }
            if (holder == QLatin1String("field caption")) // the label takes the field in
                return (new PGFieldLabel(text, new QLineEdit, std::nullopt, Qt::white, &host))->captionLabel()->text();
            return QString();
        };
        const QString whole = words(1 << 20) + QStringLiteral(" ends here?");
        const QString slice = held(whole);
        QVERIFY2(slice.size() <= ShownText::HeldMost, qPrintable(QString::number(slice.size())));
        QVERIFY(slice.contains(QChar(0x2026)));
        // (A field's caption is in capitals.)
        QVERIFY(slice.startsWith(whole.left(Text::ShownEnd - 1), Qt::CaseInsensitive));
        QVERIFY(slice.endsWith(QStringLiteral(" ends here?"), Qt::CaseInsensitive));
        const QString name = QStringLiteral("db.acme.internal");
        QCOMPARE(held(name).toLower(), name);
    }

    // A code box handed a text of a mebibyte (a join command with a long
    // address, a pairing command) lays out, shows and tells its slice, with
    // both ends; a selection takes what it shows, and the copy button copies
    // the whole text. Laying the whole out took seconds.
    void codeHoldsASliceAndCopiesTheWhole()
    {
        const QString whole = QStringLiteral("tailscale up --login-server=") + words(1 << 20) + QStringLiteral(" --end");
        QStringList copied;
        Clipboard::install([&](const QString& text) { copied << text; });
        QElapsedTimer clock;
        clock.start();
        auto code = std::make_unique<PGCode>(whole);
        code->resize(420, 80);
        code->show();
        settle();
        const qint64 took = clock.elapsed();
        QCOMPARE(code->text(), whole);
        QTextEdit* view = code->textView();
        QCOMPARE(view->toPlainText(), code->displayedText());
        QVERIFY(view->document()->characterCount() <= ShownText::HeldMost + 1);
        QStringList told = spokenTexts(QAccessible::queryAccessibleInterface(code.get()));
        QVERIFY(told.contains(code->displayedText()));
        told << code->displayedText() << view->document()->toPlainText();
        for (const QString& t : std::as_const(told))
            QVERIFY2(t.size() <= ShownText::HeldMost, qPrintable(QString::number(t.size())));
        const QString shown = code->displayedText();
        QVERIFY(shown.startsWith(QStringLiteral("tailscale up --login-server=lorem ipsum")));
        QVERIFY(shown.endsWith(QStringLiteral(" --end")));
        QVERIFY(shown.contains(QChar(0x2026)));
        view->selectAll();
        QCOMPARE(view->textCursor().selectedText(), shown);
        code->copyButton()->click();
        QCOMPARE(copied, QStringList{whole});
        // A text within the bound shows whole.
        code->setText(QStringLiteral("sudo bremlo-agent pair --code=ABCD"));
        QCOMPARE(view->toPlainText(), QStringLiteral("sudo bremlo-agent pair --code=ABCD"));
        QVERIFY2(took < 2000, qPrintable(QString::number(took)));
        Clipboard::install({});
    }

    // A Qt item view shown through HeldItems lays out and tells each item's
    // slice (its start and its end), its header's too, while the model keeps
    // the whole texts and the roles that are no shown text; short texts come
    // through as they are.
    void heldItemsShowSlices()
    {
        const QString whole = QStringLiteral("first ") + words(1 << 20) + QStringLiteral(" last");
        QStandardItemModel model(2, 1);
        model.setData(model.index(0, 0), whole);
        model.setData(model.index(0, 0), whole, Qt::UserRole);
        model.setData(model.index(0, 0), whole, Qt::AccessibleDescriptionRole);
        model.setData(model.index(1, 0), QStringLiteral("notes.txt"));
        model.setData(model.index(1, 0), QStringLiteral("Notes, a text file"), Qt::AccessibleTextRole);
        model.setHeaderData(0, Qt::Horizontal, whole);
        QTableView view;
        HeldItems* held = HeldItems::show(&view, &model);
        QCOMPARE(view.model(), held);
        QCOMPARE(held->sourceModel(), &model);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        const QModelIndex longOne = view.model()->index(0, 0);
        const QString shown = longOne.data(Qt::DisplayRole).toString();
        QVERIFY2(shown.size() <= ShownText::HeldMost, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.startsWith(QStringLiteral("first lorem")));
        QVERIFY(shown.endsWith(QStringLiteral(" last")));
        QCOMPARE(longOne.data(Qt::AccessibleTextRole).toString(), ShownText::spoken(whole));
        QCOMPARE(longOne.data(Qt::AccessibleDescriptionRole).toString(), ShownText::held(whole));
        QCOMPARE(longOne.data(Qt::UserRole).toString(), whole);
        QCOMPARE(view.model()->headerData(0, Qt::Horizontal).toString(), ShownText::held(whole));
        QCOMPARE(model.index(0, 0).data().toString(), whole);
        // A short item as it is, named by its own accessible text.
        QCOMPARE(view.model()->index(1, 0).data().toString(), QStringLiteral("notes.txt"));
        QCOMPARE(view.model()->index(1, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Notes, a text file"));
        // What assistive technology reads of the view, the header included.
        const QStringList told = spokenTexts(QAccessible::queryAccessibleInterface(&view));
        QVERIFY(told.contains(ShownText::spoken(whole)));
        QVERIFY(told.contains(QStringLiteral("Notes, a text file")));
        for (const QString& t : told)
            QVERIFY2(t.size() <= ShownText::HeldMost, qPrintable(QString::number(t.size())));
        // Changes of the model reach the view.
        model.setData(model.index(1, 0), QStringLiteral("renamed.txt"));
        QCOMPARE(view.model()->index(1, 0).data().toString(), QStringLiteral("renamed.txt"));
        model.insertRow(0);
        QCOMPARE(view.model()->rowCount(), 3);
    }

    // A drop-down without a fixed width is as wide as its widest label up to
    // a bound, and shows the chosen label elided to its width: a label of a
    // mebibyte does not widen the form it is in. Its options keep the whole
    // labels, and short ones show as they are.
    void selectKeepsABoundedWidth()
    {
        class Probe : public PGSelect {
        public:
            using PGSelect::PGSelect;
            QString shownLabel() const
            {
                QStyleOptionComboBox option;
                initStyleOption(&option);
                return option.currentText;
            }
        };
        const QString whole = QStringLiteral("ops@acme.example ") + words(1 << 20);
        QWidget form;
        form.setFixedWidth(420);
        auto* column = new QVBoxLayout(&form);
        auto* select = new Probe({{QStringLiteral("a"), whole}, {QStringLiteral("b"), QStringLiteral("Personal")}},
                                 QStringLiteral("a"), std::nullopt, &form);
        column->addWidget(select);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(select->sizeHint().width() <= PGSelect::MostWidth, qPrintable(QString::number(select->sizeHint().width())));
        QVERIFY(select->minimumSizeHint().width() <= PGSelect::MostWidth);
        QVERIFY(form.minimumSizeHint().width() <= 420);
        QVERIFY(select->width() <= PGSelect::MostWidth);
        QCOMPARE(select->options().first().second, whole);
        const QString shown = select->shownLabel();
        QVERIFY(shown.startsWith(QStringLiteral("ops@acme")));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(select->fontMetrics().horizontalAdvance(shown) <= select->width());
        QSignalSpy picked(select, &PGSelect::picked);
        select->setFocus();
        QTest::keyClick(select, Qt::Key_Down);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(select->value(), QVariant(QStringLiteral("b")));

        // Short labels: as wide as they need, shown as they are.
        auto* plain = new Probe({{1, QStringLiteral("7 days")}, {2, QStringLiteral("30 days")}}, 2, std::nullopt, &form);
        column->addWidget(plain);
        QComboBox same;
        same.setFont(plain->font());
        same.addItems({QStringLiteral("7 days"), QStringLiteral("30 days")});
        same.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        QCOMPARE(plain->sizeHint(), same.sizeHint());
        QCOMPARE(plain->shownLabel(), QStringLiteral("30 days"));
    }

    // A question about something of a mebibyte holds slices of its title,
    // message and buttons (title, window title, text, informative text),
    // each with both ends.
    void confirmerHoldsSlices_data()
    {
        QTest::addColumn<bool>("question");
        QTest::newRow("ask") << true;
        QTest::newRow("tell") << false;
    }
    void confirmerHoldsSlices()
    {
        QFETCH(bool, question);
        const QString name = words(1 << 20);
        const QString title = QStringLiteral("Sign out ") + name + QLatin1Char('?');
        const QString message = name + QStringLiteral(" loses its connection.");
        Confirmer::install(nullptr);
        QWidget host;
        if (question)
            Confirmer::confirm(&host, Confirmation{title, message, name, true, name}, &host, [] {});
        else
            Confirmer::acknowledge(&host, Acknowledgement{title, message}, &host);
        auto* box = host.findChild<QMessageBox*>();
        QVERIFY(box);
        for (const QString& t : {box->windowTitle(), box->text(), box->informativeText()})
            QVERIFY2(t.size() <= ShownText::HeldMost, qPrintable(QString::number(t.size())));
        QVERIFY(box->text().startsWith(QStringLiteral("Sign out ")) && box->text().endsWith(QLatin1Char('?')));
        QVERIFY(box->informativeText().endsWith(QStringLiteral(" loses its connection.")));
        for (QAbstractButton* b : box->buttons())
            QVERIFY2(b->text().size() <= ShownText::HeldMost + 16, qPrintable(QString::number(b->text().size())));
        for (QLabel* label : box->findChildren<QLabel*>())
            QVERIFY(label->text().size() <= ShownText::HeldMost);
        box->close();
    }

    // Typing to confirm compares against the whole name: the sheet's caption
    // and placeholder hold its slice, and typing that slice is not the name.
    // (20,000 characters: past the bound, within what a field takes.)
    void typeToConfirmComparesTheWholeName()
    {
        const QString name = words(20000);
        QWidget host;
        QString confirmed;
        PGTypeToConfirmSheet sheet(QStringLiteral("Remove ") + name + QLatin1Char('?'), QStringLiteral("Gone for good."),
                                   name, QStringLiteral("Remove device"), [] {},
                                   [&](const QString& typed) { confirmed = typed; }, &host);
        auto* field = sheet.findChild<QLineEdit*>();
        QVERIFY(field);
        QVERIFY(field->placeholderText().size() <= ShownText::HeldMost);
        QVERIFY(sheet.windowTitle().size() <= ShownText::HeldMost);
        for (QLabel* l : sheet.findChildren<QLabel*>())
            QVERIFY2(l->text().size() <= ShownText::HeldMost, qPrintable(QString::number(l->text().size())));
        PGButton* confirm = nullptr;
        for (PGButton* b : sheet.findChildren<PGButton*>())
            if (b->text() == QLatin1String("Remove device"))
                confirm = b;
        QVERIFY(confirm);
        field->setText(field->placeholderText());
        QVERIFY(!confirm->isEnabled());
        field->setText(name);
        QVERIFY(confirm->isEnabled());
        confirm->click();
        QCOMPARE(confirmed.size(), name.size());
        QCOMPARE(confirmed, name);
    }

    void spinnerStopsWhenHidden()
    {
        QWidget host;
        auto* spinner = new Spinner(16, &host);
        host.show();
        QVERIFY(spinner->isSpinning());
        spinner->hide();
        QVERIFY(!spinner->isSpinning());
        spinner->show();
        QVERIFY(spinner->isSpinning());
        host.hide();
        QVERIFY(!spinner->isSpinning());
    }

    // ---- ActionTable --------------------------------------------------------

    // Assistive technology reads each cell by what it says (no drawn glyphs)
    // and presses the cells that act exactly as a click does.
    // What a long list keeps of each line between measurings gives the
    // height measuring afresh gives, whatever widths it was asked at before.
    void keptLineMeasures_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("narrow then wide") << QList<int>{60, 400};
        QTest::newRow("wide then narrow") << QList<int>{400, 60};
        QTest::newRow("narrower, wider, the same again") << QList<int>{150, 80, 300, 80, 80};
        QTest::newRow("unknown width between") << QList<int>{90, -1, 90, 0, 200};
    }
    void keptLineMeasures()
    {
        QFETCH(QList<int>, widths);
        TableCells::Cell cell;
        cell.lines = {TableCells::Line{QStringLiteral("spam"), PGFont::mono(12), Qt::white, 1},
                      TableCells::Line{QStringLiteral("pool: stratum+tcp://pool.example:3333 · containers: 12 · cpu: 99.5"),
                                       PGFont::mono(10), Qt::white, 3},
                      TableCells::Line{QStringLiteral("Note: seen on the same account before"), PGFont::system(11), Qt::white, 2}};
        QList<TableCells::LineMeasure> kept(cell.lines.size());
        for (int w : widths) {
            const std::span<TableCells::LineMeasure> span(kept.data(), size_t(kept.size()));
            QCOMPARE(TableCells::contentHeight(cell, w, span), TableCells::contentHeight(cell, w));
        }
        QVERIFY(TableCells::tallestContent(cell) >= TableCells::contentHeight(cell, 10));
    }

    void actionTableCellsPressLikeAClick()
    {
        ActionTable t;
        t.setModel(actionModel(4, &t));
        t.setBaseRowHeight(30);
        t.resize(400, t.height());
        t.show();
        QSignalSpy pressed(&t, &ActionTable::pressed);
        QSignalSpy menus(&t, &ActionTable::menuRequested);
        QCOMPARE(QAccessible::queryAccessibleInterface(&t)->role(), QAccessible::Table);
        QAccessibleInterface* heading = accessibleNamed(&t, QStringLiteral("2"));
        QVERIFY(heading);
        QCOMPARE(heading->role(), QAccessible::ColumnHeader);

        QAccessibleInterface* plain = accessibleNamed(&t, QStringLiteral("row 1"));
        QVERIFY(plain);
        QCOMPARE(plain->role(), QAccessible::Cell);
        QCOMPARE(plain->text(QAccessible::Description), QStringLiteral("IPv6 fd7a::1"));
        QVERIFY(!accessiblePress(plain));
        // It can be made current (the table keeps a chosen row).
        QCOMPARE(accessibleActions(plain), QStringList{QAccessibleActionInterface::setFocusAction()});
        plain->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(t.currentIndex(), t.model()->index(1, 0));
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualRect(t.model()->index(1, 0)).center());
        QCOMPARE(pressed.size() + menus.size(), 0);

        QAccessibleInterface* button = accessibleNamed(&t, QStringLiteral("Approve 2"));
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->rect(), QRect(t.viewport()->mapToGlobal(t.visualRect(t.model()->index(2, 1)).topLeft()),
                                       t.visualRect(t.model()->index(2, 1)).size()));
        QVERIFY(accessiblePress(button));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed.last().at(0).toModelIndex(), t.model()->index(2, 1));
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualRect(t.model()->index(2, 1)).center());
        QCOMPARE(pressed.size(), 2);
        QCOMPARE(pressed.last().at(0).toModelIndex(), t.model()->index(2, 1));
        t.setCurrentIndex(t.model()->index(3, 1));
        QTest::keyClick(&t, Qt::Key_Space);
        QCOMPARE(pressed.last().at(0).toModelIndex(), t.model()->index(3, 1));

        // A menu cell opens the row's menu at the cell, pressed or clicked.
        QAccessibleInterface* menu = accessibleNamed(&t, QStringLiteral("Actions for row 2"));
        QVERIFY(menu);
        QCOMPARE(menu->role(), QAccessible::ButtonMenu);
        QVERIFY(accessiblePress(menu));
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.last().at(0).toModelIndex(), t.model()->index(2, 2));
        QCOMPARE(menus.last().at(1).toPoint(), t.menuPoint(t.model()->index(2, 2)));
        // Row 1 has no menu cell: its empty cell does nothing.
        QVERIFY(!accessiblePress(t.cellInterface(t.model()->index(1, 2))));
        QCOMPARE(pressed.size(), 3);

        // Ctrl+C copies the current cell.
        QStringList copied;
        Clipboard::install([&](const QString& text) { copied << text; });
        t.setCurrentIndex(t.model()->index(1, 0));
        QTest::keyClick(&t, Qt::Key_C, Qt::ControlModifier);
        Clipboard::install({});
        QCOMPARE(copied, QStringList{QStringLiteral("row 1")});
    }

    // Ctrl+C copies the value the model gives the current cell to copy (the
    // whole text behind a cut slice, a name without the marks and lines
    // drawn with it), else the cell's text; a value given empty is copied
    // empty, never replaced by the text.
    void actionTableCopiesTheCellsValue_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("copied");
        const QString whole = words(5000);
        const QString slice = Text::shownSlice(whole, Qt::ElideMiddle);
        QTest::newRow("text alone") << QStringLiteral("row 1") << QVariant() << QStringLiteral("row 1");
        QTest::newRow("long text alone") << whole << QVariant() << whole;
        QTest::newRow("slice of a long value") << slice << QVariant(whole) << whole;
        QTest::newRow("marks and a second line") << QStringLiteral("\u25CF ada-laptop\nCalls itself Adas-MacBook-Pro")
                                                 << QVariant(QStringLiteral("ada-laptop")) << QStringLiteral("ada-laptop");
        QTest::newRow("empty value") << QStringLiteral("\u22EF") << QVariant(QString()) << QString();
    }
    void actionTableCopiesTheCellsValue()
    {
        QFETCH(QString, shown);
        QFETCH(QVariant, value);
        QFETCH(QString, copied);
        QStandardItemModel model(2, 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                // The other cells give values of their own: only the current
                // cell's is copied.
                model.setData(model.index(r, c), QStringLiteral("cell %1 %2").arg(r).arg(c));
                model.setData(model.index(r, c), QStringLiteral("value %1 %2").arg(r).arg(c), ActionTable::CopyRole);
            }
        model.setData(model.index(1, 1), shown);
        model.setData(model.index(1, 1), value, ActionTable::CopyRole);
        QCOMPARE(model.index(1, 1).data(ActionTable::CopyRole).isValid(), value.isValid());
        ActionTable t;
        t.setModel(&model);
        t.resize(400, t.height());
        t.show();
        QStringList clipboard;
        Clipboard::install([&](const QString& text) { clipboard << text; });
        t.setCurrentIndex(model.index(1, 1));
        QTest::keyClick(&t, Qt::Key_C, Qt::ControlModifier);
        t.setCurrentIndex(model.index(0, 1));
        QTest::keyClick(&t, Qt::Key_C, Qt::ControlModifier);
        Clipboard::install({});
        QCOMPARE(clipboard.size(), 2);
        QCOMPARE(clipboard.at(0).size(), copied.size());
        QCOMPARE(clipboard.at(0), copied);
        QCOMPARE(clipboard.at(1), QStringLiteral("value 0 1"));
    }

    void actionTableSpokenNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("button mark") << QStringLiteral("\u2713 Approve") << QStringLiteral("Approve");
        QTest::newRow("remove mark") << QStringLiteral("\u2715 Remove") << QStringLiteral("Remove");
        QTest::newRow("revoke mark") << QStringLiteral("\u2298 Revoke") << QStringLiteral("Revoke");
        QTest::newRow("marks both sides") << QStringLiteral("\u2302 build-runner-2  \u25CF") << QStringLiteral("build-runner-2");
        QTest::newRow("lines") << QStringLiteral("ada-laptop\nCalls itself Ada") << QStringLiteral("ada-laptop Calls itself Ada");
        QTest::newRow("words kept") << QStringLiteral("Blocked \u00B7 Not finished: 1 device")
                                    << QStringLiteral("Blocked \u00B7 Not finished: 1 device");
        QTest::newRow("no value") << QStringLiteral("\u2014") << QStringLiteral("\u2014");
        QTest::newRow("only a mark") << QStringLiteral("\u22EF") << QString();
        QTest::newRow("a server's glyphs stay") << QStringLiteral("h\u00E9llo \u2713 \u65E5\u672C")
                                                << QStringLiteral("h\u00E9llo \u2713 \u65E5\u672C");
        QTest::newRow("a server's spaces stay") << QStringLiteral("a  b   c") << QStringLiteral("a  b   c");
        QTest::newRow("the mark before a server's text") << QStringLiteral("\u25CF h\u00E9llo \u2713 \u65E5\u672C")
                                                         << QStringLiteral("h\u00E9llo \u2713 \u65E5\u672C");
        QTest::newRow("one mark run each side") << QStringLiteral("\u2302 \u2713 done \u25CF  \u25CB")
                                                << QStringLiteral("\u2713 done \u25CF");
        QTest::newRow("marks of each line") << QStringLiteral("\u25CF ada-laptop\n\u25CB  ada-phone")
                                            << QStringLiteral("ada-laptop ada-phone");
        QTest::newRow("a glyph joined to a word") << QStringLiteral("\u2713done") << QStringLiteral("\u2713done");
    }
    void actionTableSpokenNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QCOMPARE(ActionTable::spoken(text), spoken);
    }

    // Assistive technology gets the table as a table: its rows, columns and
    // column headers, and each cell its row, column and header; a cell is
    // named by the model's own words as they are, else by its text without
    // the marks drawn around it; the cells act as they did.
    void actionTableOffersTheTableInterface()
    {
        ActionTable t;
        QStandardItemModel* m = actionModel(4, &t);
        m->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Decision"), QStringLiteral("More")});
        m->setData(m->index(1, 0), QStringLiteral("h\u00E9llo \u2713 \u65E5\u672C  x"), Qt::AccessibleTextRole);
        m->setData(m->index(3, 0), QStringLiteral("\u25CF h\u00E9llo \u2713 \u65E5\u672C"));
        t.setModel(m);
        t.setBaseRowHeight(30);
        t.resize(400, t.height());
        t.show();
        QSignalSpy pressed(&t, &ActionTable::pressed);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&t);
        QAccessibleTableInterface* table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->columnDescription(1), QStringLiteral("Decision"));
        QVERIFY(!table->cellAt(4, 0));
        QVERIFY(!table->cellAt(0, 3));

        QAccessibleInterface* cell = table->cellAt(2, 1);
        QVERIFY(cell);
        QCOMPARE(cell, t.cellInterface(m->index(2, 1)));
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Approve 2"));
        QAccessibleTableCellInterface* at = cell->tableCellInterface();
        QVERIFY(at);
        QCOMPARE(at->rowIndex(), 2);
        QCOMPARE(at->columnIndex(), 1);
        QCOMPARE(at->rowExtent(), 1);
        QCOMPARE(at->columnExtent(), 1);
        QCOMPARE(at->table(), iface);
        const QList<QAccessibleInterface*> heads = at->columnHeaderCells();
        QCOMPARE(heads.size(), 1);
        QCOMPARE(heads.first()->role(), QAccessible::ColumnHeader);
        QCOMPARE(heads.first()->text(QAccessible::Name), QStringLiteral("Decision"));
        QVERIFY(!heads.first()->tableCellInterface());
        QVERIFY(accessiblePress(cell));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed.last().at(0).toModelIndex(), m->index(2, 1));
        QAccessibleInterface* menu = table->cellAt(0, 2);
        QCOMPARE(accessibleActions(menu), QStringList({QAccessibleActionInterface::pressAction(),
                                                       QAccessibleActionInterface::showMenuAction()}));
        QCOMPARE(menu->tableCellInterface()->columnIndex(), 2);

        QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("h\u00E9llo \u2713 \u65E5\u672C  x"));
        QCOMPARE(table->cellAt(3, 0)->text(QAccessible::Name), QStringLiteral("h\u00E9llo \u2713 \u65E5\u672C"));

        // A table that keeps a chosen row tells which, and choosing a row
        // makes it the current one.
        QCOMPARE(table->selectedRowCount(), 0);
        t.setSelectionBehavior(QAbstractItemView::SelectRows);
        t.setSelectionMode(QAbstractItemView::SingleSelection);
        QVERIFY(table->selectRow(3));
        QCOMPARE(t.currentIndex(), m->index(3, 0));
        QCOMPARE(table->selectedRows(), QList<int>{3});
        QVERIFY(table->isRowSelected(3));
        QVERIFY(table->cellAt(3, 1)->tableCellInterface()->isSelected());
        QVERIFY(table->cellAt(3, 1)->state().selected);
        QVERIFY(!at->isSelected());
        QCOMPARE(accessibleActions(table->cellAt(1, 0)), QStringList{QAccessibleActionInterface::setFocusAction()});

        // Without a header row the cells have no header.
        t.horizontalHeader()->hide();
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("row 0"));
        QCOMPARE(table->cellAt(0, 0)->tableCellInterface()->rowIndex(), 0);
        QVERIFY(table->cellAt(0, 0)->tableCellInterface()->columnHeaderCells().isEmpty());
        QVERIFY(table->columnDescription(0).isEmpty());
    }

    // From the keyboard a row's menu opens at the current row, wherever the
    // pointer is; a right click opens it at the pointer.
    void actionTableMenuFromTheKeyboardOpensAtTheRow()
    {
        ActionTable t;
        t.setModel(actionModel(5, &t));
        t.setRowMenus(true);
        t.resize(400, t.height());
        t.show();
        QSignalSpy menus(&t, &ActionTable::menuRequested);
        const QModelIndex current = t.model()->index(3, 0);
        t.setCurrentIndex(current);
        const QPoint elsewhere = t.visualRect(t.model()->index(0, 1)).center();
        QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, elsewhere, t.viewport()->mapToGlobal(elsewhere));
        QApplication::sendEvent(t.viewport(), &keyboard);
        QTest::keyClick(&t, Qt::Key_Menu);
        QTest::keyClick(&t, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(menus.size(), 3);
        for (const QList<QVariant>& m : std::as_const(menus)) {
            QCOMPARE(m.at(0).toModelIndex(), current);
            QCOMPARE(m.at(1).toPoint(), t.viewport()->mapToGlobal(t.visualRect(current).bottomLeft()));
        }
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, elsewhere, t.viewport()->mapToGlobal(elsewhere));
        QApplication::sendEvent(t.viewport(), &mouse);
        QCOMPARE(menus.size(), 4);
        QCOMPARE(menus.last().at(0).toModelIndex().row(), 0);
        QCOMPARE(menus.last().at(1).toPoint(), t.viewport()->mapToGlobal(elsewhere));
    }

    // Home and End reach the list's first and last row, Page Down and Page
    // Up move a screenful, whichever cell the keyboard is on.
    void actionTableKeysMoveThroughTheRows()
    {
        ActionTable t;
        t.setModel(actionModel(5000, &t));
        t.setBaseRowHeight(30);
        t.setMaxVisibleRows(10);
        t.resize(400, t.height());
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.setCurrentIndex(t.model()->index(2, 1));
        QTest::keyClick(&t, Qt::Key_End);
        QCOMPARE(t.currentIndex().row(), 4999);
        QVERIFY(t.viewport()->rect().intersects(t.visualRect(t.currentIndex())));
        QTest::keyClick(&t, Qt::Key_PageUp);
        QVERIFY(t.currentIndex().row() < 4999 && t.currentIndex().row() >= 4980);
        QTest::keyClick(&t, Qt::Key_Home);
        QCOMPARE(t.currentIndex().row(), 0);
        QTest::keyClick(&t, Qt::Key_PageDown);
        QVERIFY(t.currentIndex().row() > 0 && t.currentIndex().row() <= 20);
    }

    // The table is as tall as its rows really are (a row height given after
    // the rows, rows grown to wrapped text), or shows a scroll bar.
    void actionTableShowsEveryRow()
    {
        ActionTable t;
        auto* m = actionModel(5, &t);
        t.setModel(m);
        t.horizontalHeader()->hide();
        t.setBaseRowHeight(30);
        t.setMaxVisibleRows(400);
        t.setBaseRowHeight(40);
        t.resize(400, t.height());
        t.show();
        QCOMPARE(t.height(), 5 * 40);
        QCOMPARE(t.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        for (int r = 0; r < 5; ++r)
            QVERIFY(t.viewport()->rect().contains(t.visualRect(m->index(r, 2))));

        t.setMaxVisibleRows(3);
        QCOMPARE(t.height(), 3 * 40);
        QCOMPARE(t.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        settle();
        QCOMPARE(t.verticalScrollBar()->maximum(), 2 * 40);

        // A cell that wraps grows its row, and the table with it.
        t.setMaxVisibleRows(0);
        t.setColumnWidth(0, 80);
        m->setData(m->index(4, 0), QStringLiteral("Blocked · Not finished: 1 device still signed in, 2 personal keys still work"));
        m->setData(m->index(4, 0), true, ActionTable::WrapRole);
        t.setWrapping(true);
        QVERIFY(t.rowHeight(4) > 40);
        QCOMPARE(t.rowHeight(3), 40);
        QCOMPARE(t.height(), 4 * 40 + t.rowHeight(4));
    }
};

QTEST_MAIN(TestKitViews)
#include "tst_kitviews.moc"
