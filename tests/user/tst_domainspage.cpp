// The Domains pane on screen against the local platform: what the body shows
// for each state, the record table (a model with a view: rows of the page
// only in the server's order, a click, Return or assistive technology's
// Press on a cell runs its action), the confirmations, the JSON export copied,
// and the sheets.
#include "Accessible.h"
#include "kit/controls/Label.h"
#include "DrawnText.h"
#include "Platform.h"
#include "Server.h"
#include "SheetClose.h"
#include "SignedIn.h"
#include "SingleClickStyle.h"
#include "Wait.h"
#include "core/dns/DnsModel.h"
#include "core/Text.h"
#include "core/dns/DnsRules.h"
#include "kit/ShownText.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/FileChooser.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGIcon.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/PGTextArea.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/Spinner.h"
#include "kit/frames/Screen.h"
#include "kit/ActionTable.h"
#include "kit/controls/Menu.h"
#include "user/dns/DnsAccountPopup.h"
#include "user/dns/DnsConnectCard.h"
#include "user/dns/DnsEditorSheet.h"
#include "kit/controls/FieldText.h"
#include "user/dns/DnsImportSheet.h"
#include "user/dns/DnsRecordModel.h"
#include "user/dns/DnsRecordDelegate.h"
#include "user/dns/DnsRecordPane.h"
#include "user/dns/DnsRecordTable.h"
#include "user/dns/DnsZoneColumn.h"
#include "user/dns/DnsZoneModel.h"
#include "user/dns/DnsZoneSheet.h"
#include "user/dns/DomainsPage.h"

#include <QAccessible>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include "TipText.h"

#include <QListWidget>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

class TestDomainsPage : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> m_f;
    ManualConfirmer m_confirmer;
    ScriptedFileChooser m_chooser;
    QStringList m_copied;

    lp::Server& server() { return m_f->server(); }
    lp::DnsState& dns() { return m_f->platform().state().dns; }

    std::unique_ptr<DomainsPage> loaded()
    {
        auto p = std::make_unique<DomainsPage>(m_f->session.get(), &m_f->nav);
        p->resize(1180, 900);
        p->show();
        if (!waitUntil([&] { return idle(*p) && p->model()->state().lastSync; }))
            return nullptr;
        return p;
    }
    static bool idle(const DomainsPage& p)
    {
        const DnsModel::State& s = p.model()->state();
        return !s.loading && s.zonesLoading == 0 && s.recordsLoading == 0;
    }
    // Opens zone `zoneId` and waits until its records are shown.
    static bool openZone(DomainsPage& p, const QString& zoneId)
    {
        DnsModel* m = p.model();
        for (const PGCFZone& z : m->state().zones)
            if (z.id == zoneId)
                m->selectZone(z);
        return waitUntil([&] { return idle(p) && m->state().activeZone && m->state().activeZone->id == zoneId; });
    }
    static QModelIndex cell(DomainsPage& p, const QString& recordId, int column)
    {
        DnsRecordModel* m = p.recordPane()->recordModel();
        for (int row = 0; row < m->rowCount(); ++row)
            if (m->recordAt(row).id == recordId)
                return m->index(row, column);
        return {};
    }
    static void click(QAbstractItemView* view, const QModelIndex& index)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

