#pragma once

#include <QString>
#include <QWidget>

// The saved card's brand badge: the brand in capitals, bold, centred in a
// 46 by 30 rounded frame. The brand is the server's text: the badge paints
// the start of it (a bounded slice, elided to the badge) and keeps the whole.
class BillingCardBadge : public QWidget {
    Q_OBJECT
public:
    explicit BillingCardBadge(const QString& brand, QWidget* parent = nullptr);

    // The brand as the server sent it.
    QString brand() const { return m_brand; }
    // The text the last paint drew.
    QString painted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_brand;
    QString m_upper; // the capitals of the brand's shown slice
    QString m_painted;
};
