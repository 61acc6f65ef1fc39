#pragma once

#include <QWidget>

#include <optional>

class DBCopyButton;
class DBEyeButton;
class DBHeader;
class ElideLabel;

// A read-only value row: an optional small heading, then the value in 11 px
// monospace on one line (elided in the middle), an eye button when the value
// is secret and a copy button when it is not empty. A secret starts hidden:
// it shows `masked` when given, else 24 bullets, and cannot be selected then.
// Revealed (or not secret), it shows the value, "—" when empty, selectable.
// The copy button always copies the real value.
class DBValueField : public QWidget {
    Q_OBJECT
public:
    DBValueField(const std::optional<QString>& label, const QString& value, bool secret,
                 const std::optional<QString>& masked = std::nullopt, QWidget* parent = nullptr);

    // The text the field shows for these inputs.
    static QString displayed(const QString& value, bool secret, bool reveal, const std::optional<QString>& masked);

    QString value() const { return m_value; }
    bool isRevealed() const { return m_reveal; }
    QString shownText() const;
    bool isSelectable() const;
    DBEyeButton* eye() const { return m_eye; }        // null unless secret
    DBCopyButton* copyButton() const { return m_copy; } // null when the value is empty

    void setRevealed(bool reveal);

private:
    void refresh();

    QString m_value;
    bool m_secret;
    std::optional<QString> m_masked;
    bool m_reveal = false;
    ElideLabel* m_text = nullptr;
    DBEyeButton* m_eye = nullptr;
    DBCopyButton* m_copy = nullptr;
};
