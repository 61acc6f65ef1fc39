#pragma once

#include <QAbstractButton>
#include <QColor>

// A borderless button that shows one symbol centred in a fixed frame, the
// whole frame clickable (the canvas's zoom bar and the drawer's close button).
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, double px, QSize frame, const QColor& color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_symbol;
    double m_px;
    QSize m_frame;
    QColor m_color;
};
