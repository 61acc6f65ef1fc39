#pragma once

#include <QAbstractButton>

#include <optional>

// Copies a value to the clipboard: a plain button with the copy symbol
// (muted) and, when given, a title at 11 px. For 1.5 s after a press it shows
// a check mark in the ok colour; a second press within that time does not
// extend it. Tooltip "Copy".
class DBCopyButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int copiedMs = 1500;

    explicit DBCopyButton(const QString& value, const std::optional<QString>& title = std::nullopt,
                          QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    bool isCopied() const { return m_copied; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void copy();

    QString m_value;
    std::optional<QString> m_title;
    bool m_copied = false;
    bool m_timerRunning = false;
};
