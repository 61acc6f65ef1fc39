#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QBoxLayout;
class Label;

// A status or error line: a small symbol and a text that wraps onto as many
// lines as it needs, both in `tone`.
class SBNote : public QWidget {
    Q_OBJECT
public:
    SBNote(const QString& text, const QColor& tone, const QString& icon, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QColor tone() const { return m_tone; }

    // Shows `error` as a red note at the end of `layout` (creating it in
    // `parent` on first use), updates the one already shown, or removes it
    // when there is no error.
    static void showError(SBNote*& note, const std::optional<QString>& error, QWidget* parent, QBoxLayout* layout);

private:
    Label* m_symbol;
    Label* m_text;
    QColor m_tone;
};
