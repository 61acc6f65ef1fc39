#pragma once

#include "kit/Theme.h"

#include <QColor>
#include <QWidget>

#include <optional>

class Label;

// A form field: the caption in small capitals above, the field, and an
// optional hint below (a given hint shows its line even when empty).
class PGFieldLabel : public QWidget {
    Q_OBJECT
public:
    PGFieldLabel(const QString& label, QWidget* content, const std::optional<QString>& hint = std::nullopt,
                 const QColor& hintTone = Theme::faint(), QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setHint(const std::optional<QString>& hint);
    void setHintTone(const QColor& tone);

    QWidget* content() const { return m_content; }
    Label* captionLabel() const { return m_caption; }
    Label* hintLabel() const { return m_hint; }

private:
    Label* m_caption;
    QWidget* m_content;
    Label* m_hint;
    QString m_label;
    QWidget* m_input = nullptr; // the one input of the content, named by the caption
};
