#pragma once

#include <QWidget>

#include <optional>

class Label;

// One person in the members panel: a square avatar with the initial, the name
// (with "you" for the signed-in user), a second line with the meta text and
// the two-factor badge, and the caller's controls at the right. A pending
// invitation draws a dashed avatar and never shows the badge.
class SBPersonRow : public QWidget {
    Q_OBJECT
public:
    SBPersonRow(const QString& name, const std::optional<QString>& meta, std::optional<bool> twoFactor, bool me,
                bool pending, QWidget* trailing, QWidget* parent = nullptr);

    QString initial() const { return m_initial; }
    QString name() const { return m_name; }
    bool isMe() const { return m_me; }
    bool isPending() const { return m_pending; }
    // The badge's label ("2FA", "No 2FA") or none when no badge is shown.
    std::optional<QString> badge() const { return m_badge; }
    std::optional<QString> meta() const { return m_meta; }
    bool hasSeparator() const { return m_separator; }
    QWidget* trailing() const { return m_trailing; }
    bool isHovered() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_name;
    QString m_initial;
    std::optional<QString> m_meta;
    std::optional<QString> m_badge;
    bool m_separator = false;
    bool m_me;
    bool m_pending;
    bool m_hover = false;
    QWidget* m_trailing;
};
