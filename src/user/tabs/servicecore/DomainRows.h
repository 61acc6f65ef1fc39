#pragma once

#include "core/records/servicecore/SCDomains.h"
#include "kit/ScrollRows.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class QLineEdit;

// The Domains tab's lists, painted (kit/ScrollRows): the port domains or the
// custom domains of a service, one row each, only the rows in view laid
// out, painted and read aloud, so a service with thousands of domains costs
// what a screenful does. A row is an item named by its domain with its
// details as description, then its buttons; a press names the row's domain
// record and the button's key:
// - a port domain: "edit", "copy", "open"; while it is edited, "save" and
//   "cancel", with the one subdomain field (the tab's) laid over the row;
// - a custom domain: "verify", "cf", "ssl", "open", "remove".
// What a row shows beyond its record (the default domain, the busy rows, the
// Cloudflare link, a row's port) the tab hands in as a Look before reset().
class DomainRows : public ScrollRows {
    Q_OBJECT
public:
    enum class Kind { Port, Custom };
    struct Look {
        std::optional<QString> defaultDomain;
        std::optional<QString> editId; // the port domain being renamed
        bool savingEdit = false;
        QSet<QString> busy; // custom domains whose action runs
        bool cloudflare = false;
        std::function<std::optional<qint64>(const SCCustomDomain&)> portOf;
    };
    using Press = std::function<void(int index, const QString& key)>;

    DomainRows(Kind kind, QWidget* parent = nullptr);

    void setPorts(const QList<SCPortDomain>& rows, const Look& look);
    void setCustom(const QList<SCCustomDomain>& rows, const Look& look);
    void setOnPress(Press press) { m_press = std::move(press); }
    // The field laid over the edited row (the tab owns what it holds).
    void setEditField(QLineEdit* field);

    // Presses the button `key` of row `index` as a click does.
    void pressKey(int index, const QString& key);
    // The part of row `index` pressed by `key` (-1: none now).
    int partOf(int index, const QString& key) const;

protected:
    int rowCount() const override;
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    struct Button {
        QString key;
        QString symbol;
        QString text; // empty: an icon button
        QString name; // what assistive technology reads
        QColor tone;
        bool enabled = true;
        bool busy = false;
        QRect rect{};
    };
    struct Laid {
        QList<Button> buttons;
        QString title, status, description;
        QRect globe, titleRect, suffix, tag, nameLine, details, error;
        int height = 0;
    };
    Laid lay(int row, int width) const;
    int errorHeight(const QString& text, int width) const;
    void placeField();

    Kind m_kind;
    QList<SCPortDomain> m_ports;
    QList<SCCustomDomain> m_custom;
    Look m_look;
    Press m_press;
    QPointer<QLineEdit> m_field;
    mutable QHash<QString, int> m_errorHeights;
    mutable int m_errorWidth = -1;
};
