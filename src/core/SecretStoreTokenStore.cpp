/*
 * Reads, writes and deletes one keyring item through QtKeychain's asynchronous jobs. Each start
 * method makes a job with prepare(), connects its finished signal, starts it and returns; the
 * outcome arrives later through finish.
 */
#include "core/SecretStoreTokenStore.h"

#include <qt6keychain/keychain.h>

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcTokenStore, "bremlo.tokenstore")
} // namespace

template <class J>
J* SecretStoreTokenStore::prepare()
{
    // The store is the job's parent, so destroying the store destroys an unfinished job too;
    // otherwise auto-delete removes it once it has finished.
    auto* job = new J(m_service, this);
    job->setKey(m_key);
    job->setInsecureFallback(false); // never a plain file
    job->setAutoDelete(true);
    return job;
}

void SecretStoreTokenStore::startRead(std::function<void(std::optional<QByteArray>)> finish)
{
    auto* job = prepare<QKeychain::ReadPasswordJob>();
    connect(job, &QKeychain::Job::finished, this, [finish](QKeychain::Job* j) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
        if (read->error() == QKeychain::NoError)
            return finish(read->binaryData());
        // A missing entry just means that no sign-in is stored, so it is not logged; both cases
        // give nullopt.
        if (read->error() != QKeychain::EntryNotFound)
            qCWarning(lcTokenStore) << "reading the sign-in from the keyring failed:" << read->errorString();
        finish(std::nullopt);
    });
    job->start();
}

void SecretStoreTokenStore::startWrite(const QByteArray& utf8, std::function<void(bool)> finish)
{
    auto* job = prepare<QKeychain::WritePasswordJob>();
    job->setBinaryData(utf8);
    connect(job, &QKeychain::Job::finished, this, [finish](QKeychain::Job* j) {
        if (j->error() != QKeychain::NoError) {
            qCWarning(lcTokenStore) << "saving the sign-in in the keyring failed:" << j->errorString();
            return finish(false);
        }
        finish(true);
    });
    job->start();
}

void SecretStoreTokenStore::startRemove(std::function<void()> finish)
{
    auto* job = prepare<QKeychain::DeletePasswordJob>();
    // A missing entry or a failed delete reaches finish too, which takes no outcome.
    connect(job, &QKeychain::Job::finished, this, [finish](QKeychain::Job*) { finish(); });
    job->start();
}
