#pragma once

#include <QPlainTextEdit>
#include <QSet>

#include <optional>
#include <utility>

// The multi-line plain-text editor of the account-level pages (policies,
// record lists, keys). Bound two ways: the page sets the text it holds with
// setText() on every update (an equal text leaves the caret and selection
// alone) and stores what textEdited() reports after every change the user
// makes. Whole lines can be tinted as warnings or errors, and a line can be
// brought into view once with the caret at its start.
//
// Line ends inside the editor are "\n"; "\r\n", "\r" and U+2029 in a text
// that is set count as one line end each.
class PGTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    // Everything the page decides, applied in one update.
    struct Value {
        QString text;
        bool mono = false;
        bool editable = true;
        std::optional<int> reveal;
        QSet<int> warnLines;
        QSet<int> errorLines;
    };

    explicit PGTextArea(QWidget* parent = nullptr);

    // One update: text (only when it differs), editable, font, marks, reveal.
    void render(const Value& value);

    QString text() const; // the whole content
    void setText(const QString& text);

    bool isMono() const { return m_mono; }
    void setMono(bool mono);
    bool isEditable() const { return !isReadOnly(); }
    void setEditable(bool editable);

    // Line numbers are 1-based; 0 and below mean the first line, numbers past
    // the end the line holding the end of the text. Errors win over warnings.
    void setMarks(const QSet<int>& warnLines, const QSet<int>& errorLines);
    QSet<int> warnLines() const { return m_warn; }
    QSet<int> errorLines() const { return m_error; }

    // Brings the line into view, puts the caret at its start and takes the
    // focus, when `line` differs from the last line revealed. nullopt does
    // nothing (and forgets nothing).
    void setReveal(std::optional<int> line);
    std::optional<int> revealed() const { return m_revealed; }

    // [start, end) of the 1-based line of `text`, its line break included.
    // Lines end at "\n", "\r\n", "\r", U+2028, U+2029 and U+0085.
    static std::pair<int, int> lineRange(const QString& text, int line);

    static QColor warnTint();
    static QColor errorTint();

signals:
    // After every change of the content by the user: the whole new text.
    void textEdited(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintMarks();
    void contentChanged();

    bool m_mono = false;
    bool m_applying = false;
    QSet<int> m_warn;
    QSet<int> m_error;
    std::optional<int> m_revealed;
};
