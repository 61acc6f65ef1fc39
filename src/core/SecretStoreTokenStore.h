#pragma once

#include "core/TokenStore.h"

// The token in the desktop's Secret Service (GNOME Keyring, KWallet...)
// through QtKeychain: one item, service "org.bremlo.mac", key "session",
// holding the token's UTF-8 bytes. Never falls back to a plain file. (The
// demo keeps its token under a service of its own.)
class SecretStoreTokenStore : public TokenStore {
    Q_OBJECT
public:
    static constexpr const char* Service = "org.bremlo.mac";
    static constexpr const char* Key = "session";

    explicit SecretStoreTokenStore(QObject* parent = nullptr)
        : SecretStoreTokenStore(QString::fromLatin1(Service), QString::fromLatin1(Key), parent)
    {
    }
    SecretStoreTokenStore(const QString& service, const QString& key, QObject* parent = nullptr)
        : TokenStore(parent), m_service(service), m_key(key)
    {
    }

protected:
    void startRead(std::function<void(std::optional<QByteArray>)> finish) override;
    void startWrite(const QByteArray& utf8, std::function<void(bool)> finish) override;
    void startRemove(std::function<void()> finish) override;

private:
    template <class J>
    J* prepare();

    QString m_service;
    QString m_key;
};
