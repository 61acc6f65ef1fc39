#pragma once

#include "kit/controls/HeldButton.h"

#include <functional>
#include <optional>

class QPainter;

// Copies a text to the clipboard (kit/Clipboard). For 1.5 s after a click it
// shows a check mark; the mark goes 1.5 s after the first of quick clicks.
//
// Looks: Page, with a label a ghost button with a copy symbol that says
// "Copied" while marked, without a 22 × 22 px symbol alone (every click starts
// its own 1.5 s); Database, a plain symbol (11 px, muted) and, when given, a
// title at 11 px that stays, 20 px high, with a focus ring (a click while
// marked starts nothing new).
class PGCopyButton : public HeldButton {
    Q_OBJECT
public:
    enum class Look { Page, Database };

    static constexpr int doneMs = 1500;
    static constexpr int side = 22; // without a label

    explicit PGCopyButton(const QString& value, const std::optional<QString>& label = std::nullopt,
                          const QString& help = QStringLiteral("Copy"), QWidget* parent = nullptr);
    PGCopyButton(Look look, const QString& value, const std::optional<QString>& label, const QString& help,
                 QWidget* parent = nullptr);

    QString value() const { return m_source ? m_source() : m_value; }
    void setValue(const QString& value)
    {
        m_value = value;
        m_source = nullptr;
    }
    // The text to copy made only when copied, off the main thread (the
    // clipboard gets it a moment after the click): for one too long to keep
    // twice. `source` must be safe to run on a worker thread.
    void setSource(std::function<QString()> source)
    {
        m_value.clear();
        m_source = std::move(source);
    }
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
    void copyText(const QString& text);
    void setDone(bool done);
    QString shownText() const;
    QString shownSymbol() const;
    void paintDatabase(QPainter& p);

    Look m_look = Look::Page;
    QString m_value;
    std::function<QString()> m_source;
    std::optional<QString> m_label;
    bool m_done = false;
    bool m_timerRunning = false;
};
