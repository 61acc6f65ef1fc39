// Every screen the screenshot tool renders, as assistive technology sees it:
// built against the local platform exactly as the tool builds it, then its
// accessibility tree walked in-process. A screen fails on
//  - an enabled control one can act on (a button, a check box, a field, a
//    tab...) that has no name,
//  - a checkable button whose Toggle action does not run what a click runs,
//  - a spinner without a name, or a sidebar row not read as selectable with
//    its selection (one selected row per sidebar),
//  - text a widget paints itself (rows of a painted list, log lines, badges)
//    that nothing in its accessibility subtree carries.
// New screens join by registering with the screenshot tool.
#include "kit/ActionTable.h"
#include "Platform.h"
#include "Screens.h"
#include "core/Config.h"
#include "core/UrlOpener.h"
#include "kit/Theme.h"
#include "kit/controls/SideRow.h"
#include "kit/feedback/Spinner.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QHash>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPaintDevice>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextItem>
#include <QtTest>

#include <algorithm>

namespace {

// A paint device that keeps the text drawn on it and nothing else.
class TextCatcher : public QPaintDevice {
public:
    QStringList texts;

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 1000;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList* texts) : QPaintEngine(AllFeatures), m_texts(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_texts->append(item.text()); }
        Type type() const override { return User; }

    private:
        QStringList* m_texts;
    };
    mutable Engine m_engine{&texts};
};

// The text `w` paints itself (its children left out).
QStringList paintedText(QWidget* w)
{
    TextCatcher catcher;
    w->render(&catcher, QPoint(), QRegion(), QWidget::RenderFlags());
    return catcher.texts;
}

// `text` without the words that are only marks (a state's dot, a cloud, a
// tick), blanks folded: what both sides of the comparison keep. A cell's
// own name keeps the server's characters, so this is the test's own fold.
QString unmarked(const QString& text)
{
    const auto mark = [](QChar c) {
        switch (c.category()) {
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            return true;
        default:
            return false;
        }
    };
    QStringList words;
    for (const QString& w : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!std::all_of(w.begin(), w.end(), mark))
            words << w;
    return words.join(QLatin1Char(' '));
}

// What a reader compares: the pieces an elided text keeps around its
// ellipses, blanks folded, any case.
QStringList comparable(const QString& painted)
{
    QStringList out;
    for (QString piece : painted.split(QChar(0x2026), Qt::SkipEmptyParts)) {
        // Marks drawn between words (a state's dot) are not read.
        piece = unmarked(piece);
        // Arrows, plus signs and stops around a text decorate it.
        while (!piece.isEmpty() && !piece.back().isLetterOrNumber() && piece.back() != QLatin1Char(')'))
            piece.chop(1);
        while (!piece.isEmpty() && !piece.front().isLetterOrNumber() && piece.front() != QLatin1Char('('))
            piece.remove(0, 1);
        piece = piece.trimmed().toCaseFolded();
        if (!piece.isEmpty())
            out << piece;
    }
    return out;
}

// Text a reader needs: two letters at least (a lone initial on an avatar
// repeats the name beside it; figures on an axis carry no letter).
bool meaningful(const QString& s)
{
    return std::count_if(s.begin(), s.end(), [](QChar c) { return c.isLetter(); }) >= 2;
}

// Every text the subtree of `iface` gives assistive technology (at most
// `budget` interfaces: a long table is read from its top).
void exposedText(QAccessibleInterface* iface, QString* out, int* budget)
{
    if (!iface || !iface->isValid() || --*budget < 0)
        return;
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
        *out += QLatin1Char('\n') + iface->text(t).simplified().toCaseFolded();
    if (QAccessibleTextInterface* ti = iface->textInterface())
        *out += QLatin1Char('\n') + ti->text(0, ti->characterCount()).simplified().toCaseFolded();
    const int n = iface->childCount();
    for (int i = 0; i < n; ++i)
        exposedText(iface->child(i), out, budget);
}

