#pragma once

#include <QAbstractButton>
#include <QStringList>

#include <optional>

class PGBusy;
class QMenu;

// A member's role drawn as a chip that opens a menu of role choices. The
// current role carries a checkmark; choosing any entry (the current one too)
// emits chosen(). While saving it shows a small spinner and is disabled. The
// menu opens with popup(), never a nested event loop.
class SBRoleChip : public QAbstractButton {
    Q_OBJECT
public:
    SBRoleChip(const std::optional<QString>& role, const QStringList& choices, const QString& rowName,
               QWidget* parent = nullptr);

    QMenu* menu() const { return m_menu; }
    QString shownText() const { return m_text; }
    bool isSaving() const { return m_saving; }
    void setSaving(bool saving);
    // Opens the menu under the chip.
    void showMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void chosen(const QString& role);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QString m_text;
    QMenu* m_menu;
    PGBusy* m_spinner;
    bool m_saving = false;
};
