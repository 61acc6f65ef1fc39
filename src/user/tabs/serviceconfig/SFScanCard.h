#pragma once

#include "core/API.h"
#include "core/records/serviceconfig/SFCardRecords.h"
#include "kit/frames/Card.h"

#include <QJsonValue>

#include <functional>
#include <optional>

class PGButton;
class Pill;
class Label;
class QListView;
class QStandardItemModel;
class QVBoxLayout;
class StatusLine;

// The latest security scan of a service: grade, findings per severity, what
// was scanned and when, the server's note and the findings themselves; a
// re-scan button and a copy of the whole scan as formatted JSON.
class SFScanCard : public Card {
    Q_OBJECT
public:
    SFScanCard(const API& api, const ApiPath& base, QWidget* parent = nullptr);

    static QColor gradeTone(const std::optional<QString>& grade);
    static QColor sevTone(const std::optional<QString>& severity);
    // The scan as the copy puts it: two-space indents, " : ", keys sorted,
    // "/" written as "\/", UTF-8. None when `raw` is not an object or array.
    static std::optional<QString> prettyJSON(const QJsonValue& raw);

    void load();
    void rescan();
    // Shows a reply's scan (read here; load and rescan read theirs aside).
    void take(const QByteArray& body);
    // The scan as JSON to the clipboard, written on a worker (it is as long
    // as the server makes it).
    void copyJSON();

    const std::optional<SFScan>& scan() const { return m_scan; }
    const std::optional<QJsonValue>& raw() const { return m_raw; }
    bool isLoading() const { return m_loading; }
    bool isScanning() const { return m_scanning; }
    bool isCopied() const { return m_copied; }
    std::optional<QString> error() const { return m_err; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    PGButton* copyButton() const { return m_copy; }
    PGButton* rescanButton() const { return m_rescan; }
    QWidget* detailsView() const { return m_details; }

signals:
    void changed();

private:
    void copied(const QString& text);
    // A reply's two readings: the scan as sent (for the copy) and the record.
    struct Read {
        std::optional<QJsonValue> raw;
        std::optional<SFScan> scan;
    };
    static Read read(const QByteArray& body);
    void show(Read r);
    // Reads `body` off the GUI thread (a scan lists as many findings as the
    // server sends), shows it, then runs `then`.
    void takeAside(const QByteArray& body, std::function<void()> then);
    void refresh();
    void rebuildDetails();

    API m_api;
    ApiPath m_base;
    std::optional<SFScan> m_scan;
    std::optional<QJsonValue> m_raw;
    bool m_loading = true;
    bool m_scanning = false;
    bool m_open = false;
    bool m_copied = false;
    bool m_loadStarted = false;
    std::optional<QString> m_err;

    QWidget* m_loadingRow;
    QWidget* m_header;
    Label* m_shield;
    Pill* m_grade;
    PGButton* m_copy;
    PGButton* m_rescan;
    StatusLine* m_errLine;
    Label* m_none;
    QWidget* m_details = nullptr;
    QVBoxLayout* m_detailsSlot;
};