QString roleName(QAccessible::Role r)
{
    switch (r) {
    case QAccessible::Button: return QStringLiteral("button");
    case QAccessible::CheckBox: return QStringLiteral("check box");
    case QAccessible::RadioButton: return QStringLiteral("radio button");
    case QAccessible::ComboBox: return QStringLiteral("combo box");
    case QAccessible::EditableText: return QStringLiteral("field");
    case QAccessible::SpinBox: return QStringLiteral("spin box");
    case QAccessible::Slider: return QStringLiteral("slider");
    case QAccessible::PageTab: return QStringLiteral("tab");
    case QAccessible::ButtonMenu: return QStringLiteral("menu button");
    case QAccessible::ButtonDropDown: return QStringLiteral("drop-down button");
    case QAccessible::Link: return QStringLiteral("link");
    default: return QStringLiteral("item (role %1)").arg(int(r));
    }
}

bool interactive(QAccessibleInterface* iface)
{
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    case QAccessible::EditableText:
        return !iface->state().readOnly;
    default:
        return false;
    }
}

// Where a widget is, for a failure message: its class and object name and
// those of two ancestors, and its place in the window.
QString where(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(a painted item)");
    QStringList chain;
    const QWidget* at = w;
    for (int i = 0; at && i < 3; ++i, at = at->parentWidget())
        chain << QString::fromLatin1(at->metaObject()->className())
                     + (at->objectName().isEmpty() ? QString() : QLatin1Char('#') + at->objectName());
    const QPoint p = w->mapTo(w->window(), QPoint(0, 0));
    return chain.join(QLatin1String(" in ")) + QStringLiteral(" at (%1,%2) %3x%4").arg(p.x()).arg(p.y()).arg(w->width()).arg(w->height());
}

QWidget* widgetOf(QAccessibleInterface* iface)
{
    for (QAccessibleInterface* at = iface; at; at = at->parent())
        if (QObject* o = at->object(); o && o->isWidgetType())
            return static_cast<QWidget*>(o);
    return nullptr;
}

void unnamed(QAccessibleInterface* iface, QStringList* problems, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 60)
        return;
    const QAccessible::State s = iface->state();
    if (s.invisible)
        return;
    if (!s.disabled && interactive(iface) && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        QWidget* w = widgetOf(iface);
        const QString tip = w ? w->toolTip() : QString();
        problems->append(QStringLiteral("unnamed %1: %2%3")
                             .arg(roleName(iface->role()),
                                  iface->object() ? where(w) : QStringLiteral("painted item of ") + where(w),
                                  tip.isEmpty() ? QString() : QStringLiteral(" (tooltip \"%1\")").arg(tip)));
    }
    const int n = iface->childCount();
    for (int i = 0; i < n; ++i)
        unnamed(iface->child(i), problems, depth + 1);
}

void unreadable(QWidget* w, QStringList* problems)
{
    QStringList painted;
    for (const QString& t : paintedText(w))
        if (meaningful(t))
            painted << t;
    if (painted.isEmpty())
        return;
    // An item view paints on its viewport; the view's interface reads it.
    QWidget* owner = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
        owner = area;
    // A table's header is read as the table's column headers; a spin box
    // reads the field it edits in.
    if (auto* header = qobject_cast<QHeaderView*>(owner); header && qobject_cast<QAbstractItemView*>(header->parentWidget()))
        owner = header->parentWidget();
    if (qobject_cast<QAbstractSpinBox*>(owner->parentWidget()))
        owner = owner->parentWidget();
    QString exposed;
    int budget = 4000;
    exposedText(QAccessible::queryAccessibleInterface(owner), &exposed, &budget);
    exposed = unmarked(exposed); // marks are not read on either side
    QStringList missing;
    for (const QString& t : std::as_const(painted)) {
        const QStringList pieces = comparable(t);
        const bool read = std::all_of(pieces.begin(), pieces.end(), [&](const QString& p) { return exposed.contains(p); });
        if (!read && !missing.contains(t))
            missing << t;
    }
    if (missing.isEmpty())
        return;
    QStringList shown;
    for (const QString& t : missing.mid(0, 4))
        shown << QLatin1Char('"') + t.simplified().left(60) + QLatin1Char('"');
    problems->append(QStringLiteral("painted text that assistive technology cannot read (%1%2): %3")
                         .arg(shown.join(QLatin1String(", ")),
                              missing.size() > 4 ? QStringLiteral(" and %1 more").arg(missing.size() - 4) : QString(),
                              where(w)));
}

