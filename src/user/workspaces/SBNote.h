#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A status or error line: a small symbol and a text that wraps onto as many
// lines as it needs, both in `tone`.
class SBNote : public QWidget {
    Q_OBJECT
public:
    SBNote(const QString& text, const QColor& tone, const QString& icon, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QColor tone() const { return m_tone; }

private:
    QLabel* m_symbol;
    QLabel* m_text;
    QColor m_tone;
};
