#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// An icon-only button: a symbol centred in a 26 × 26 px square that reacts to
// clicks everywhere, with a tooltip (which is also its accessible name).
class PGIcon : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 26;

    PGIcon(const QString& name, const QColor& tone, const QString& help, std::function<void()> action = {},
           QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor tone() const { return m_tone; }
    void setTone(const QColor& tone);
    QString help() const { return toolTip(); }
    void setHelp(const QString& help);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QColor m_tone;
};
