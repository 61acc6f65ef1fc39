#pragma once

#include <QWidget>

#include <optional>

class PGCopyButton;
class QTextEdit;

// A code or secret in a dark bordered box: monospaced, wrapping (anywhere, if
// a word is too long), selectable; optionally followed by a copy button that
// always copies `text`, also while `shown` stands in for it on screen.
//
// The box holds the slice of what it shows (ShownText::held: the first and the
// last thousand characters, the cut marked "…"), so a command or an address of
// megabytes is laid out, wrapped and read aloud as a short one is; a text
// within the bound shows whole. A selection copies what the box shows; the
// copy button copies the whole text.
class PGCode : public QWidget {
    Q_OBJECT
public:
    explicit PGCode(const QString& text, const std::optional<QString>& shown = std::nullopt, bool copy = true,
                    QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    std::optional<QString> shown() const { return m_shown; }
    void setShown(const std::optional<QString>& shown);

    QString displayedText() const;            // what the box shows: the held slice of `shown` or `text`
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
