#pragma once

#include "core/Text.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// A text that can run to megabytes (a task's output, a command that holds a
// whole script), kept as its UTF-8 bytes with a sparse index of its lines: a
// 10 MiB output takes 10 MiB, not the 20 of UTF-16, and a line is decoded
// only when it is drawn, read aloud or copied. Copies share the bytes.
//
// Lines end at "\n"; a "\r" just before it is not part of the line. A final
// line break opens no empty line, and an empty text is one empty line.
// Bytes that are not UTF-8 read as U+FFFD, never past the line they are on; a
// U+FEFF that starts the text or a line is read as itself (Text::fromUtf8).
class TextLines {
public:
    TextLines();
    explicit TextLines(QByteArray utf8);
    TextLines(const QString& text); // NOLINT: a text of the app's own, as short texts are

    const QByteArray& utf8() const { return m_utf8; }
    bool isEmpty() const { return m_utf8.isEmpty(); }
    qsizetype lineCount() const { return m_lines; }
    // Line `i` (0 <= i < lineCount()), decoded.
    QString line(qsizetype i) const;
    // The start of line `i`, at most `maxChars` characters: only that much is
    // decoded, however long the line.
    QString line(qsizetype i, qsizetype maxChars) const;
    // The whole text, decoded (for a copy).
    QString toString() const { return Text::fromUtf8(m_utf8); }

    bool operator==(const TextLines& other) const;

private:
    // The bytes of line `i` without its line break.
    QByteArrayView lineBytes(qsizetype i) const;

    // A mark at the start of a line: every MarkLines lines, and at the first
    // line that starts MarkBytes or more past the last mark, so a line is
    // found by reading at most MarkLines lines and MarkBytes bytes.
    struct Mark {
        qsizetype line;
        qsizetype at;
    };
    static constexpr qsizetype MarkLines = 64;
    static constexpr qsizetype MarkBytes = 64 * 1024;

    QByteArray m_utf8;
    QList<Mark> m_marks;
    qsizetype m_lines = 1;
};

// Lines of a TextLines decoded for a view that paints them again and again
// (each sideways scroll repaints the lines in view): the lines decoded last,
// MostChars characters of them at most (the oldest go first; a longer line
// is kept alone).
class DecodedLines {
public:
    QString line(const TextLines& text, qsizetype i);
    void clear();

private:
    static constexpr qsizetype MostChars = qsizetype(4) << 20;
    QList<std::pair<qsizetype, QString>> m_lines;
    qsizetype m_chars = 0;
};
