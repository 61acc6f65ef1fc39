#pragma once

#include <QWidget>

class Label;
class SymbolButton;

// The canvas's zoom bar in the bottom-left corner: zoom out, the zoom label,
// zoom in, a divider and the layout reset.
class ZoomBar : public QWidget {
    Q_OBJECT
public:
    explicit ZoomBar(QWidget* parent = nullptr);

    void setLabel(const QString& text);
    QString label() const;
    SymbolButton* zoomOutButton() const { return m_out; }
    SymbolButton* zoomInButton() const { return m_in; }
    SymbolButton* resetButton() const { return m_reset; }

signals:
    void zoomOutClicked();
    void zoomInClicked();
    void resetClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    SymbolButton* m_out;
    Label* m_label;
    SymbolButton* m_in;
    SymbolButton* m_reset;
};
