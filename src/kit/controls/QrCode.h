#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A QR code of a text (PG::qr: byte mode, error correction M) drawn without
// smoothing on a white rounded square: the code fitted into `side` pixels,
// with 8 px of white around it. When no code can be made the square stays
// white. It is a picture only: the text is never shown or selectable.
class QrCode : public QWidget {
    Q_OBJECT
public:
    explicit QrCode(const QString& text = {}, int side = 168, QWidget* parent = nullptr);

    void setText(const QString& text);
    // Whether a code was made from the text.
    bool hasCode() const { return !m_image.isNull(); }
    const QImage& image() const { return m_image; }

    QSize sizeHint() const override { return {m_side + 2 * kPadding, m_side + 2 * kPadding}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kPadding = 8;
    static constexpr int kRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_side;
    QImage m_image;
};
