#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <utility>

class QTextDocument;

// The one text label. It holds a bounded slice of every text it is handed
// (ShownText::held: the first and the last thousand characters, the cut
// marked "…"), so a name of megabytes put into a heading, a banner or a
// dialog costs what a short one costs to lay out, wrap and read aloud; a text
// within the bound is held as it is. Outside the kit every label is one of
// these (the layer check refuses QLabel there), so no call site has to
// remember the bound. A label is not where a whole text is kept: copying,
// comparing and sending use the caller's own text.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr, Qt::WindowFlags f = {});
    explicit Label(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags f = {});
    ~Label() override;

    // The factories of text labels: plain text always (server and user text
    // is never read as markup), in the given font and colour.
    static Label* plain(const QString& text, const QFont& font, const QColor& color, QWidget* parent);
    // The same, wrapping at word boundaries.
    static Label* wrapped(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

    // Wrapping that never runs past the label's edge: at word boundaries, and
    // inside a word that is longer than the line (a name, an address, a token
    // without spaces), so the label fits whatever width its place gives it
    // and shows every character it holds over as many lines as they need.
    // Turns word wrap on. Selection, alignment and colours stay QLabel's.
    void setWrapAnywhere(bool on);
    bool wrapsAnywhere() const { return m_anywhere; }

    // QLabel's, and the text is laid out again for the next paint.
    void setWordWrap(bool on);
    void setIndent(int indent);

    // How many times the label has laid its text out to wrap it anywhere:
    // once per change of what the lines depend on (text, font, width,
    // alignment, margins), never per paint.
    int anywhereLayouts() const { return m_anywhereLayouts; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

public slots:
    // QLabel::setText of the slice of `text` the label holds.
    void setText(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool anywhere() const;
    QTextDocument* anywhereDocument() const;
    QMargins aroundText() const;
    QSize textExtras() const;

    // QLabel lays its whole text out for every height it is asked, and a
    // layout asks each label again whenever anything on the page changes: a
    // page of wrapped labels costs a layout of each of them per change. The
    // label keeps the last few heights it gave while what they depend on
    // (text, font, wrapping, alignment, margins) stays as it was. A page
    // built again makes new labels of the same texts: the sizes of the last
    // long texts laid out are kept for every label (see Label.cpp).
    struct HeightKey {
        QString text;
        QFont font;
        int format = 0;
        bool wrap = false;
        bool anywhere = false;
        int alignment = 0;
        int indent = 0;
        int margin = 0;
        QMargins contents;
        int frame = 0;
        int mostWidth = 0;
        int interaction = 0;
        int direction = 0;
        bool operator==(const HeightKey&) const = default;
    };
    HeightKey heightKey() const;
    int measuredHeightForWidth(int width) const;
    // QLabel's own size hints (before a label that wraps anywhere narrows them).
    std::pair<QSize, QSize> labelHints() const;
    struct Measured;
    static Measured* measured(const HeightKey& key);
    static constexpr int HeightsKept = 4;
    mutable HeightKey m_heightKey;
    mutable std::array<QPoint, HeightsKept> m_heights{}; // (width, height)
    mutable int m_heightsHeld = 0;
    mutable int m_heightsNext = 0;

    bool m_anywhere = false;
    // Lays the held text out when QLabel draws it without a document of its
    // own (a label that is not selectable).
    mutable std::unique_ptr<QTextDocument> m_document;
    mutable QString m_documentText;
    mutable QFont m_documentFont;
    // QLabel's own document (a selectable label) as it was last wrapped
    // anywhere: what its lines depend on then, and whether anything QLabel
    // lays its text out again after (a resize, a font or style change) has
    // come since.
    mutable QPointer<QTextDocument> m_ownDocument;
    mutable HeightKey m_ownKey;
    mutable QSize m_ownSize;
    mutable bool m_ownFresh = false;
    mutable int m_anywhereLayouts = 0;
};
