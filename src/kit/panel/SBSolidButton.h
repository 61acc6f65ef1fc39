#pragma once

#include "kit/controls/HeldButton.h"

#include <QColor>

#include <optional>

class PGBusy;

// The primary button of a panel or sheet: a filled rounded rectangle that
// hugs its label. Disabled or busy, the whole button is drawn at 40 %
// opacity and refuses clicks; busy, it shows a spinner and the busy title.
class SBSolidButton : public HeldButton {
    Q_OBJECT
public:
    SBSolidButton(const QString& title, const std::optional<QString>& icon, const QColor& tone, const QColor& label,
                  QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    void setBusyTitle(const std::optional<QString>& busyTitle);
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    bool isDisabled() const { return m_disabled; }
    void setDisabled(bool disabled);

    // The label shown now: the busy title while busy (when there is one), else the title.
    QString shownTitle() const;
    // 0.4 while disabled or busy, else 1.
    qreal opacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void refresh();

    QString m_title;
    std::optional<QString> m_icon;
    std::optional<QString> m_busyTitle;
    QColor m_tone;
    QColor m_label;
    bool m_busy = false;
    bool m_disabled = false;
    PGBusy* m_spinner = nullptr;
};
