#pragma once

#include "kit/controls/FieldText.h"

#include <QLineEdit>

// A one-line text field in the tabs' field frame; monospaced (11.5 px) or in
// the system font (12 px). The placeholder names the field for screen readers.
class SFInput : public QLineEdit {
    Q_OBJECT
public:
    explicit SFInput(const QString& placeholder = {}, bool mono = false, QWidget* parent = nullptr);

    // Shows `text` unless it is shown already (so typing keeps the caret): a
    // form's value from the server, held whole and unchanged until the user
    // edits it (FieldText::show; a value longer than the field holds is
    // shown read-only, or replaced whole where setTooLong says so).
    void setValue(const QString& text);
    // What the field stands for (FieldText::value): the whole value it was
    // given until an edit, then what the field holds. Edit handlers read
    // this, never textEdited's argument.
    QString value() const;
    // FieldText::setTooLong for this field.
    void setTooLong(FieldText::TooLong how, const QString& elsewhere = {});

    QSize sizeHint() const override;
};
