#pragma once

#include "kit/controls/FieldText.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

// A masked text field with an eye button that shows or hides the text;
// showing or hiding never changes the text.
class SFSecretInput : public QWidget {
    Q_OBJECT
public:
    explicit SFSecretInput(const QString& placeholder = {}, QWidget* parent = nullptr);

    // A text the field is given is held whole and counts as unchanged until
    // the user edits it (FieldText::show and value); one longer than the
    // field holds is replaced whole by the first edit, unless setTooLong
    // says otherwise.
    QString text() const;
    // FieldText::setTooLong for the field (set before the text).
    void setTooLong(FieldText::TooLong how, const QString& elsewhere = {});
    void setText(const QString& text);
    void setPlaceholder(const QString& placeholder);
    bool isShown() const { return m_shown; }
    void setShown(bool shown);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* eye() const { return m_eye; }

    QSize sizeHint() const override;

signals:
    // After each edit by the user, with text(): what the field stands for.
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_eye;
    bool m_shown = false;
};
