#pragma once

#include "kit/controls/Label.h"

// A small section label: the text in capitals, 9.5 px semibold with wide
// letter spacing, in the faint colour.
class SBLabel : public Label {
    Q_OBJECT
public:
    explicit SBLabel(const QString& text, QWidget* parent = nullptr);
    void setLabel(const QString& text);
    // The text as given (before upper-casing).
    QString label() const { return m_label; }

    static QFont labelFont();

private:
    QString m_label;
};