// The Toggle action of every checkable button must click it. Runs last: a
// click may change the screen.
void toggles(const QList<QWidget*>& windows, QStringList* problems)
{
    QList<QPointer<QAbstractButton>> buttons;
    for (QWidget* top : windows)
        for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
            if (b->isCheckable() && b->isEnabled() && b->isVisibleTo(top))
                buttons << b;
    for (const QPointer<QAbstractButton>& b : std::as_const(buttons)) {
        if (!b || !b->isVisible() || !b->isEnabled() || !b->isCheckable())
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
        QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
        const QString name = iface ? iface->text(QAccessible::Name) : QString();
        if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::toggleAction())) {
            problems->append(QStringLiteral("checkable \"%1\" has no Toggle action: %2").arg(name, where(b)));
            continue;
        }
        const QString at = where(b);
        QSignalSpy clicked(b.data(), &QAbstractButton::clicked);
        actions->doAction(QAccessibleActionInterface::toggleAction());
        if (clicked.count() != 1)
            problems->append(QStringLiteral("the Toggle action of \"%1\" does not do what a click does: %2").arg(name, at));
    }
}

// What only shows as a state must be said too: a spinner is named, and a
// sidebar row that opens a pane is read as selectable, the shown pane's
// row as selected (exactly one per sidebar).
void states(QWidget* top, QStringList* problems)
{
    for (Spinner* s : top->findChildren<Spinner*>())
        if (s->isVisibleTo(top) && QAccessible::queryAccessibleInterface(s)->text(QAccessible::Name).trimmed().isEmpty())
            problems->append(QStringLiteral("unnamed spinner: %1").arg(where(s)));
    QHash<QWidget*, int> selected;
    for (SideRow* r : top->findChildren<SideRow*>()) {
        if (!r->isVisibleTo(top) || r->isExternal())
            continue;
        const QAccessible::State st = QAccessible::queryAccessibleInterface(r)->state();
        if (!st.selectable)
            problems->append(QStringLiteral("sidebar row \"%1\" is not read as selectable: %2").arg(r->title(), where(r)));
        if (st.selected != r->isSelected())
            problems->append(QStringLiteral("sidebar row \"%1\" is read as %2: %3")
                                 .arg(r->title(), st.selected ? QStringLiteral("selected") : QStringLiteral("not selected"), where(r)));
        selected[r->parentWidget()] += st.selected ? 1 : 0;
    }
    for (auto it = selected.begin(); it != selected.end(); ++it)
        if (it.value() > 1)
            problems->append(QStringLiteral("%1 sidebar rows read as selected in %2").arg(it.value()).arg(where(it.key())));
}

