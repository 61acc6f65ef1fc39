#pragma once

#include "core/API.h"
#include "kit/frames/PGSheet.h"

#include <functional>
#include <optional>

class GhostButton;
class PrimaryButton;
class QLineEdit;
class Spinner;
class StatusLine;

// The small modal sheet that asks for a container port and an optional label
// and asks the platform for a generated public domain routed to that port.
// The caller fills every caption and the (already escaped) request path and
// hears back through `close`: true once a domain was added, false when the
// user dismissed the sheet. The sheet never closes itself; the caller
// removes it from inside `close` (dismiss()).
//
// The request is owned by `owner` (a long-lived object such as the Session),
// so a success still reaches the caller after the sheet has gone. Escape and
// the window's close take the Cancel path (close(false)).
class SCAddPortSheet : public PGSheet {
    Q_OBJECT
public:
    static constexpr int Width = 400;

    struct Captions {
        QString title;
        QString portLabel;
        QString portPlaceholder;
        QString labelLabel;
        QString labelPlaceholder;
        std::optional<QString> footer;
    };

    SCAddPortSheet(const Captions& captions, const API& api, const ApiPath& path, QObject* owner,
                   std::function<void(bool added)> close, QWidget* parent);

    // The port check of the confirm button: the text exactly as typed must be
    // a decimal 64-bit integer (an optional "+" or "-", then ASCII digits).
    static std::optional<qint64> portValue(QStringView text);

    // Starts the request (what the confirm button does); nothing while one
    // runs or while the port is not a number.
    void add();
    bool canAdd() const;
    bool isAdding() const { return m_adding; }
    std::optional<QString> error() const { return m_err; }

    QLineEdit* portField() const { return m_port; }
    QLineEdit* labelField() const { return m_name; }
    PrimaryButton* addButton() const { return m_add; }
    GhostButton* cancelButton() const { return m_cancel; }
    StatusLine* errorLine() const { return m_errLine; }
    QString footerText() const;

private:
    void refresh();

    API m_api;
    ApiPath m_path;
    QObject* m_owner;
    std::function<void(bool)> m_close;
    bool m_adding = false;
    std::optional<QString> m_err;

    QLineEdit* m_port;
    QLineEdit* m_name;
    StatusLine* m_errLine;
    PrimaryButton* m_add;
    Spinner* m_spinner;
    GhostButton* m_cancel;
    QString m_footer;
};
