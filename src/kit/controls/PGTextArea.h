#pragma once

#include <QPlainTextEdit>
#include <QSet>

class Label;

#include <algorithm>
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
//
// A line is laid out whole (and wrapped) on the GUI thread, so lines longer
// than lineLimit() characters are never put into the editor: a text set
// with such a line is kept as it is (text() returns it, nothing is reported
// as an edit) while the editor shows a notice in its place and takes no
// input; a paste or drop that would make such a line is not inserted, and
// typing stops at that length, each with a notice. notice() is its text.
// Every other way text comes in takes the same guard: an input method's
// committed text, and what assistive technology inserts, replaces or deletes
// through the accessible text interface (which edits through replaceRange()).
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

    // The longest line, in characters, that an editor holds unless told
    // otherwise.
    static constexpr int longestLine() { return 16384; }
    // The longest line this editor holds. An editor whose lines are values
    // from the server (a variable's value on its KEY=VALUE line) takes longer
    // ones: a line is laid out again on every key typed in it, so the limit
    // is what one such layout costs (see bench/bench_servicelists). Set
    // before the text.
    void setLineLimit(int chars) { m_longest = std::max(1, chars); }
    int lineLimit() const { return m_longest; }
    // True while a text set with a longer line is held unshown.
    bool isHeld() const { return m_held.has_value(); }
    // The notice shown at the top of the editor; empty when none.
    QString notice() const;

    // Replaces the characters [from, to) of the document with `text` as an
    // edit of the user's (one undo step, reported by textEdited()), unless a
    // line would get longer than lineLimit(): then nothing changes and the
    // notice says so. False when refused, and while the editor is read-only.
    bool replaceRange(int from, int to, const QString& text);

    bool isMono() const { return m_mono; }
    void setMono(bool mono);
    bool isEditable() const { return !isReadOnly(); } // false while held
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
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The first line too long for the editor once [from, to) of the document
    // is replaced by `inserted`: its 1-based number and length, or none.
    std::optional<std::pair<int, qsizetype>> tooLongAfter(int from, int to, QStringView inserted) const;
    void paintMarks();
    void contentChanged();
    void applyEditable();
    void showNotice(const QString& text);
    void placeNotice();

    bool m_mono = false;
    bool m_editable = true;
    int m_longest = longestLine();
    std::optional<QString> m_held; // a text with a line past lineLimit()
    Label* m_notice = nullptr;
    bool m_applying = false;
    QSet<int> m_warn;
    QSet<int> m_error;
    std::optional<int> m_revealed;
};
