// One real round trip through the desktop's Secret Service (run by
// scripts/with-keyring inside a throwaway D-Bus session and keyring).
#include "SecretService.h"
#include "Wait.h"
#include "core/SecretStoreTokenStore.h"

#include <qt6keychain/keychain.h>

#include <QtTest>

namespace {
std::optional<QString> readBack(TokenStore& store)
{
    std::optional<std::optional<QString>> got;
    store.read(&store, [&](std::optional<QString> t) { got = t; });
    if (!waitUntil([&] { return got.has_value(); }))
        return QStringLiteral("<no answer>");
    return *got;
}

bool writeToken(TokenStore& store, const QString& token)
{
    std::optional<bool> saved;
    store.write(token, &store, [&](bool ok) { saved = ok; });
    return waitUntil([&] { return saved.has_value(); }) && *saved;
}

[[nodiscard]] bool removeToken(TokenStore& store)
{
    bool done = false;
    store.remove(&store, [&] { done = true; });
    return waitUntil([&] { return done; });
}
} // namespace

class TestKeychain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (const QString why = secretServiceMissing(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void roundTrip()
    {
        SecretStoreTokenStore store;
        QVERIFY(removeToken(store));
        QCOMPARE(readBack(store), std::optional<QString>());

        const QString token = QString::fromUtf8("brm_tök€n-🔑-1");
        QVERIFY(writeToken(store, token));
        QCOMPARE(readBack(store), std::optional<QString>(token));

        // Writing again leaves one item with the second token.
        QVERIFY(writeToken(store, QStringLiteral("second")));
        QCOMPARE(readBack(store), std::optional<QString>(QStringLiteral("second")));

        QVERIFY(removeToken(store));
        QCOMPARE(readBack(store), std::optional<QString>());
        QVERIFY(removeToken(store)); // a missing item is harmless
        QCOMPARE(readBack(store), std::optional<QString>());
    }

    // An item whose bytes are not UTF-8 reads as no token.
    void invalidUtf8ReadsAsNone()
    {
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(SecretStoreTokenStore::Service));
        job->setKey(QString::fromLatin1(SecretStoreTokenStore::Key));
        job->setInsecureFallback(false);
        job->setBinaryData(QByteArray("ok\xff\xfe", 4));
        bool finished = false;
        bool ok = false;
        connect(job, &QKeychain::Job::finished, this, [&](QKeychain::Job* j) {
            finished = true;
            ok = j->error() == QKeychain::NoError;
        });
        job->start();
        QVERIFY(waitUntil([&] { return finished; }));
        QVERIFY(ok);

        SecretStoreTokenStore store;
        QCOMPARE(readBack(store), std::optional<QString>());
        QVERIFY(removeToken(store));
    }
};

QTEST_MAIN(TestKeychain)
#include "tst_keychain.moc"
