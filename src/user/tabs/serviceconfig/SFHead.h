#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

// A section heading: the symbol in `tone` on a 26 px raised tile, the title
// (13 px semibold) and, when given, a wrapping sub line in the muted colour.
class SFHead : public QWidget {
    Q_OBJECT
public:
    SFHead(const QString& icon, const QString& title, const std::optional<QString>& sub, const QColor& tone,
           QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subLabel() const { return m_sub; } // nullptr without a sub line
    void setTitle(const QString& title);

private:
    QLabel* m_title;
    QLabel* m_sub = nullptr;
};
