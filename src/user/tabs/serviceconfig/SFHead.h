#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class Label;

// A section heading: the symbol in `tone` on a 26 px raised tile, the title
// (13 px semibold) and, when given, a wrapping sub line in the muted colour.
class SFHead : public QWidget {
    Q_OBJECT
public:
    SFHead(const QString& icon, const QString& title, const std::optional<QString>& sub, const QColor& tone,
           QWidget* parent = nullptr);

    Label* titleLabel() const { return m_title; }
    Label* subLabel() const { return m_sub; } // nullptr without a sub line
    void setTitle(const QString& title);

private:
    Label* m_title;
    Label* m_sub = nullptr;
};
