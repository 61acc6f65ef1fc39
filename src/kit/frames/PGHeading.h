#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class Label;
class PGSymbol;

// A section heading: the icon (11 px) and a semibold 13 px title, with an
// optional faint subtitle below.
class PGHeading : public QWidget {
    Q_OBJECT
public:
    PGHeading(const QString& title, const std::optional<QString>& icon, const QColor& color,
              const std::optional<QString>& sub = std::nullopt, QWidget* parent = nullptr);

    QString title() const;

private:
    Label* m_title;
};
