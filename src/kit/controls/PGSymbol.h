#pragma once

#include <QColor>
#include <QWidget>

// One symbol of the icon set, `px` square, in a colour; decorative.
class PGSymbol : public QWidget {
    Q_OBJECT
public:
    PGSymbol(const QString& name, const QColor& color, int px, QWidget* parent = nullptr);

    void setSymbol(const QString& name, const QColor& color);
    QString symbol() const { return m_name; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override { return {m_px, m_px}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_name;
    QColor m_color;
    int m_px;
};
