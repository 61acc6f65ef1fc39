#pragma once

#include "core/TokenStore.h"

// A token store held in memory, for tests and previews. It answers on the
// next turn of the event loop, as a real keyring does, and can be told to
// refuse writes.
class MemoryTokenStore : public TokenStore {
    Q_OBJECT
public:
    explicit MemoryTokenStore(QObject* parent = nullptr) : TokenStore(parent) {}

    // The stored bytes (none: no item).
    std::optional<QByteArray> item() const { return m_item; }
    void setItem(std::optional<QByteArray> bytes) { m_item = std::move(bytes); }
    void setToken(const QString& token) { m_item = token.toUtf8(); }

    void setFailWrites(bool fail) { m_failWrites = fail; }

    int reads() const { return m_reads; }
    int writes() const { return m_writes; }
    int removes() const { return m_removes; }

protected:
    void startRead(std::function<void(std::optional<QByteArray>)> finish) override;
    void startWrite(const QByteArray& utf8, std::function<void(bool)> finish) override;
    void startRemove(std::function<void()> finish) override;

private:
    std::optional<QByteArray> m_item;
    bool m_failWrites = false;
    int m_reads = 0;
    int m_writes = 0;
    int m_removes = 0;
};
