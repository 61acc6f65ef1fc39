#pragma once

#include "core/account/AccountText.h"

#include <QWidget>

#include <optional>

class Label;

// The result line of an Account card: a check mark and the text in the ok
// colour, or a circled exclamation mark and the text in the bad colour; no
// line at all without a text. The text is plain and wraps.
class AccountMsgLine : public QWidget {
    Q_OBJECT
public:
    explicit AccountMsgLine(QWidget* parent = nullptr);
    void setLine(const std::optional<AccountText::Line>& line);
    const std::optional<AccountText::Line>& line() const { return m_line; }
    QString text() const;

private:
    std::optional<AccountText::Line> m_line;
    Label* m_icon;
    Label* m_text;
};
