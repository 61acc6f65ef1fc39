#pragma once

#include <QAbstractButton>
#include <QColor>

class PGBusy;

// A square plain button with one symbol and a tooltip. A muted symbol
// brightens to the text colour under the pointer or while on; a coloured one
// keeps its colour. While busy it shows a spinner and refuses clicks.
class SBIconButton : public QAbstractButton {
    Q_OBJECT
public:
    SBIconButton(const QString& icon, const QString& help, const QColor& tone, int size = 28,
                 QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    void setIcon(const QString& icon);
    QString help() const { return toolTip(); }
    void setHelp(const QString& help);
    QColor tone() const { return m_tone; }
    void setTone(const QColor& tone);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    bool isHovered() const { return m_hover; }

    // The symbol's colour in the current state.
    QColor foreground() const;
    // The square's fill in the current state (transparent when none).
    QColor fill() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QString m_icon;
    QColor m_tone;
    int m_size;
    bool m_on = false;
    bool m_busy = false;
    bool m_hover = false;
    PGBusy* m_spinner = nullptr;
};
