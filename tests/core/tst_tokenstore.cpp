// The token store's contract, on the in-memory store: queued operations in
// order, UTF-8 checking, a failed write leaving no item, gone contexts, and
// the wait for pending operations at the end of the process.
#include "Wait.h"
#include "core/MemoryTokenStore.h"

#include <QtTest>

namespace {
// An in-memory store whose writes finish only when the test lets them, as a
// keyring that has not answered yet.
class HeldWriteStore : public MemoryTokenStore {
public:
    void release()
    {
        if (auto go = std::exchange(m_held, {}))
            go();
    }
    bool holding() const { return bool(m_held); }

protected:
    void startWrite(const QByteArray& utf8, std::function<void(bool)> finish) override
    {
        m_held = [this, utf8, finish] { MemoryTokenStore::startWrite(utf8, finish); };
    }

private:
    std::function<void()> m_held;
};
} // namespace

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

    // At quit the application's event loop has returned and the owner of the
    // operations (the session) is gone: finishPending alone turns the loop
    // until every operation has run, in order, and tells no gone owner.
    void finishPendingAtQuit_data()
    {
        QTest::addColumn<QStringList>("ops"); // "write:<token>" or "remove", in order
        QTest::addColumn<QString>("stored");  // what a read finds afterwards ("" for none)
        QTest::newRow("sign-in") << QStringList{"write:new"} << QStringLiteral("new");
        QTest::newRow("sign-out") << QStringList{"remove"} << QString();
        QTest::newRow("sign-in, sign-out") << QStringList{"write:new", "remove"} << QString();
        QTest::newRow("sign-out, sign-in") << QStringList{"remove", "write:next"} << QStringLiteral("next");
    }
    void finishPendingAtQuit()
    {
        QFETCH(QStringList, ops);
        QFETCH(QString, stored);
        MemoryTokenStore store;
        store.setToken(QStringLiteral("old"));
        int ownerTold = 0;
        {
            QObject owner;
            for (const QString& op : ops) {
                if (op == QLatin1String("remove"))
                    store.remove(&owner, [&] { ++ownerTold; });
                else
                    store.write(op.section(QLatin1Char(':'), 1), &owner, [&](bool) { ++ownerTold; });
            }
        }
        // Asked last, by a caller that is still there: told what the others left.
        std::optional<std::optional<QString>> read;
        store.read(&store, [&](std::optional<QString> t) { read = t; });
        QCOMPARE(store.item(), std::optional<QByteArray>("old")); // nothing has run yet

        QVERIFY(store.finishPending(TokenStore::QuitWaitMs));
        QVERIFY(!store.isBusy());
        QCOMPARE(ownerTold, 0);
        QVERIFY(read.has_value());
        QCOMPARE(read->value_or(QString()), stored);
        QCOMPARE(store.item().has_value(), !stored.isEmpty());
        // With nothing left, it returns at once.
        QVERIFY(store.finishPending(0));
    }

    // A keyring that does not answer in time: the wait ends, and the write is
    // not reported as done until it is.
    void finishPendingTimesOut()
    {
        HeldWriteStore store;
        store.setToken(QStringLiteral("old"));
        std::optional<bool> saved;
        store.write(QStringLiteral("new"), &store, [&](bool ok) { saved = ok; });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^the keyring did not finish within 10 ms"));
        QVERIFY(!store.finishPending(10));
        QVERIFY(store.holding()); // the old item went, the write itself waits
        QVERIFY(store.isBusy());
        QVERIFY(!saved.has_value());
        QVERIFY(!store.item());

        store.release();
        QVERIFY(store.finishPending(TokenStore::QuitWaitMs));
        QCOMPARE(saved, std::optional<bool>(true));
        QCOMPARE(store.item(), std::optional<QByteArray>("new"));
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
