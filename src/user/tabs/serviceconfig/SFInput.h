#pragma once

#include <QLineEdit>

// A one-line text field in the tabs' field frame; monospaced (11.5 px) or in
// the system font (12 px). The placeholder names the field for screen readers.
class SFInput : public QLineEdit {
    Q_OBJECT
public:
    explicit SFInput(const QString& placeholder = {}, bool mono = false, QWidget* parent = nullptr);

    // Shows `text` unless it is shown already (so typing keeps the caret): a
    // form's value from the server, unchanged until the user edits it
    // (FieldText::show; a long value shows a slice).
    void setValue(const QString& text);

    QSize sizeHint() const override;
};
