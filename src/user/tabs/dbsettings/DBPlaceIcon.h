#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// The tile that shows where a database runs or may run: a rounded square on
// the raised colour holding the country's flag, or the globe when there is
// no flag; a tile of the offered locations shows the server-rack symbol for a
// server of the user's own (country code "own"). Where no installed font
// draws flags, the country letters stand in.
class DBPlaceIcon : public QWidget {
    Q_OBJECT
public:
    // `side` and `radius` of the tile, `glyph` the flag's text size, `symbol`
    // the size of the rack and globe symbols; `rackForOwn` shows the rack for
    // a server of the user's own.
    DBPlaceIcon(int side, int radius, int glyph, int symbol, bool rackForOwn, QWidget* parent = nullptr);

    void setCountry(const std::optional<QString>& countryCode);
    // What the tile shows: the flag text, "server.rack" or "globe".
    QString shown() const;

    QSize sizeHint() const override { return {m_side, m_side}; }

    // The country letters the tile stands for (empty for the own-server rack
    // or no country), for what assistive technology reads of a painted tile.
    static QString letters(const std::optional<QString>& countryCode, bool rackForOwn);
    // The tile painted into `rect` (for painted lists), as the widget paints it.
    static void paint(QPainter& p, const QRect& rect, int radius, int glyph, int symbol, bool rackForOwn,
                      const std::optional<QString>& countryCode, qreal dpr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintTile(QPainter& p, const QRect& rect, int radius, int glyph, int symbol, bool own,
                          const std::optional<QString>& flag, qreal dpr);

    int m_side;
    int m_radius;
    int m_glyph;
    int m_symbol;
    bool m_rackForOwn;
    std::optional<QString> m_flag;
    bool m_own = false;
};