private slots:
    void init()
    {
        m_f = std::make_unique<SignedIn>();
        QVERIFY(m_f->ready());
        Confirmer::install(&m_confirmer);
        FileChooser::install(&m_chooser);
        m_copied.clear();
        Clipboard::install([this](const QString& t) { m_copied << t; });
    }
    void cleanup()
    {
        while (m_confirmer.answer(false)) {
        }
        Confirmer::install(nullptr);
        FileChooser::install(nullptr);
        Clipboard::install({});
        m_f.reset();
    }

    void bodyByState_data()
    {
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<bool>("banner");
        QTest::newRow("accounts") << true << false << false << true << false;
        QTest::newRow("none connected") << false << false << true << false << false;
        QTest::newRow("first load failed") << true << true << false << false << true;
    }
    void bodyByState()
    {
        QFETCH(bool, accounts);
        QFETCH(bool, fails);
        QFETCH(bool, card);
        QFETCH(bool, browser);
        QFETCH(bool, banner);
        if (!accounts)
            dns().accounts.clear();
        if (fails)
            server().script("GET", QStringLiteral("/api/cloudflare/status"), lp::Reply::message(500, QStringLiteral("Down")));
        DomainsPage p(m_f->session.get(), &m_f->nav);
        p.show();
        QVERIFY(waitUntil([&] { return !p.model()->state().loading; }));
        QVERIFY(waitUntil([&] { return idle(p); }));
        QCOMPARE(p.connectCard()->isVisible(), card);
        QCOMPARE(p.browser()->isVisible(), browser);
        QCOMPARE(p.banner()->isVisible(), banner);
        QCOMPARE(p.accountButton()->isVisible(), accounts && !fails);
        if (banner)
            QCOMPARE(p.banner()->textLabel()->text(), QStringLiteral("Down"));
        if (card) // alone, the card has no close button and a bounded width
            QVERIFY(!p.connectCard()->accessory() && p.connectCard()->maximumWidth() == DnsConnectCard::MaxWidthAlone);
    }

    void tableShowsOnePage()
    {
        auto p = loaded();
        QVERIFY(p);
        DnsModel* m = p->model();
        m->selectZone([&] {
            for (const PGCFZone& z : m->state().zones)
                if (z.name == QLatin1String("bulk-records.example"))
                    return z;
            return PGCFZone{};
        }());
        QVERIFY(waitUntil([&] { return idle(*p) && m->state().records.size() == 20000; }));
        DnsRecordTable* table = p->recordPane()->table();
        QCOMPARE(table->model()->rowCount(), 25);
        QCOMPARE(p->recordPane()->rangeLabel()->text(), QStringLiteral("1\u201325 of 20000"));
        QCOMPARE(p->recordPane()->positionLabel()->text(), QStringLiteral("1 / 800"));
        QVERIFY(!p->recordPane()->previousButton()->isEnabled());
        // Typing in the filter returns to the first page and filters every record.
        m->setPage(3);
        QTest::keyClicks(p->recordPane()->filterField(), QStringLiteral("mail-1"));
        QCOMPARE(m->state().page, 1);
        QCOMPARE(m->shownCount(), qsizetype(1111)); // mail-1, mail-1x, mail-1xx, mail-1xxx of 20,000
        // The headings do not sort: the records keep the server's order.
        DnsRecordModel* rows = p->recordPane()->recordModel();
        QStringList order;
        for (int r = 0; r < rows->rowCount(); ++r)
            order << rows->recordAt(r).name;
        QHeaderView* head = table->horizontalHeader();
        for (int column : {int(DnsRecordModel::Name), int(DnsRecordModel::Name), int(DnsRecordModel::Ttl)})
            QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                              QPoint(head->sectionViewportPosition(column) + head->sectionSize(column) / 2, head->height() / 2));
        QStringList after;
        for (int r = 0; r < rows->rowCount(); ++r)
            after << rows->recordAt(r).name;
        QCOMPARE(after, order);
        QVERIFY(!table->isSortingEnabled());
        // Each cell speaks its text.
        QCOMPARE(table->model()->index(0, DnsRecordModel::Delete).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Delete ") + rows->recordAt(0).type + QStringLiteral(" record ") + rows->recordAt(0).name);
    }

    void cellActions()
    {
        auto p = loaded();
        QVERIFY(p);
        DnsRecordTable* table = p->recordPane()->table();
        // A click on the content copies it.
        click(table, cell(*p, QStringLiteral("rec-a-api"), DnsRecordModel::Content));
        QCOMPARE(m_copied, QStringList{QStringLiteral("203.0.113.24")});
        QCOMPARE(p->model()->state().copied, std::optional<QString>(QStringLiteral("rec-a-api")));
        // The mark is announced on the copied cell alone.
        QCOMPARE(cell(*p, QStringLiteral("rec-a-api"), DnsRecordModel::Content).data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Copied"));
        QVERIFY(cell(*p, QStringLiteral("rec-mx-2"), DnsRecordModel::Content).data(Qt::AccessibleDescriptionRole).isNull());
        // Return on the proxy cell toggles it.
        server().clearJournal();
        table->setCurrentIndex(cell(*p, QStringLiteral("rec-cname-docs"), DnsRecordModel::Proxy));
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !p->model()->state().togglingId && idle(*p); }));
        QCOMPARE(server().count("PUT", QStringLiteral("/api/cloudflare/accounts/{a}/zones/{z}/dns/{r}")), 1);
        QVERIFY(cell(*p, QStringLiteral("rec-cname-docs"), DnsRecordModel::Proxy).data(DnsRecordModel::ProxiedRole).toBool());
        // A TXT record's proxy cell does nothing.
        server().clearJournal();
        click(table, cell(*p, QStringLiteral("rec-txt-spf"), DnsRecordModel::Proxy));
        QVERIFY(server().journal().isEmpty());
        // Delete asks first; Cancel sends nothing, Delete removes the row.
        click(table, cell(*p, QStringLiteral("rec-a-old"), DnsRecordModel::Delete));
        QCOMPARE(m_confirmer.asked().last().title, QStringLiteral("Delete A record \"legacy.acme.example\"?"));
        QVERIFY(m_confirmer.answer(false));
        QVERIFY(server().journal().isEmpty());
        click(table, cell(*p, QStringLiteral("rec-a-old"), DnsRecordModel::Delete));
        QVERIFY(m_confirmer.answer(true));
        QVERIFY(waitUntil([&] { return !p->model()->state().deletingId && idle(*p); }));
        QVERIFY(!cell(*p, QStringLiteral("rec-a-old"), DnsRecordModel::Delete).isValid());
        // Edit opens the editor with the record.
        click(table, cell(*p, QStringLiteral("rec-mx-2"), DnsRecordModel::Edit));
        QVERIFY(p->editorSheet());
        QCOMPARE(p->editorSheet()->titleLabel()->text(), QStringLiteral("Edit record"));
        QCOMPARE(p->editorSheet()->priorityField()->text(), QStringLiteral("20"));
        QVERIFY(p->editorSheet()->priorityField()->isVisibleTo(p->editorSheet()));
        QVERIFY(!p->editorSheet()->proxyButton()->isVisibleTo(p->editorSheet()));
    }

    // While a record's proxy toggle or delete runs, its cell shows the kit's
    // spinner, turning: the table's spinner clock runs (and only then) and
    // the cell is drawn differently at each step; the clock stops when the
    // request has ended.
    void busyCellsSpin_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("proxy") << int(DnsRecordModel::Proxy);
        QTest::newRow("delete") << int(DnsRecordModel::Delete);
    }
    void busyCellsSpin()
    {
        QFETCH(int, column);
        auto p = loaded();
        QVERIFY(p);
        DnsRecordTable* table = p->recordPane()->table();
        QVERIFY(!table->isSpinning());
        auto hold = std::make_shared<lp::Hold>();
        const QByteArray method = column == DnsRecordModel::Proxy ? "PUT" : "DELETE";
        server().script(method, QStringLiteral("/api/cloudflare/accounts/{a}/zones/{z}/dns/{r}"),
                        lp::Reply::held(lp::Reply::json(QJsonObject{}), hold));
        const QString id = QStringLiteral("rec-cname-docs");
        click(table, cell(*p, id, column));
        if (column == DnsRecordModel::Delete)
            QVERIFY(m_confirmer.answer(true));
        QVERIFY(waitUntil([&] { return server().count(method, QStringLiteral("/api/cloudflare/accounts/{a}/zones/{z}/dns/{r}")) == 1; }));
        const QModelIndex busy = cell(*p, id, column);
        QVERIFY(busy.data(DnsRecordModel::BusyRole).toBool());
        QVERIFY(table->isSpinning());
        const auto drawn = [&](int step) {
            table->recordDelegate()->setSpinStep(step);
            QImage image(table->visualRect(busy).size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            option.widget = table;
            table->recordDelegate()->paint(&painter, option, busy);
            return image;
        };
        const QImage first = drawn(0);
        QVERIFY(first != drawn(3));
        QCOMPARE(drawn(Spinner::Ticks), first); // one turn
        hold->release();
        QVERIFY(waitUntil([&] { return !p->model()->state().togglingId && !p->model()->state().deletingId && idle(*p); }));
        QVERIFY(!table->isSpinning());
    }

    // The cells a click acts on are buttons for assistive technology, and
    // their Press action does what the click does; the other cells have none.
    void cellsPressForAssistiveTechnology()
    {
        auto p = loaded();
        QVERIFY(p);
        DnsRecordTable* table = p->recordPane()->table();
        auto at = [&](const QString& id, int column) {
            const QModelIndex i = cell(*p, id, column);
            return accessibleNamed(table, i.data(Qt::AccessibleTextRole).toString());
        };
        QAccessibleInterface* content = at(QStringLiteral("rec-a-api"), DnsRecordModel::Content);
        QVERIFY(content);
        QCOMPARE(content->role(), QAccessible::Button);
        QVERIFY(accessiblePress(content));
        QCOMPARE(m_copied, QStringList{QStringLiteral("203.0.113.24")});
        QAccessibleInterface* remove = at(QStringLiteral("rec-a-old"), DnsRecordModel::Delete);
        QVERIFY(accessiblePress(remove));
        QCOMPARE(m_confirmer.asked().last().title, QStringLiteral("Delete A record \"legacy.acme.example\"?"));
        QVERIFY(m_confirmer.answer(false));
        QVERIFY(accessiblePress(at(QStringLiteral("rec-mx-2"), DnsRecordModel::Edit)));
        QVERIFY(p->editorSheet());
        p->model()->closeEditor();
        server().clearJournal();
        QVERIFY(accessiblePress(at(QStringLiteral("rec-cname-docs"), DnsRecordModel::Proxy)));
        QVERIFY(waitUntil([&] { return !p->model()->state().togglingId && idle(*p); }));
        QCOMPARE(server().count("PUT", QStringLiteral("/api/cloudflare/accounts/{a}/zones/{z}/dns/{r}")), 1);
        // A TXT record cannot be proxied, and a name is only read.
        QAccessibleInterface* txt = at(QStringLiteral("rec-txt-spf"), DnsRecordModel::Proxy);
        QVERIFY(txt);
        QCOMPARE(txt->role(), QAccessible::Cell);
        QVERIFY(!accessiblePress(txt));
        QVERIFY(!accessiblePress(at(QStringLiteral("rec-a-api"), DnsRecordModel::Type)));
    }

    // A record's proxy change redraws that row alone: the table's rows are
    // not reset, so the current row and selection (persistent indexes) stay,
    // also when the zone is read again with the same records.
    void proxyChangeKeepsTheOtherRows()
    {
        auto p = loaded();
        QVERIFY(p);
        DnsRecordModel* rows = p->recordPane()->recordModel();
        const QModelIndex docs = cell(*p, QStringLiteral("rec-cname-docs"), DnsRecordModel::Proxy);
        QVERIFY(docs.isValid());
        const QPersistentModelIndex other = cell(*p, QStringLiteral("rec-a-api"), DnsRecordModel::Name);
        QVERIFY(other.isValid());
        const int otherRow = other.row();
        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        QSet<int> changed;
        connect(rows, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& tl, const QModelIndex& br) {
            if (tl.row() == br.row()) // the marks of the page are redrawn whole; rows apart are changes
                changed << tl.row();
        });
        p->model()->toggleProxied(rows->recordAt(docs.row()));
        QVERIFY(waitUntil([&] { return !p->model()->state().togglingId && idle(*p); }));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changed, QSet<int>{docs.row()});
        QVERIFY(cell(*p, QStringLiteral("rec-cname-docs"), DnsRecordModel::Proxy).data(DnsRecordModel::ProxiedRole).toBool());
        QVERIFY(other.isValid());
        QCOMPARE(other.row(), otherRow);

        changed.clear();
        p->model()->refreshRecords();
        QVERIFY(waitUntil([&] { return idle(*p); }));
        QCOMPARE(resets.count(), 0);
        QVERIFY(changed.isEmpty());
        QCOMPARE(other.row(), otherRow);
    }

    // The export is "Copy as JSON" only: the menu saves no file.
    void exportIsCopied()
    {
        auto p = loaded();
        QVERIFY(p);
        QMenu* menu = p->recordPane()->menu();
        QStringList texts;
        QAction* copy = nullptr;
        for (QAction* a : menu->actions()) {
            texts << a->text();
            if (a->text() == QStringLiteral("Copy as JSON"))
                copy = a;
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("Refresh"), QStringLiteral("Import records"), QStringLiteral("Copy as JSON")}));
        QVERIFY(copy);
        copy->trigger();
        QCOMPARE(m_copied.last().toUtf8(), DnsRules::exportJson(p->model()->state().records));
        QCOMPARE(p->model()->state().copied, std::optional<QString>(QStringLiteral("export")));
        QVERIFY(m_chooser.requests().isEmpty());
    }

    void editorSheet()
    {
        auto p = loaded();
        QVERIFY(p);
        QTest::mouseClick(p->recordPane()->addButton(), Qt::LeftButton);
        DnsEditorSheet* e = p->editorSheet();
        QVERIFY(e);
        QCOMPARE(e->titleLabel()->text(), QStringLiteral("Add record"));
        QCOMPARE(e->nameField()->text(), QStringLiteral(".acme.example"));
        QVERIFY(!e->saveButton()->isEnabled()); // no content yet
        QTest::keyClicks(e->contentField(), QStringLiteral("192.0.2.77"));
        QVERIFY(e->saveButton()->isEnabled());
        QTest::mouseClick(e->proxyButton(), Qt::LeftButton);
        QVERIFY(p->model()->state().form.proxied);
        QVERIFY(e->warning()->isVisibleTo(e));
        // Switching to TXT hides the proxy and its warning (it is sent DNS only).
        e->typeSelect()->setCurrentIndex(PGDNSForm::types().indexOf(QStringLiteral("TXT")));
        emit e->typeSelect()->picked(QStringLiteral("TXT"));
        QVERIFY(!e->warning()->isVisibleTo(e));
        QVERIFY(!e->proxyButton()->isVisibleTo(e));
        QTest::mouseClick(e->saveButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !p->model()->state().saving; }));
        QVERIFY(waitUntil([&] { return !p->editorSheet(); }));
        const lp::Request post = [&] {
            for (const lp::Request& r : server().journal())
                if (r.method == "POST")
                    return r;
            return lp::Request{};
        }();
        QCOMPARE(QJsonDocument::fromJson(post.body).object().value(QStringLiteral("proxied")), QJsonValue(false));
        QCOMPARE(QJsonDocument::fromJson(post.body).object().value(QStringLiteral("name")), QJsonValue("acme.example"));
    }

    void importSheet()
    {
        auto p = loaded();
        QVERIFY(p);
        p->model()->openImport();
        DnsImportSheet* s = p->importSheet();
        QVERIFY(s);
        QVERIFY(!s->importButton()->isEnabled());
        s->textArea()->setFocus();
        s->textArea()->setPlainText(QStringLiteral("A one 192.0.2.1\nTXT nothing"));
        QVERIFY(s->importButton()->isEnabled());
        QTest::mouseClick(s->importButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !p->model()->state().importing && idle(*p); }));
        QVERIFY(p->importSheet()); // a line was skipped: the sheet stays
        QCOMPARE(s->textArea()->text(), QStringLiteral("TXT nothing"));
        QCOMPARE(s->noteLabel()->text(), QStringLiteral("1 line skipped (need TYPE NAME CONTENT)"));
        QVERIFY(s->noteLabel()->isVisibleTo(s));
        // Escape closes it and keeps the text.
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!p->model()->state().importOpen);
        QCOMPARE(p->model()->state().importText, QStringLiteral("TXT nothing"));
    }

    // The sheet's content keeps to its width with the sheet's own texts: the
    // help line wraps, and nothing in the scroll view reaches past its edges.
    void importSheetKeepsItsContentInside()
    {
        auto p = loaded();
        QVERIFY(p);
        p->model()->openImport();
        DnsImportSheet* s = p->importSheet();
        QVERIFY(s);
        QTRY_VERIFY(s->isVisible());
        auto* area = s->findChild<QScrollArea*>();
        QVERIFY(area && area->widget());
        QTRY_VERIFY(s->helpLabel()->width() > 0);
        QWidget* view = area->viewport();
        QStringList outside;
        for (QWidget* w : area->widget()->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(s) || w->isWindow())
                continue;
            // Inside the view across, and no narrower than it needs (a
            // label squeezed below its text's width cuts the text off).
            const QRect at(w->mapTo(view, QPoint(0, 0)), w->size());
            if (at.left() < 0 || at.right() >= view->width() || w->width() < w->minimumSizeHint().width())
                outside << QStringLiteral("%1#%2 at %3..%4 needing %5")
                               .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                               .arg(at.left())
                               .arg(at.right())
                               .arg(w->minimumSizeHint().width());
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", ")) + QStringLiteral(" in a view of ")
                                               + QString::number(view->width())));
        QVERIFY(area->widget()->width() <= view->width());
        // The help is the whole text, over more than one line at this width.
        QCOMPARE(QTextDocumentFragment::fromHtml(s->helpLabel()->text()).toPlainText(),
                 QStringLiteral("One record per line as TYPE NAME CONTENT. Created DNS-only with Auto TTL."));
        QVERIFY(s->helpLabel()->height() > 3 * s->helpLabel()->fontMetrics().height() / 2);
    }

    // Each sheet whose open state the model holds opens again after it was
    // closed, whichever way it went: the model hears every close.
    void sheetsOpenAgain_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<SheetClose>("how");
        const QList<QPair<const char*, SheetClose>> ways{
            {"Cancel", SheetClose::Cancel},   {"Escape", SheetClose::Escape},   {"window close", SheetClose::WindowClose},
            {"dismissed", SheetClose::Dismiss}, {"deleted", SheetClose::Delete}, {"hidden", SheetClose::Hide}};
        for (const char* sheet : {"editor", "import", "zone"})
            for (const auto& [name, how] : ways)
                QTest::addRow("%s, %s", sheet, name) << QString::fromLatin1(sheet) << how;
    }

    void sheetsOpenAgain()
    {
        QFETCH(QString, sheet);
        QFETCH(SheetClose, how);
        auto p = loaded();
        QVERIFY(p);
        DnsModel* m = p->model();
        const auto press = [&] {
            if (sheet == QLatin1String("editor"))
                QTest::mouseClick(p->recordPane()->addButton(), Qt::LeftButton);
            else if (sheet == QLatin1String("import"))
                m->openImport();
            else
                m->openZoneSheet();
        };
        const auto shown = [&]() -> PGSheet* {
            if (sheet == QLatin1String("editor"))
                return p->editorSheet();
            if (sheet == QLatin1String("import"))
                return p->importSheet();
            return p->zoneSheet();
        };
        const auto held = [&] {
            const DnsModel::State& s = m->state();
            return sheet == QLatin1String("editor") ? s.editorOpen
                 : sheet == QLatin1String("import") ? s.importOpen
                                                      : s.zoneModalOpen;
        };
        press();
        QPointer<PGSheet> first = shown();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        closeSheet(first, how);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!held());
        QVERIFY(!first);
        QVERIFY(!shown());

        press();
        QVERIFY(held());
        QVERIFY(shown());
        QVERIFY(shown()->isVisible());
    }

    void zoneSheet()
    {
        auto p = loaded();
        QVERIFY(p);
        p->model()->openZoneSheet();
        DnsZoneSheet* z = p->zoneSheet();
        QVERIFY(z);
        QVERIFY(z->accountSelect()->isVisibleTo(z)); // two accounts
        int shownSelects = 0; // the select replaced when the accounts arrived is gone from view
        for (PGSelect* s : z->findChildren<PGSelect*>())
            shownSelects += s->isVisibleTo(z) ? 1 : 0;
        QCOMPARE(shownSelects, 1);
        QVERIFY(!z->createButton()->isEnabled());
        QTest::keyClicks(z->domainField(), QStringLiteral("labs.example"));
        server().clearJournal();
        QTest::keyClick(z->domainField(), Qt::Key_Return);
        QTest::keyClick(z->domainField(), Qt::Key_Return); // while the first runs
        QVERIFY(waitUntil([&] { return !p->model()->state().zoneCreating; }));
        QCOMPARE(server().count("POST", QStringLiteral("/api/cloudflare/accounts/{a}/zones")), 1);
        QCOMPARE(z->titleLabel()->text(), QStringLiteral("Zone created"));
        QCOMPARE(z->nameServerList()->count(), 2);
        click(z->nameServerList(), z->nameServerList()->model()->index(1, 0));
        QCOMPARE(m_copied.last(), QStringLiteral("kirk.ns.cloudflare.com"));
        QCOMPARE(z->nameServerList()->item(1)->data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Copied"));
        QVERIFY(z->nameServerList()->item(0)->data(Qt::AccessibleDescriptionRole).isNull());
        QTest::mouseClick(z->doneButton(), Qt::LeftButton);
        QVERIFY(!p->model()->state().zoneModalOpen);
    }

    // A record name and a zone status from the server show literally in
    // their tooltips: markup, a link and a local image stay text.
    void hostileTooltips()
    {
        // The status on one zone, the record name in another (whose status
        // stays active, so its records load).
        dns().zones[1].status = hostileName();
        const QJsonObject other = dns().zones.at(1).toJson();
        const QString zoneId = dns().zones.at(0).id;
        QList<lp::DnsRecord>& records = dns().recordsOf(zoneId);
        records[1].name = hostileName();
        const QJsonObject record = records.at(1).toJson();
        auto p = loaded();
        QVERIFY(p);
        QVERIFY(openZone(*p, zoneId));
        const QModelIndex name = cell(*p, record.value(QStringLiteral("id")).toString(), DnsRecordModel::Name);
        QVERIFY(name.isValid());
        QCOMPARE(shownTip(name.data(Qt::ToolTipRole).toString()), hostileName());
        DnsZoneModel* zoneModel = p->zoneColumn()->zoneModel();
        const QString otherName = other.value(QStringLiteral("name")).toString();
        int statusShown = 0;
        for (int row = 0; row < zoneModel->rowCount(); ++row) {
            const QModelIndex zone = zoneModel->index(row);
            if (zone.data(Qt::DisplayRole).toString() == otherName) {
                QCOMPARE(shownTip(zone.data(Qt::ToolTipRole).toString()), hostileName());
                ++statusShown;
            }
        }
        QCOMPARE(statusShown, 1);
    }

    // A record of megabytes: its cells hold, draw and read aloud a slice of
    // its content and name (their start and their end); a click still copies
    // the whole content.
    // A record's fields opened in the editor hold the record's name and
    // content whole: an untouched save sends them back whole; End and one
    // character send the whole text with that character when the field holds
    // it (up to 32,767 characters), and only that character when it does not
    // (the first key replaces a text too long to edit here); never a "…".
    void editorKeepsTheRecordWhole_data()
    {
        QTest::addColumn<QString>("field"); // "name" or "content"
        QTest::addColumn<QString>("whole");
        QTest::addColumn<bool>("fits");
        auto words = [](qsizetype n) {
            QString out(n, QLatin1Char('k'));
            for (qsizetype i = 0; i < out.size(); i += 11)
                out[i] = QLatin1Char(' ');
            out[0] = QLatin1Char('v');
            return out + QStringLiteral(" end");
        };
        QTest::newRow("a content of 3,000") << "content" << words(3000) << true;
        QTest::newRow("a content of 40,000") << "content" << words(40000) << false;
        QTest::newRow("a content of a mebibyte") << "content" << words(1 << 20) << false;
        QTest::newRow("a content one past a field's most") << "content" << QString(32768, QLatin1Char('c')) << false;
        QTest::newRow("a name of 3,000") << "name" << QString(3000, QLatin1Char('n')) + QStringLiteral(".acme.example") << true;
        QTest::newRow("a name of 40,000") << "name" << QString(40000, QLatin1Char('n')) + QStringLiteral(".acme.example") << false;
    }
    void editorKeepsTheRecordWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, whole);
        QFETCH(bool, fits);
        const QString zoneId = dns().zones.at(0).id;
        lp::DnsRecord& record = dns().recordsOf(zoneId)[0];
        record.type = QStringLiteral("TXT");
        record.proxied.reset();
        (field == QLatin1String("name") ? record.name : record.content) = whole;
        const QString id = record.id;
        auto p = loaded();
        QVERIFY(p);
        QVERIFY(openZone(*p, zoneId));
        click(p->recordPane()->table(), cell(*p, id, DnsRecordModel::Edit));
        DnsEditorSheet* e = p->editorSheet();
        QVERIFY(e);
        QLineEdit* edit = field == QLatin1String("name") ? e->nameField() : e->contentField();
        if (fits)
            QCOMPARE(edit->text(), whole);
        else
            QVERIFY(FieldText::tooLong(edit));
        auto formValue = [&] {
            const PGDNSForm& f = p->model()->state().form;
            return field == QLatin1String("name") ? f.name : f.content;
        };
        QCOMPARE(formValue(), whole);
        QVERIFY(e->saveButton()->isEnabled());
        auto sentPut = [&]() -> QString {
            QList<lp::Request> puts;
            for (const lp::Request& r : server().journal())
                if (r.method == "PUT")
                    puts << r;
            if (puts.size() != 1)
                return QStringLiteral("(%1 requests)").arg(puts.size());
            return puts.first().json().value(field).toString();
        };

        // Saved untouched: the whole text goes back.
        server().clearJournal();
        QTest::mouseClick(e->saveButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !p->model()->state().saving; }));
        QCOMPARE(sentPut(), whole);

        // End, one character, Save.
        if (!p->editorSheet()) {
            QVERIFY(waitUntil([&] { return idle(*p); }));
            click(p->recordPane()->table(), cell(*p, id, DnsRecordModel::Edit));
        }
        e = p->editorSheet();
        QVERIFY(e);
        edit = field == QLatin1String("name") ? e->nameField() : e->contentField();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_X);
        const QString expected = fits ? whole + QLatin1Char('x') : QStringLiteral("x");
        QCOMPARE(formValue(), expected);
        server().clearJournal();
        QTest::mouseClick(e->saveButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !p->model()->state().saving; }));
        const QString sent = sentPut();
        QCOMPARE(sent.size(), expected.size());
        QCOMPARE(sent, expected);
    }

    // Adding a record to a zone whose name is longer than any domain name:
    // the name field starts empty (a ".zone" the user could only see a slice
    // of could not be typed around), and an empty name creates the record at
    // the zone itself.
    void addRecordToALongZone()
    {
        const QString zone = QString(1 << 20, QLatin1Char('z')) + QStringLiteral(".example");
        dns().zones[0].name = zone;
        auto p = loaded();
        QVERIFY(p);
        QVERIFY(openZone(*p, dns().zones.at(0).id));
        QTest::mouseClick(p->recordPane()->addButton(), Qt::LeftButton);
        DnsEditorSheet* e = p->editorSheet();
        QVERIFY(e);
        QCOMPARE(e->nameField()->text(), QString());
        QCOMPARE(p->model()->state().form.name, QString());
        QTest::keyClicks(e->contentField(), QStringLiteral("192.0.2.77"));
        server().clearJournal();
        QTest::mouseClick(e->saveButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !p->model()->state().saving; }));
        QList<lp::Request> posts;
        for (const lp::Request& r : server().journal())
            if (r.method == "POST")
                posts << r;
        QCOMPARE(posts.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(posts.first().body).object().value(QStringLiteral("name")).toString(), zone);
    }

    void longRecordShowsASlice()
    {
        const QString zoneId = dns().zones.at(0).id;
        QList<lp::DnsRecord>& records = dns().recordsOf(zoneId);
        QString content(1 << 20, QLatin1Char('k'));
        for (qsizetype i = 0; i < content.size(); i += 11)
            content[i] = QLatin1Char(' ');
        content += QStringLiteral(" end");
        records[0].type = QStringLiteral("TXT");
        records[0].content = content;
        records[0].name = QString(1 << 19, QLatin1Char('n')) + QStringLiteral(".acme.example");
        const QString id = records.at(0).id;
        auto p = loaded();
        QVERIFY(p);
        QVERIFY(openZone(*p, zoneId));
        DnsRecordTable* table = p->recordPane()->table();
        const QModelIndex shown = cell(*p, id, DnsRecordModel::Content);
        QVERIFY(shown.isValid());
        const QString held = shown.data(Qt::DisplayRole).toString();
        QVERIFY(held.size() <= 2 * Text::ShownEnd + 1);
        QVERIFY(held.startsWith(content.left(100)));
        QVERIFY(held.endsWith(QStringLiteral(" end")));
        // What the delegate draws of the content and of the name.
        for (const int column : {int(DnsRecordModel::Content), int(DnsRecordModel::Name)}) {
            const QModelIndex i = cell(*p, id, column);
            DrawnText device(QSize(800, 60));
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, table->columnWidth(column), 40);
            {
                QPainter painter(&device);
                table->itemDelegateForIndex(i)->paint(&painter, option, i);
            }
            QVERIFY(!device.texts().isEmpty());
            QVERIFY(device.longest() <= 2 * Text::ShownEnd + 1);
        }
        // Read aloud: the slice, with what pressing does.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(table);
        QVERIFY(iface);
        QAccessibleInterface* named = nullptr;
        for (int k = 0; k < iface->childCount() && !named; ++k) {
            QAccessibleInterface* c = iface->child(k);
            if (c && c->text(QAccessible::Name).startsWith(content.left(100)))
                named = c;
        }
        QVERIFY(named);
        QVERIFY(named->text(QAccessible::Name).size() <= 2 * Text::ShownEnd + 1);
        QVERIFY(named->text(QAccessible::Name).endsWith(QStringLiteral("(press Return to copy)")));
        click(table, shown);
        QCOMPARE(m_copied.size(), 1);
        QCOMPARE(m_copied.last(), content);
    }

    // Ctrl+C on a record's cell copies the whole text the cell stands for,
    // never the slice it shows: the whole content (what a click on the
    // content, its own copy, copies) and the whole name.
    void ctrlCCopiesTheWholeText_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("clickCopies");
        QTest::newRow("content") << int(DnsRecordModel::Content) << true;
        QTest::newRow("name") << int(DnsRecordModel::Name) << false;
    }
    void ctrlCCopiesTheWholeText()
    {
        QFETCH(int, column);
        QFETCH(bool, clickCopies);
        const QString zoneId = dns().zones.at(0).id;
        QList<lp::DnsRecord>& records = dns().recordsOf(zoneId);
        // 5,000 characters whose middle differs from both ends.
        QString content = QStringLiteral("v=DKIM1; k=rsa; p=");
        for (int i = 0; content.size() < 4996; ++i)
            content += QChar(u'A' + i % 26);
        content += QStringLiteral(" end");
        const QString name = QString(5000 - 13, QLatin1Char('n')) + QStringLiteral(".acme.example");
        QCOMPARE(content.size(), 5000);
        QCOMPARE(name.size(), 5000);
        records[0].type = QStringLiteral("TXT");
        records[0].content = content;
        records[0].name = name;
        const QString id = records.at(0).id;
        auto p = loaded();
        QVERIFY(p);
        QVERIFY(openZone(*p, zoneId));
        DnsRecordTable* table = p->recordPane()->table();
        const QModelIndex at = cell(*p, id, column);
        QVERIFY(at.isValid());
        const QString whole = column == DnsRecordModel::Content ? content : name;
        QVERIFY(cell(*p, id, DnsRecordModel::Content).data(Qt::DisplayRole).toString().size() < content.size());
        table->setFocus();
        table->setCurrentIndex(at);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_copied.size(), 1);
        QCOMPARE(m_copied.last().size(), whole.size());
        QCOMPARE(m_copied.last(), whole);
        click(table, at);
        QCOMPARE(m_copied.size(), clickCopies ? 2 : 1);
        QCOMPARE(m_copied.last(), whole); // the cell's own copy gives the same text
    }

    void zoneColumn()
    {
        auto p = loaded();
        QVERIFY(p);
        DnsZoneColumn* c = p->zoneColumn();
        QCOMPARE(c->filterField()->placeholderText(), QStringLiteral("6 zones"));
        QTest::keyClicks(c->filterField(), QStringLiteral("SIDE"));
        QCOMPARE(c->zoneModel()->rowCount(), 1);
        click(c->list(), c->zoneModel()->index(0));
        QVERIFY(waitUntil([&] { return idle(*p); }));
        QCOMPARE(p->model()->state().activeZone->name, QStringLiteral("sideproject.example"));
        QCOMPARE(p->recordPane()->titleLabel()->text(), QStringLiteral("sideproject.example"));
        QCOMPARE(p->accountButton()->text(), QStringLiteral("Side Projects  +1"));
        QVERIFY(c->zoneModel()->index(0).data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral("selected")));
        QTest::keyClicks(c->filterField(), QStringLiteral("zzz"));
        QVERIFY(c->emptyLabel()->isVisible());
        QVERIFY(!c->list()->isVisible());
    }

    // Text that assistive technology sets in a filter (the field's value, or
    // an insertion through its editable text) filters as typing does.
    void filtersFollowAssistiveTechnology()
    {
        auto p = loaded();
        QVERIFY(p);
        DnsZoneColumn* c = p->zoneColumn();
        QAccessibleInterface* zones = QAccessible::queryAccessibleInterface(c->filterField());
        QVERIFY(zones && zones->editableTextInterface());
        zones->setText(QAccessible::Value, QStringLiteral("SIDE"));
        QCOMPARE(p->model()->state().zoneFilter, QStringLiteral("SIDE"));
        QCOMPARE(c->zoneModel()->rowCount(), 1);
        zones->editableTextInterface()->insertText(4, QStringLiteral("zzz"));
        QCOMPARE(p->model()->state().zoneFilter, QStringLiteral("SIDEzzz"));
        QVERIFY(c->emptyLabel()->isVisible());
        zones->editableTextInterface()->deleteText(0, 7);
        QCOMPARE(c->zoneModel()->rowCount(), 6);

        DnsRecordModel* rows = p->recordPane()->recordModel();
        const int all = rows->rowCount();
        QVERIFY(all > 1);
        QAccessibleInterface* records = QAccessible::queryAccessibleInterface(p->recordPane()->filterField());
        QVERIFY(records);
        records->setText(QAccessible::Value, QStringLiteral("legacy"));
        QCOMPARE(p->model()->state().filter, QStringLiteral("legacy"));
        QVERIFY(rows->rowCount() < all);
        QVERIFY(cell(*p, QStringLiteral("rec-a-old"), DnsRecordModel::Name).isValid());
        QVERIFY(!cell(*p, QStringLiteral("rec-a-api"), DnsRecordModel::Name).isValid());
        records->editableTextInterface()->replaceText(0, 6, QString());
        QCOMPARE(rows->rowCount(), all);
    }

    // A zone is chosen once per click, also under a style that activates
    // items on a single click, and once per Return on the current zone.
    void zoneChosenOncePerClickOrKey()
    {
        SingleClickStyle style; // outlives the page
        auto p = loaded();
        QVERIFY(p);
        DnsZoneColumn* c = p->zoneColumn();
        c->list()->setStyle(&style);
        QSignalSpy changes(p->model(), &DnsModel::changed);
        p->model()->selectZone(c->zoneModel()->zoneAt(3)); // what one choice emits
        const qsizetype once = changes.size();
        QVERIFY(waitUntil([&] { return idle(*p); }));

        changes.clear();
        click(c->list(), c->zoneModel()->index(1));
        QCOMPARE(changes.size(), once);
        QCOMPARE(p->model()->state().activeZone->id, c->zoneModel()->zoneAt(1).id);
        QVERIFY(waitUntil([&] { return idle(*p); }));

        changes.clear();
        c->list()->setCurrentIndex(c->zoneModel()->index(2));
        QTest::keyClick(c->list(), Qt::Key_Return);
        QCOMPARE(changes.size(), once);
        QCOMPARE(p->model()->state().activeZone->id, c->zoneModel()->zoneAt(2).id);
        QVERIFY(waitUntil([&] { return idle(*p); }));
    }

    // The account button opens the accounts: the section "Cloudflare
    // accounts" with each account's row (its label, " · " and its e-mail or
    // name), a row opens that account's menu with "Disconnect…", which asks
    // first; "Connect another account" follows the rows.
    void disconnectAsksFirst()
    {
        auto p = loaded();
        QVERIFY(p);
        QTest::mouseClick(p->accountButton(), Qt::LeftButton);
        DnsAccountPopup* popup = p->accountPopup();
        QVERIFY(popup && popup->isVisible());
        QVERIFY(!popup->findChild<Label*>()->text().isEmpty());
        QCOMPARE(popup->findChild<Label*>()->text(), QStringLiteral("Cloudflare accounts"));
        DnsAccountModel* rows = popup->accountModel();
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->index(0).data().toString(), QStringLiteral("Acme production \u00B7 ops@acme.example"));
        QCOMPARE(rows->index(1).data().toString(), QStringLiteral("Side projects \u00B7 Side Projects"));
        QCOMPARE(popup->connectButton()->text(), QStringLiteral("Connect another account"));

        ActionTable* list = popup->list();
        click(list, rows->index(1));
        Menu* menu = popup->accountMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Disconnect\u2026"));
        menu->actions().first()->trigger();
        QVERIFY(waitUntil([&] { return !p->accountPopup(); }));
        QCOMPARE(m_confirmer.asked().last().title, QStringLiteral("Disconnect \"Side projects\"?"));
        QCOMPARE(m_confirmer.asked().last().message, QStringLiteral("The token is removed from Bremlo; DNS records stay untouched."));
        QVERIFY(m_confirmer.answer(true));
        QVERIFY(waitUntil([&] { return p->model()->state().accounts.size() == 1 && idle(*p); }));
        QCOMPARE(p->zoneColumn()->zoneModel()->rowCount(), 4);
        QCOMPARE(p->accountButton()->text(), QStringLiteral("ops@acme.example"));

        // "Connect another account" closes the pop-up and opens the card.
        QTest::mouseClick(p->accountButton(), Qt::LeftButton);
        QVERIFY(p->accountPopup());
        QCOMPARE(p->accountPopup()->accountModel()->rowCount(), 1);
        QVERIFY(!p->connectCard()->isVisible());
        p->accountPopup()->connectButton()->click();
        QVERIFY(waitUntil([&] { return !p->accountPopup(); }));
        QVERIFY(p->connectCard()->isVisible());
    }

    // Thousands of connected accounts: the page holds no menu or item per
    // account, the pop-up lays out a screenful of rows, and the keyboard
    // reaches the first and the last account, whose menu disconnects it.
    void thousandsOfAccounts()
    {
        constexpr int kAccounts = 5000;
        QList<lp::DnsAccount>& accounts = dns().accounts;
        const lp::DnsAccount sample = accounts.first();
        for (int i = int(accounts.size()); i < kAccounts; ++i) {
            lp::DnsAccount a = sample;
            a.id = QStringLiteral("acct-%1").arg(i);
            a.label = QStringLiteral("Account %1").arg(i);
            a.email = QStringLiteral("ops%1@example.test").arg(i);
            accounts << a;
        }
        auto p = loaded();
        QVERIFY(p);
        QCOMPARE(p->model()->state().accounts.size(), kAccounts);
        QVERIFY2(p->findChildren<QAction*>().size() < 50, qPrintable(QString::number(p->findChildren<QAction*>().size())));
        QVERIFY2(p->findChildren<QMenu*>().size() < 10, qPrintable(QString::number(p->findChildren<QMenu*>().size())));

        QTest::mouseClick(p->accountButton(), Qt::LeftButton);
        DnsAccountPopup* popup = p->accountPopup();
        QVERIFY(popup);
        QCOMPARE(popup->accountModel()->rowCount(), kAccounts);
        QVERIFY(popup->findChildren<QAction*>().size() < 50);
        QVERIFY(popup->findChildren<QWidget*>().size() < 50);
        ActionTable* list = popup->list();
        QVERIFY(list->height() <= (DnsAccountPopup::VisibleRows + 1) * DnsAccountPopup::RowHeight);
        QVERIFY(list->verticalScrollBar()->maximum() > 0); // the rest scroll inside
        QVERIFY(popup->height() < 600);

        // Home, End, Page Up and Page Down move through every account.
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentIndex().row(), kAccounts - 1);
        QTest::keyClick(list, Qt::Key_PageUp);
        QVERIFY(list->currentIndex().row() < kAccounts - 1);
        QVERIFY(list->currentIndex().row() >= kAccounts - 1 - DnsAccountPopup::VisibleRows);
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_PageDown);
        QVERIFY(list->currentIndex().row() > 0);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_End);

        // Return on the last account opens its menu; its one item asks to
        // disconnect that account.
        QTest::keyClick(list, Qt::Key_Return);
        Menu* menu = popup->accountMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        menu->actions().first()->trigger();
        QVERIFY(waitUntil([&] { return !p->accountPopup(); }));
        QCOMPARE(m_confirmer.asked().last().title, QStringLiteral("Disconnect \"Account %1\"?").arg(kAccounts - 1));
        server().clearJournal();
        QVERIFY(m_confirmer.answer(true));
        QVERIFY(waitUntil([&] { return p->model()->state().accounts.size() == kAccounts - 1 && idle(*p); }));
        QStringList deleted;
        for (const lp::Request& r : server().journal())
            if (r.method == "DELETE")
                deleted << QString::fromLatin1(r.path);
        QCOMPARE(deleted, QStringList{QStringLiteral("/api/cloudflare/accounts/acct-%1").arg(kAccounts - 1)});

        // The first account, from a fresh opening.
        QTest::mouseClick(p->accountButton(), Qt::LeftButton);
        popup = p->accountPopup();
        QVERIFY(popup);
        QCOMPARE(popup->accountModel()->rowCount(), kAccounts - 1);
        QCOMPARE(popup->list()->currentIndex().row(), 0);
        QTest::keyClick(popup->list(), Qt::Key_Space);
        QVERIFY(popup->accountMenu());
        popup->accountMenu()->actions().first()->trigger();
        QCOMPARE(m_confirmer.asked().last().title, QStringLiteral("Disconnect \"Acme production\"?"));
        QVERIFY(m_confirmer.answer(false));

        // The accounts reloaded while the pop-up is open: the current account
        // stays current where it now is.
        QTest::mouseClick(p->accountButton(), Qt::LeftButton);
        popup = p->accountPopup();
        QVERIFY(popup);
        popup->list()->setCurrentIndex(popup->accountModel()->index(10, 0));
        const QString current = popup->accountModel()->accountAt(10).id;
        popup->setAccounts(p->model()->state().accounts.mid(1));
        QCOMPARE(popup->accountModel()->rowCount(), kAccounts - 2);
        QCOMPARE(popup->list()->currentIndex().row(), 9);
        QCOMPARE(popup->accountModel()->accountAt(9).id, current);
    }

    // An account whose e-mail and name are 1 MiB, or whose name is and that
    // has no e-mail: the account button shows a slice elided to a bounded
    // width (with the count of the other account), so the browser and its
    // columns stay on the window; the tooltip and the accessible name hold
    // the start of the text, and the account menu stays narrow.
    void longAccountKeepsTheButtonNarrow_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("start");
        QTest::newRow("long e-mail") << true << QStringLiteral("ops@");
        QTest::newRow("long name, no e-mail") << false << QStringLiteral("Account ");
    }
    void longAccountKeepsTheButtonNarrow()
    {
        QFETCH(bool, email);
        QFETCH(QString, start);
        for (lp::DnsAccount& a : dns().accounts) {
            QString name = QStringLiteral("Account ");
            while (name.size() < (1 << 20))
                name += QStringLiteral(" of the server");
            a.accountName = name.left(1 << 20);
            a.email.reset();
            if (email)
                a.email = QStringLiteral("ops@") + QString((1 << 20) - 4, QLatin1Char('x'));
        }
        auto p = loaded();
        QVERIFY(p);
        QToolButton* button = p->accountButton();
        QVERIFY(button->isVisible());
        QVERIFY2(button->sizeHint().width() <= DomainsPage::AccountTextWidth + 60,
                 qPrintable(QString::number(button->sizeHint().width())));
        QVERIFY(button->width() <= DomainsPage::AccountTextWidth + 60);
        QVERIFY(button->text().startsWith(start));
        QVERIFY(button->text().endsWith(QStringLiteral("  +1")));
        QVERIFY(button->text().contains(QChar(0x2026)));
        QVERIFY(shownTip(button->toolTip()).startsWith(start));
        QVERIFY(button->accessibleName().size() <= ShownText::HeldMost);
        QVERIFY(button->accessibleName().startsWith(QStringLiteral("Cloudflare accounts: ") + start));

        // The browser, with the record table's last column, lies on the page.
        QWidget* browser = p->browser();
        QVERIFY(browser->isVisible());
        const QRect shown(browser->mapTo(p.get(), QPoint(0, 0)), browser->size());
        QVERIFY2(shown.right() < p->width(), qPrintable(QString::number(shown.right())));
        DnsRecordTable* table = p->recordPane()->table();
        const int last = table->model()->columnCount() - 1;
        QVERIFY(table->columnViewportPosition(last) + table->columnWidth(last) <= table->viewport()->width());

        // Each account's row is named by a bounded slice, and the pop-up
        // stays narrow.
        DnsAccountPopup* popup = p->openAccountPopup();
        QVERIFY(popup);
        DnsAccountModel* rows = popup->accountModel();
        QCOMPARE(rows->rowCount(), 2);
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QString title = rows->index(r).data().toString();
            QVERIFY(title.size() <= ShownText::HeldMost);
            QVERIFY(title.startsWith(QStringLiteral("Acme production \u00B7 ") + start)
                    || title.startsWith(QStringLiteral("Side projects \u00B7 ") + start));
        }
        QVERIFY2(popup->width() <= DomainsPage::AccountMenuTitleWidth + 120, qPrintable(QString::number(popup->width())));
        QVERIFY(popup->openAccountMenu(1, QPoint(0, 0)));
        QVERIFY2(popup->accountMenu()->sizeHint().width() <= DomainsPage::AccountMenuTitleWidth + 120,
                 qPrintable(QString::number(popup->accountMenu()->sizeHint().width())));
    }
};

QTEST_MAIN(TestDomainsPage)
#include "tst_domainspage.moc"
