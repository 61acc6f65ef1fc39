#pragma once

#include <QWidget>

#include <optional>

class PGCopyButton;
class QTextEdit;

// A code or secret in a dark bordered box: monospaced, wrapping (anywhere, if
// a word is too long), selectable; optionally followed by a copy button that
// always copies `text`, also while `shown` stands in for it on screen.
class PGCode : public QWidget {
    Q_OBJECT
public:
    explicit PGCode(const QString& text, const std::optional<QString>& shown = std::nullopt, bool copy = true,
                    QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    std::optional<QString> shown() const { return m_shown; }
    void setShown(const std::optional<QString>& shown);

    QString displayedText() const;            // what the box shows
    QTextEdit* textView() const { return m_view; }
    PGCopyButton* copyButton() const { return m_copy; } // nullptr without copy

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QString m_text;
    std::optional<QString> m_shown;
    QTextEdit* m_view;
    PGCopyButton* m_copy = nullptr;
};