// A table that grows with its rows shows its last row whole, or scrolls: the
// row lies inside its viewport and inside every widget the table sits in, up
// to the page that scrolls, and each of those gets at least the height its
// content asks. Rows that arrive after the page is shown change heights deep
// in it; until that change has run through the page's layouts its panels keep
// their old heights and the rows below are cut, for the mouse and for screen
// readers alike.
void cutRows(QWidget* top, QStringList* problems)
{
    for (ActionTable* t : top->findChildren<ActionTable*>()) {
        QAbstractItemModel* m = t->model();
        if (!t->isVisibleTo(top) || t->maxVisibleRows() < 0 || !m || m->rowCount() == 0
            || t->verticalScrollBar()->isVisible())
            continue;
        const QRect last = t->visualRect(m->index(m->rowCount() - 1, 0));
        if (last.top() < 0 || last.bottom() >= t->viewport()->height()) {
            problems->append(QStringLiteral("the last row of a table is outside it (%1 rows): %2").arg(m->rowCount()).arg(where(t)));
            continue;
        }
        // The row's top and bottom in the coordinates of `w`, from the table
        // up to the page.
        int y0 = t->viewport()->mapTo(t, QPoint(0, last.top())).y();
        int y1 = y0 + last.height() - 1;
        for (QWidget* w = t; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
            QWidget* up = w->parentWidget();
            const auto* area = qobject_cast<QAbstractScrollArea*>(up->parentWidget());
            if (area && area->viewport() == up)
                break; // the page scrolls
            const int asks = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
            if (up->layout() && w->height() < asks)
                problems->append(QStringLiteral("gets %1 px of the %2 its content asks: %3").arg(w->height()).arg(asks).arg(where(w)));
            y0 += w->y();
            y1 += w->y();
            if (y0 < 0 || y1 >= up->height()) {
                problems->append(QStringLiteral("the last row of a table (%1 rows) is cut by %2: %3")
                                     .arg(m->rowCount())
                                     .arg(where(up), where(t)));
                break;
            }
        }
    }
}

// Builds screen `name` against `platform` and waits until it has loaded,
// as the screenshot tool does.
QWidget* build(const QString& name, lp::Platform& platform, ShotEnv& env)
{
    const ShotEntry& entry = shotRegistry().at(name);
    env.platform = &platform;
    env.token = platform.issueToken(true);
    QWidget* w = entry.make(env);
    if (!w)
        return nullptr;
    if (!showShot(w, entry.size, env, ShotWait{200, 400, 60000})) {
        delete w;
        return nullptr;
    }
    return w;
}


} // namespace

class TestScreenAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Theme::apply(*qApp);
        UrlOpener::install([](const QUrl&) { return true; });
        QVERIFY(!shotRegistry().empty());
    }

    void screen_data()
    {
        QTest::addColumn<QString>("name");
        // ctest runs the screens in shards, side by side; run by hand, the
        // program walks them all.
        for (const QString& name : screensOfThisShard())
            QTest::newRow(qPrintable(name)) << name;
    }
    void screen()
    {
        QFETCH(QString, name);
        lp::Platform platform;
        QVERIFY(platform.start());
        QVERIFY(Config::overrideForTests(platform.origin(), {platform.caCertificate()}));
        const QList<QWidget*> before = QApplication::topLevelWidgets();

        ShotEnv env;
        QPointer<QWidget> w = build(name, platform, env);
        QVERIFY2(w, qPrintable(QStringLiteral("the screen %1 did not load").arg(name)));

        QList<QWidget*> windows;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && (!before.contains(top) || top == w->window()))
                windows << top;

        QStringList problems;
        for (QWidget* top : std::as_const(windows)) {
            unnamed(QAccessible::queryAccessibleInterface(top), &problems);
            QList<QWidget*> all = top->findChildren<QWidget*>();
            all.prepend(top);
            for (QWidget* c : std::as_const(all))
                if (c->isVisibleTo(top))
                    unreadable(c, &problems);
        }
        for (QWidget* top : std::as_const(windows)) {
            states(top, &problems);
            cutRows(top, &problems);
        }
        toggles(windows, &problems);

        delete w;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!before.contains(top))
                top->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\nscreen %1:\n  ").arg(name)
                                                + problems.join(QLatin1String("\n  "))));
    }
};

QTEST_MAIN(TestScreenAccess)
#include "tst_screenaccess.moc"
