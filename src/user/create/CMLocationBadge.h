#pragma once

#include <QWidget>

#include <optional>

// The mark of a location: a server symbol for one of the user's own servers
// (code "own"), else the country's flag, in a width x height frame. Where no
// font draws flag emoji, the country letters on a small tag stand in.
class QPainter;

class CMLocationBadge : public QWidget {
    Q_OBJECT
public:
    CMLocationBadge(const std::optional<QString>& code, int width, int height, QWidget* parent = nullptr);

    // The flag emoji of a two-letter code (either case); the European Union's
    // flag for anything else.
    static QString flag(const std::optional<QString>& code);
    bool isServer() const { return m_code && *m_code == QLatin1String("own"); }

    QSize sizeHint() const override;

    // The badge's size and its painting, for lists that paint their rows:
    // `rect` is the badge's frame (sizeFor()), `height` the flag's size.
    static QSize sizeFor(const std::optional<QString>& code, int width, int height);
    static void paint(QPainter& p, const QRect& rect, const std::optional<QString>& code, int height, qreal dpr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    static bool isServer(const std::optional<QString>& code) { return code && *code == QLatin1String("own"); }
    static QFont tagFont(int height);

    std::optional<QString> m_code;
    int m_w;
    int m_h;
};
