#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// A network's status word as a small pill: a dot and the title in the
// status colour on a 12 % tint; the reason is its hover help.
class PGMeshStatusPill : public QWidget {
    Q_OBJECT
public:
    PGMeshStatusPill(const QString& status, const std::optional<QString>& reason, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QColor m_color;
};
