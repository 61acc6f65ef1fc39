#pragma once

#include <QAbstractButton>

#include <optional>

// Copies a text to the clipboard. With a label it is a ghost button with a
// copy symbol; without, a 22 × 22 px symbol alone. For 1.5 s after every
// click it shows "Copied" and a check mark; every click starts its own
// 1.5 s, so the mark goes 1.5 s after the first of quick clicks.
class PGCopyButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int doneMs = 1500;
    static constexpr int side = 22; // without a label

    explicit PGCopyButton(const QString& value, const std::optional<QString>& label = std::nullopt,
                          const QString& help = QStringLiteral("Copy"), QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    std::optional<QString> label() const { return m_label; }
    bool isDone() const { return m_done; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void copied(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void copy();
    void setDone(bool done);
    QString shownText() const;
    QString shownSymbol() const;

    QString m_value;
    std::optional<QString> m_label;
    bool m_done = false;
};
