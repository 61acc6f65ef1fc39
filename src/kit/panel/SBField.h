#pragma once

#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/ThemeGreys.h"

#include <QColor>
#include <QWidget>

#include <optional>

class Label;
class QLineEdit;
class QHBoxLayout;

// The panels' one-line text field: an optional symbol, a frameless line edit
// and (for callers that need it) a trailing widget, on a dark rounded fill
// whose border takes `tone` while the field has focus and is a faint white
// line otherwise. Return emits submitted(); the field never changes its text.
// setText() shows a text as one nobody has edited (FieldText::fill: the
// whole text; one longer than the field holds is shown read-only or replaced
// whole, as setTooLong says) and text() gives it back whole until the user
// changes it. textEdited and textChanged carry text().
class SBField : public QWidget {
    Q_OBJECT
public:
    SBField(const QString& placeholder, const std::optional<QString>& icon = std::nullopt, bool mono = false,
            const QColor& tone = Theme::alpha(Theme::white(), 0.2), QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    // FieldText::value: the whole text setText() was given, until an edit.
    QString text() const;
    // FieldText::fill, unless the field's value is `text` already.
    void setText(const QString& text);
    // FieldText::setTooLong for the field.
    void setTooLong(FieldText::TooLong how, const QString& elsewhere = {});

    QColor tone() const { return m_tone; }
    void setTone(const QColor& tone);
    bool isFocused() const { return m_focused; }
    // The border colour in the current focus state.
    QColor borderColor() const;

    // Gives the field keyboard focus.
    void focusField();

    // A widget placed after the text (the owner keeps showing or hiding it).
    void addTrailing(QWidget* widget);

    QSize sizeHint() const override;

signals:
    void textEdited(const QString& text);
    void textChanged(const QString& text);
    void submitted();
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    Label* m_icon = nullptr;
    QHBoxLayout* m_row;
    QColor m_tone;
    bool m_focused = false;
};
