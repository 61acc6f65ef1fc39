#pragma once

#include "kit/feedback/Spinner.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QWidget>

#include <optional>

class Label;

// What a page shows in place of content that is still loading: a small
// spinner and, when given, a line of text (12 px unless the look says), centred
// across the width (or at its start) with room around it. The areas' loading rows are
// configurations of this one (SCSpinner, DBSpinner, SFSpinner, SOSpinner,
// CMSpinnerRow).
class LoadingRow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QMargins margins{0, 24, 0, 24};
        int spinner = 16;
        QColor textColor; // invalid: the muted text colour
        bool fixedHeight = false;
        Qt::Alignment alignment; // of the spinner and the text in the row
        int spacing = 8;
        qreal textPx = 12;
        Spinner::Look spinnerLook = Spinner::Look::Ticks;
        bool centred = true; // false: at the row's start
        QFont::Weight textWeight = QFont::Normal;
    };
    // The page kit's busy spinner (PGBusy: 12 px spokes) in `margins`.
    static Look busy(const QMargins& margins);
    // A line of `px` text in the faint colour after the busy spinner, at the
    // row's start, `spacing` apart.
    static Look busyLine(qreal px, int spacing);

    explicit LoadingRow(const std::optional<QString>& text = std::nullopt, QWidget* parent = nullptr);
    LoadingRow(const Look& look, const std::optional<QString>& text, QWidget* parent = nullptr);

    std::optional<QString> text() const { return m_text; }
    Label* label() const { return m_label; } // nullptr without text
    Spinner* spinner() const { return m_spinner; }

private:
    std::optional<QString> m_text;
    Label* m_label = nullptr;
    Spinner* m_spinner = nullptr;
};
