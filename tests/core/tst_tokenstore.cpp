// The token store's contract, on the in-memory store: queued operations in
// order, UTF-8 checking, a failed write leaving no item, gone contexts.
#include "Wait.h"
#include "core/MemoryTokenStore.h"

#include <QtTest>


class TestTokenStore : public QObject {
    Q_OBJECT
private slots:
    void decodeUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ascii") << QByteArray("tok_123") << true;
        QTest::newRow("non-ascii") << QString::fromUtf8("tök€n-🔑").toUtf8() << true;
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("invalid byte") << QByteArray("ab\xff", 3) << false;
        QTest::newRow("truncated sequence") << QByteArray("ab\xe2\x82", 4) << false;
        QTest::newRow("lone surrogate") << QByteArray("\xed\xa0\x80", 3) << false;
    }
    void decodeUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        const std::optional<QString> text = TokenStore::decodeUtf8(bytes);
        QCOMPARE(text.has_value(), ok);
        if (text)
            QCOMPARE(text->toUtf8(), bytes);
    }

    void operationsRunInOrder()
    {
        MemoryTokenStore store;
        store.setToken(QStringLiteral("old"));
        QStringList log;
        store.remove(&store, [&] { log << "removed"; });
        store.write(QStringLiteral("first"), &store, [&](bool ok) { log << (ok ? "wrote" : "failed"); });
        store.write(QStringLiteral("tök€n"), &store, [&](bool ok) { log << (ok ? "wrote" : "failed"); });
        store.read(&store, [&](std::optional<QString> t) { log << t.value_or("none"); });
        store.remove();
        store.read(&store, [&](std::optional<QString> t) { log << t.value_or("none"); });
        QVERIFY(store.isBusy());
        QVERIFY(waitUntil([&] { return !store.isBusy(); }));
        QCOMPARE(log, (QStringList{"removed", "wrote", "wrote", QString::fromUtf8("tök€n"), "none"}));
        QVERIFY(!store.item());
    }

    void failedWriteLeavesNoItem()
    {
        MemoryTokenStore store;
        store.setToken(QStringLiteral("old"));
        store.setFailWrites(true);
        std::optional<bool> saved;
        store.write(QStringLiteral("new"), &store, [&](bool ok) { saved = ok; });
        QVERIFY(waitUntil([&] { return saved.has_value(); }));
        QCOMPARE(*saved, false);
        QVERIFY(!store.item());
    }

    void invalidItemReadsAsNone()
    {
        MemoryTokenStore store;
        store.setItem(QByteArray("\xc3\x28", 2));
        std::optional<std::optional<QString>> got;
        store.read(&store, [&](std::optional<QString> t) { got = t; });
        QVERIFY(waitUntil([&] { return got.has_value(); }));
        QVERIFY(!got->has_value());
    }

    void goneContextIsNotCalled()
    {
        MemoryTokenStore store;
        store.setToken(QStringLiteral("t"));
        bool called = false;
        bool after = false;
        {
            QObject context;
            store.read(&context, [&](std::optional<QString>) { called = true; });
        }
        store.read(&store, [&](std::optional<QString>) { after = true; });
        QVERIFY(waitUntil([&] { return after; }));
        QVERIFY(!called);
    }
};

QTEST_MAIN(TestTokenStore)
#include "tst_tokenstore.moc"
