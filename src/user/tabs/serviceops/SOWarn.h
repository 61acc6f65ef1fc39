#pragma once

#include <QWidget>

class QLabel;

// A warning note: the symbol and the wrapped text in the warning tone on a
// faint warning fill with a thin border (radius 8), full width.
class SOWarn : public QWidget {
    Q_OBJECT
public:
    SOWarn(const QString& text, const QString& symbol, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* m_text;
};
